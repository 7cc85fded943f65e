/*
 * Passes 32-bit samples from RtAudio's default input device to a callback. open creates the
 * library object and its stream, start sets it running, and from then on RtAudio calls onDevice,
 * which hands the samples on. stop closes the stream and destroys the object, so another recording
 * begins with open again. Library errors become a false return and a text in error_.
 */
#include "audio/RtAudioWaveIn.h"

#include <RtAudio.h>

namespace vokabrix::audio {

RtAudioWaveIn::RtAudioWaveIn() = default;

RtAudioWaveIn::~RtAudioWaveIn() {
    stop();
}

bool RtAudioWaveIn::open(const CaptureFormat& format, DataCallback onData) {
    stop();
    onData_ = std::move(onData);
    try {
        device_ = std::make_unique<RtAudio>();
        device_->showWarnings(false);
        RtAudio::StreamParameters params;
        params.deviceId = device_->getDefaultInputDevice();
        params.nChannels = unsigned(format.channels);
        RtAudio::StreamOptions options;
        options.numberOfBuffers = format.numberOfBuffers;
        unsigned int frames = format.bufferFrames;
        // RTAUDIO_SINT32 has to match the cast in onDevice. The library may change frames, so the
        // callback goes by the count it is passed.
        device_->openStream(nullptr, &params, RTAUDIO_SINT32, unsigned(format.sampleRate), &frames,
                            &RtAudioWaveIn::onDevice, this, &options);
    } catch (const RtAudioError& e) {
        error_ = e.getMessage();
        device_.reset();
        return false;
    } catch (const std::exception& e) {
        error_ = e.what();
        device_.reset();
        return false;
    }
    return true;
}

bool RtAudioWaveIn::start() {
    if (!device_)
        return false;
    try {
        device_->startStream();
    } catch (const RtAudioError& e) {
        error_ = e.getMessage();
        return false;
    }
    return true;
}

bool RtAudioWaveIn::stop() {
    if (!device_)
        return true;
    bool ok = true;
    try {
        if (device_->isStreamRunning())
            device_->stopStream();
    } catch (const RtAudioError& e) {
        error_ = e.getMessage();
        ok = false;
    }
    // A separate try, so that a failed stop still leads to the close; if both fail, error_ keeps
    // the later text.
    try {
        if (device_->isStreamOpen())
            device_->closeStream();
    } catch (const RtAudioError& e) {
        error_ = e.getMessage();
        ok = false;
    }
    device_.reset();
    return ok;
}

int RtAudioWaveIn::onDevice(void*, void* input, unsigned int frames, double, unsigned int,
                            void* self) {
    auto* in = static_cast<RtAudioWaveIn*>(self);
    // frames counts sample frames, not values: 512 frames of stereo are 1024 values.
    if (input && in->onData_)
        in->onData_(static_cast<const std::int32_t*>(input), frames);
    return 0;
}

} // namespace vokabrix::audio
