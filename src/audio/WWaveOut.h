#pragma once

// A sound output for 16-bit PCM fed by queued buffers, with a notice per
// finished buffer. The engine and the WAV player use it; tests replace the
// device with an in-memory output.

#include "audio/WaveBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vokabrix::audio {

struct WaveFormat {
    int sampleRate = 44100;
    int channels = 2; // 16-bit interleaved samples
    int bytesPerFrame() const { return channels * 2; }
};

class WWaveOut {
public:
    using DoneCallback = std::function<void()>;

    virtual ~WWaveOut() = default;
    // Opens the default device. onDone runs on a device thread whenever a
    // buffer finishes; it must not block. False when no device can be opened.
    virtual bool open(const WaveFormat& format, DoneCallback onDone) = 0;
    // Queues a buffer behind those already queued; clears its done flag.
    virtual bool queue(WaveBuffer& buffer) = 0;
    virtual void pause() = 0;
    virtual void restart() = 0;
    // Drops every queued buffer (marking it done) and sets the position to 0.
    virtual void reset() = 0;
    // Waits until every queued buffer has been heard to its end, then stops
    // the device without cutting what it still holds. Returns early when reset
    // or close come between (from another thread). close is still needed.
    virtual void drain() = 0;
    // Sample frames played since open or the last reset.
    virtual std::uint64_t playedFrames() const = 0;
    // Stops output at once and releases the device; queued buffers are
    // marked done and what the device still holds is not played.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The device's text for the last failure.
    virtual std::string lastError() const = 0;
};

using WaveOutFactory = std::function<std::unique_ptr<WWaveOut>()>;

// The output the program uses: RtAudio on the default device. Tests install
// their own factory; an empty one restores the default.
std::unique_ptr<WWaveOut> makeWaveOut();
void setWaveOutFactory(WaveOutFactory factory);

} // namespace vokabrix::audio
