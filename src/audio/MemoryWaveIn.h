#pragma once

#include "audio/WWaveIn.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace vokabrix::audio {

// An input without a device: a worker thread delivers buffers of a generated
// signal, paced like a device (real time) or as fast as it can, optionally
// only up to a number of frames.
class MemoryWaveIn : public WWaveIn {
public:
    struct Options {
        bool paced = true;
        std::optional<std::uint64_t> maxFrames; // deliver no more than this
        // Sample of a channel at a frame; silence when empty.
        std::function<std::int32_t(std::uint64_t frame, int channel)> signal;
        std::optional<std::string> failOpen;  // open fails with this text
        std::optional<std::string> failStart; // start fails with this text
    };

    MemoryWaveIn();
    explicit MemoryWaveIn(Options options);
    ~MemoryWaveIn() override;

    bool open(const CaptureFormat& format, DataCallback onData) override;
    bool start() override;
    bool stop() override;
    std::string lastError() const override { return error_; }

    std::uint64_t deliveredFrames() const { return delivered_; }

private:
    void run();

    Options options_;
    CaptureFormat format_;
    DataCallback onData_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stop_ = false;
    bool opened_ = false;
    std::atomic<std::uint64_t> delivered_{0};
    std::string error_;
    std::thread worker_;
};

} // namespace vokabrix::audio
