/*
 * Plays 16-bit buffers that their owner queues by pointer. The device's callback enters through
 * onDevice and fill, which copies from the head of the queue, marks used-up buffers done and
 * reports them through onDone_. mutex_ guards the queue and its counters, while deviceMutex_ keeps
 * drain and close from handling the device at once. onDone_ is called with neither held, so it may
 * queue more.
 */
#include "audio/RtAudioWaveOut.h"

#include <RtAudio.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace vokabrix::audio {

RtAudioWaveOut::RtAudioWaveOut() = default;

RtAudioWaveOut::~RtAudioWaveOut() {
    close();
}

bool RtAudioWaveOut::open(const WaveFormat& format, DoneCallback onDone) {
    close();
    // Set before the stream starts, because the callback may run before open returns.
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
    // Cleared before the push: once queued, the buffer may be finished by the callback at once,
    // and clearing it later would wipe out that mark. The queue holds just the pointer, so the
    // buffer must stay alive until it is done.
    buffer.done = false;
    std::lock_guard lock(mutex_);
    queue_.push_back(&buffer);
    return true;
}

void RtAudioWaveOut::pause() {
    // The stream keeps running: fill leaves the queue alone and hands out silence.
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
        // Tells a waiting drain that its sound was dropped, not played.
        ++generation_;
    }
    queueEmpty_.notify_all();
    // One call however many buffers were dropped; the receiver has to look at the done flags.
    if (dropped > 0 && onDone_)
        onDone_();
}

void RtAudioWaveOut::reset() {
    dropQueued();
    played_ = 0;
}

void RtAudioWaveOut::drain() {
    {
        std::unique_lock lock(mutex_);
        const std::uint64_t generation = generation_;
        // A device that stops pulling samples must not hold the caller for
        // ever: without progress for a while (and not paused) drain gives up.
        std::uint64_t lastPlayed = played_;
        auto lastProgress = std::chrono::steady_clock::now();
        // The device writes what a callback gave it only after the callback
        // returns, and skips that write once the stream is stopping: wait for
        // the callback behind the one that took the last sample.
        while ((!queue_.empty() || callbacks_ <= emptiedIn_) && generation_ == generation) {
            // The timeout lets the progress check below run even when no callback arrives to
            // notify.
            queueEmpty_.wait_for(lock, std::chrono::milliseconds(100));
            const auto now = std::chrono::steady_clock::now();
            if (played_ != lastPlayed || paused_) {
                lastPlayed = played_;
                lastProgress = now;
            } else if (now - lastProgress > std::chrono::seconds(2)) {
                break;
            }
        }
        // reset or close dropped the sound meanwhile, so the stream is not stopped here.
        if (generation_ != generation)
            return;
    }
    // Every sample is with the device now; stopping (unlike aborting) lets it
    // play what it still holds before the stream halts.
    std::lock_guard device(deviceMutex_);
    // close may have destroyed the device between the two locks.
    if (!device_)
        return;
    try {
        if (device_->isStreamRunning())
            device_->stopStream();
    } catch (const RtAudioError& e) {
        std::lock_guard lock(mutex_);
        error_ = e.getMessage();
    }
}

void RtAudioWaveOut::close() {
    std::unique_lock device(deviceMutex_);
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
    // Released first, so that onDone_ in dropQueued runs without it.
    device.unlock();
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
    {
        std::lock_guard lock(mutex_);
        ++callbacks_;
        // With 4096 bytes wanted, 1000 left in the head and 6000 in the next buffer, the head
        // gives 1000 and is done, the next gives 3096 and headOffset_ ends at 3096.
        while (!paused_ && written < bytes && !queue_.empty()) {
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
        // Left alone by callbacks that find the queue already empty; otherwise callbacks_ could
        // not get past emptiedIn_ and drain would miss its end. If callback 7 takes the last
        // sample, drain waits for callback 8.
        if (finished > 0 && queue_.empty())
            emptiedIn_ = callbacks_;
        if (queue_.empty())
            queueEmpty_.notify_all();
    }
    std::memset(out + written, 0, bytes - written);
    // Silence is not counted, so the position stands still during a pause.
    played_ += written / std::size_t(format_.bytesPerFrame());
    if (finished > 0 && onDone_)
        onDone_();
}

} // namespace vokabrix::audio
