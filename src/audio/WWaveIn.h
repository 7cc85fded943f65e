#pragma once

// A sound input delivering 32-bit signed interleaved samples buffer by buffer.
// The recorder uses it; tests replace the device with an in-memory input.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vokabrix::audio {

struct CaptureFormat {
    int sampleRate = 44100;
    int channels = 2;
    unsigned int bufferFrames = 512;
    unsigned int numberOfBuffers = 4;
    int bytesPerFrame() const { return channels * 4; }
};

class WWaveIn {
public:
    // Runs on the input's own thread once per buffer.
    using DataCallback = std::function<void(const std::int32_t* samples, std::size_t frames)>;

    virtual ~WWaveIn() = default;
    // Opens the default input device; false with lastError() when it cannot.
    virtual bool open(const CaptureFormat& format, DataCallback onData) = 0;
    virtual bool start() = 0;
    // Stops and closes the stream; false with lastError() when the device
    // reported a failure (the stream is released all the same).
    virtual bool stop() = 0;
    virtual std::string lastError() const = 0;
};

using WaveInFactory = std::function<std::unique_ptr<WWaveIn>()>;

// The input the program uses: RtAudio on the default device. Tests install
// their own factory; an empty one restores the default.
std::unique_ptr<WWaveIn> makeWaveIn();
void setWaveInFactory(WaveInFactory factory);

} // namespace vokabrix::audio
