#include "audio/RtAudioWaveOut.h"

#include <RtAudio.h>

#include <algorithm>
#include <cstring>

namespace vokabrix::audio {

RtAudioWaveOut::RtAudioWaveOut() = default;

RtAudioWaveOut::~RtAudioWaveOut() {
    close();
}

bool RtAudioWaveOut::open(const WaveFormat& format, DoneCallback onDone) {
    close();
    format_ = format;
    onDone_ = std::move(onDone);
    played_ = 0;
    paused_ = false;
    try {
        device_ = std::make_unique<RtAudio>();
        device_->showWarnings(false);
        RtAudio::StreamParameters params;
        params.deviceId = device_->getDefaultOutputDevice();
        params.nChannels = unsigned(format.channels);
        RtAudio::StreamOptions options;
        options.numberOfBuffers = 4;
        unsigned int frames = 1024;
        device_->openStream(&params, nullptr, RTAUDIO_SINT16, unsigned(format.sampleRate), &frames,
                            &RtAudioWaveOut::onDevice, this, &options);
        device_->startStream();
    } catch (const RtAudioError& e) {
        std::lock_guard lock(mutex_);
        error_ = e.getMessage();
        device_.reset();
        return false;
    } catch (const std::exception& e) {
        std::lock_guard lock(mutex_);
        error_ = e.what();
        device_.reset();
        return false;
    }
    return true;
}

bool RtAudioWaveOut::isOpen() const {
    return device_ != nullptr;
}

std::string RtAudioWaveOut::lastError() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool RtAudioWaveOut::queue(WaveBuffer& buffer) {
    if (!device_)
        return false;
    buffer.done = false;
    std::lock_guard lock(mutex_);
    queue_.push_back(&buffer);
    return true;
}

void RtAudioWaveOut::pause() {
    paused_ = true;
}
void RtAudioWaveOut::restart() {
    paused_ = false;
}

void RtAudioWaveOut::dropQueued() {
    std::size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        for (WaveBuffer* b : queue_)
            b->done = true;
        dropped = queue_.size();
        queue_.clear();
        headOffset_ = 0;
    }
    if (dropped > 0 && onDone_)
        onDone_();
}

void RtAudioWaveOut::reset() {
    dropQueued();
    played_ = 0;
}

void RtAudioWaveOut::close() {
    if (device_) {
        try {
            if (device_->isStreamRunning())
                device_->abortStream();
            if (device_->isStreamOpen())
                device_->closeStream();
        } catch (const RtAudioError& e) {
            std::lock_guard lock(mutex_);
            error_ = e.getMessage();
        }
        device_.reset();
    }
    dropQueued();
}

int RtAudioWaveOut::onDevice(void* output, void*, unsigned int frames, double, unsigned int,
                             void* self) {
    auto* out = static_cast<RtAudioWaveOut*>(self);
    out->fill(static_cast<std::uint8_t*>(output),
              std::size_t(frames) * std::size_t(out->format_.bytesPerFrame()));
    return 0;
}

void RtAudioWaveOut::fill(std::uint8_t* out, std::size_t bytes) {
    std::size_t written = 0;
    int finished = 0;
    if (!paused_) {
        std::lock_guard lock(mutex_);
        while (written < bytes && !queue_.empty()) {
            WaveBuffer* head = queue_.front();
            const std::size_t n = std::min(bytes - written, head->filled - headOffset_);
            std::memcpy(out + written, head->data.data() + headOffset_, n);
            written += n;
            headOffset_ += n;
            if (headOffset_ >= head->filled) {
                head->done = true;
                queue_.pop_front();
                headOffset_ = 0;
                ++finished;
            }
        }
    }
    std::memset(out + written, 0, bytes - written);
    played_ += written / std::size_t(format_.bytesPerFrame());
    if (finished > 0 && onDone_)
        onDone_();
}

} // namespace vokabrix::audio
