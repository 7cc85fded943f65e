/*
 * Simulates a sound input: a worker thread fills one buffer after another from the signal function
 * and hands each to the data callback. The order is open, start, stop; stop joins the worker and
 * clears the opened state, so another start needs another open. mutex_ guards stop_, and the
 * condition variable lets stop cut short whichever wait the worker is in.
 */
#include "audio/MemoryWaveIn.h"

#include <chrono>
#include <vector>

namespace vokabrix::audio {

MemoryWaveIn::MemoryWaveIn() : MemoryWaveIn(Options{}) {}

MemoryWaveIn::MemoryWaveIn(Options options) : options_(std::move(options)) {}

MemoryWaveIn::~MemoryWaveIn() {
    stop();
}

bool MemoryWaveIn::open(const CaptureFormat& format, DataCallback onData) {
    if (options_.failOpen) {
        error_ = *options_.failOpen;
        return false;
    }
    format_ = format;
    onData_ = std::move(onData);
    opened_ = true;
    return true;
}

bool MemoryWaveIn::start() {
    if (options_.failStart) {
        error_ = *options_.failStart;
        return false;
    }
    // A running worker must not be replaced: assigning to a joinable std::thread terminates the
    // program.
    if (!opened_ || worker_.joinable())
        return false;
    stop_ = false;
    worker_ = std::thread([this] { run(); });
    return true;
}

bool MemoryWaveIn::stop() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        worker_.join();
    }
    opened_ = false;
    return true;
}

void MemoryWaveIn::run() {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t channels = std::size_t(format_.channels);
    std::vector<std::int32_t> buffer(format_.bufferFrames * channels);
    std::unique_lock lock(mutex_);
    for (std::uint64_t frame = 0;; frame += format_.bufferFrames) {
        if (options_.maxFrames && frame >= *options_.maxFrames) {
            // Once the limit is reached the thread stays alive without delivering anything until
            // stop ends it.
            cv_.wait(lock, [this] { return stop_; });
            return;
        }
        // A device hands over a buffer once it is full.
        if (options_.paced) {
            // Deadlines count from the start and not from the previous buffer, so delays do not
            // add up: at 44100 Hz with 4410 frames per buffer they fall at 100 ms, 200 ms and so
            // on.
            const auto due =
                start + std::chrono::microseconds((frame + format_.bufferFrames) * 1000000 /
                                                  std::uint64_t(format_.sampleRate));
            if (cv_.wait_until(lock, due, [this] { return stop_; }))
                return;
        } else if (stop_) {
            return;
        }
        for (std::size_t i = 0; i < format_.bufferFrames; ++i)
            for (std::size_t c = 0; c < channels; ++c)
                buffer[i * channels + c] = options_.signal ? options_.signal(frame + i, int(c)) : 0;
        // The callback runs unlocked, so stop can set its flag meanwhile and need not wait for the
        // mutex.
        lock.unlock();
        if (onData_)
            onData_(buffer.data(), format_.bufferFrames);
        delivered_ += format_.bufferFrames;
        lock.lock();
    }
}

} // namespace vokabrix::audio
