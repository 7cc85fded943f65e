#pragma once

#include "audio/WWaveOut.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

class RtAudio;

namespace vokabrix::audio {

// Plays queued buffers on the default output device through RtAudio. The
// device pulls samples in its callback; a finished buffer is marked done and
// reported. While paused, or when the queue runs dry, the device gets silence.
class RtAudioWaveOut : public WWaveOut {
public:
    RtAudioWaveOut();
    ~RtAudioWaveOut() override;

    bool open(const WaveFormat& format, DoneCallback onDone) override;
    bool queue(WaveBuffer& buffer) override;
    void pause() override;
    void restart() override;
    void reset() override;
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
    mutable std::mutex mutex_;
    std::deque<WaveBuffer*> queue_;
    std::size_t headOffset_ = 0;
    std::atomic<std::uint64_t> played_{0};
    std::atomic<bool> paused_{false};
    std::string error_;
};

} // namespace vokabrix::audio
