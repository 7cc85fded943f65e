/*
 * Simulates a sound output: queue stores pointers to the caller's buffers, and a worker thread
 * takes the front one, waits out its playing time when paced, logs it, marks it done and calls
 * onDone_. A buffer therefore has to stay alive until it is marked done. The worker, drain,
 * pausing and dropping meet at one mutex and one condition variable. open closes any earlier
 * session first, and close joins the worker before it drops what is left.
 */
#include "audio/MemoryWaveOut.h"

#include <chrono>

namespace vokabrix::audio {

MemoryWaveOut::MemoryWaveOut() : MemoryWaveOut(Options{}) {}

// Without a log from the caller a private one is made, so log_ is never null.
MemoryWaveOut::MemoryWaveOut(Options options, std::shared_ptr<MemoryOutputLog> log)
    : options_(std::move(options)),
      log_(log ? std::move(log) : std::make_shared<MemoryOutputLog>()) {}

MemoryWaveOut::~MemoryWaveOut() {
    close();
}

bool MemoryWaveOut::open(const WaveFormat& format, DoneCallback onDone) {
    close();
    if (options_.failOpen) {
        error_ = *options_.failOpen;
        return false;
    }
    format_ = format;
    onDone_ = std::move(onDone);
    played_ = 0;
    {
        std::lock_guard lock(log_->mutex);
        log_->opened.push_back(format);
    }
    stop_ = false;
    paused_ = false;
    open_ = true;
    worker_ = std::thread([this] { run(); });
    return true;
}

bool MemoryWaveOut::queue(WaveBuffer& buffer) {
    if (!open_)
        return false;
    // Cleared before the push, since afterwards the worker may already have played the buffer and
    // set the flag.
    buffer.done = false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&buffer);
    }
    cv_.notify_all();
    return true;
}

void MemoryWaveOut::pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void MemoryWaveOut::restart() {
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
    }
    cv_.notify_all();
}

void MemoryWaveOut::dropQueued() {
    bool any = false;
    {
        std::lock_guard lock(mutex_);
        for (WaveBuffer* b : queue_)
            b->done = true;
        any = !queue_.empty();
        queue_.clear();
        // Tells the worker, which may be waiting over the front buffer, that this buffer is gone.
        // An empty queue would not be a reliable sign, as new buffers may arrive before it wakes.
        ++generation_;
    }
    cv_.notify_all();
    // One call covers all dropped buffers; it comes on the caller's thread and outside the lock.
    if (any && onDone_)
        onDone_();
}

void MemoryWaveOut::drain() {
    // A buffer is done only when it was played here, so nothing is held back
    // once the queue is empty.
    std::unique_lock lock(mutex_);
    // Remembering the generation lets a drop end the wait even if new buffers were queued before
    // this thread wakes. During a pause with buffers queued, the wait lasts until playback
    // restarts, the queue is dropped or the output is closed.
    const std::uint64_t generation = generation_;
    cv_.wait(lock, [&] { return stop_ || queue_.empty() || generation_ != generation; });
}

void MemoryWaveOut::reset() {
    dropQueued();
    played_ = 0;
}

void MemoryWaveOut::close() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        worker_.join();
    }
    dropQueued();
    open_ = false;
}

void MemoryWaveOut::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return stop_ || (!paused_ && !queue_.empty()); });
        if (stop_)
            return;
        // The buffer stays in the queue while it plays, so drain waits for it too and a drop marks
        // it done.
        WaveBuffer* buffer = queue_.front();
        const std::uint64_t frames = buffer->filled / std::size_t(format_.bytesPerFrame());
        if (options_.paced && frames > 0) {
            const std::uint64_t generation = generation_;
            // For example, 44100 frames at 44100 Hz with speed 2 take half a second.
            const auto duration = std::chrono::duration<double>(
                double(frames) / double(format_.sampleRate) / options_.speed);
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::duration_cast<std::chrono::nanoseconds>(duration);
            // A pause does not end this wait: paused_ is looked at only before a buffer is taken,
            // so the current one plays to its end.
            cv_.wait_until(lock, until, [&] { return stop_ || generation_ != generation; });
            if (stop_)
                return;
            if (generation_ != generation)
                continue; // the buffer was dropped meanwhile
        }
        {
            std::lock_guard logLock(log_->mutex);
            if (options_.keepAudio)
                log_->audio.insert(log_->audio.end(), buffer->data.begin(),
                                   buffer->data.begin() + std::ptrdiff_t(buffer->filled));
            log_->frames += frames;
        }
        played_ += frames;
        buffer->done = true;
        // The lock has been held since the generation check, so the front is still this buffer.
        queue_.pop_front();
        if (queue_.empty())
            cv_.notify_all();
        // Unlocked so that the callback can queue the next buffer, which needs the same mutex.
        lock.unlock();
        if (onDone_)
            onDone_();
        lock.lock();
    }
}

} // namespace vokabrix::audio
