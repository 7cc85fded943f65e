#pragma once

#include "audio/WWaveOut.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class RtAudio;

namespace vokabrix::audio {

// Plays queued buffers on the default output device through RtAudio. The
// device pulls samples in its callback; a finished buffer is marked done and
// reported. While paused, or when the queue runs dry, the device gets silence.
// A buffer counts as done once the device has taken it, which is before it is
// heard: the end of the sound is reached by drain, never by close.
class RtAudioWaveOut : public WWaveOut {
public:
    RtAudioWaveOut();
    ~RtAudioWaveOut() override;

    bool open(const WaveFormat& format, DoneCallback onDone) override;
    bool queue(WaveBuffer& buffer) override;
    void pause() override;
    void restart() override;
    void reset() override;
    void drain() override;
    std::uint64_t playedFrames() const override { return played_; }
    void close() override;
    bool isOpen() const override;
    std::string lastError() const override;

private:
    static int onDevice(void* output, void* input, unsigned int frames, double time,
                        unsigned int status, void* self);
    void fill(std::uint8_t* out, std::size_t bytes);
    void dropQueued();

    std::unique_ptr<RtAudio> device_;
    WaveFormat format_;
    DoneCallback onDone_;
    std::mutex deviceMutex_;   // calls into the device: drain against close
    mutable std::mutex mutex_; // the queue
    std::condition_variable queueEmpty_;
    std::uint64_t generation_ = 0; // counts resets, so that drain can tell
    std::uint64_t callbacks_ = 0;  // device callbacks so far
    std::uint64_t emptiedIn_ = 0;  // the callback that took the last queued sample
    std::deque<WaveBuffer*> queue_;
    std::size_t headOffset_ = 0;
    std::atomic<std::uint64_t> played_{0};
    std::atomic<bool> paused_{false};
    std::string error_;
};

} // namespace vokabrix::audio
