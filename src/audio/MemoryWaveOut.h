#pragma once

#include "audio/WWaveOut.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vokabrix::audio {

// What in-memory outputs have played, shared with the test that made them.
struct MemoryOutputLog {
    std::mutex mutex;
    std::vector<std::uint8_t> audio; // every byte played, in order (when kept)
    std::vector<WaveFormat> opened;  // the format of every open
    std::uint64_t frames = 0;        // sample frames played in all
};

// An output without a device: a worker thread takes the queued buffers in
// order, either at once or paced like a device playing at speed times real
// time, and records what it played.
class MemoryWaveOut : public WWaveOut {
public:
    struct Options {
        bool paced = false;
        double speed = 1.0;
        bool keepAudio = true;
        std::optional<std::string> failOpen; // open fails with this text
    };

    MemoryWaveOut();
    explicit MemoryWaveOut(Options options, std::shared_ptr<MemoryOutputLog> log = nullptr);
    ~MemoryWaveOut() override;

    bool open(const WaveFormat& format, DoneCallback onDone) override;
    bool queue(WaveBuffer& buffer) override;
    void pause() override;
    void restart() override;
    void reset() override;
    void drain() override;
    std::uint64_t playedFrames() const override { return played_; }
    void close() override;
    bool isOpen() const override { return open_; }
    std::string lastError() const override { return error_; }

private:
    void run();
    void dropQueued();

    Options options_;
    std::shared_ptr<MemoryOutputLog> log_;
    WaveFormat format_;
    DoneCallback onDone_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<WaveBuffer*> queue_;
    bool paused_ = false;
    bool stop_ = false;
    std::uint64_t generation_ = 0;
    std::atomic<bool> open_{false};
    std::atomic<std::uint64_t> played_{0};
    std::string error_;
    std::thread worker_;
};

} // namespace vokabrix::audio
