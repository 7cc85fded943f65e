#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vokabrix::audio {

// An event that wakes one waiter and then resets itself.
class AutoResetEvent {
public:
    void signal() {
        {
            std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        cv_.notify_one();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return signalled_; });
        signalled_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

} // namespace vokabrix::audio
