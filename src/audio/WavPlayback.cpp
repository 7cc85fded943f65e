/*
 * Cuts a sound into quarter-second buffers, queues them all and leaves the ending to a watcher
 * thread. Finished buffers wake the watcher, which drains and closes the output; stop sets a flag,
 * resets the output and joins the watcher. The mutex guards the flags and the error text, while
 * output and buffers are replaced only once the watcher has been joined.
 */
#include "audio/WavPlayback.h"

#include <algorithm>

namespace vokabrix::audio {
namespace {

constexpr int kSliceMillis = 250;

} // namespace

WavPlayer::WavPlayer(WaveOutFactory outputs) : outputs_(std::move(outputs)) {}

WavPlayer::~WavPlayer() {
    stop();
}

bool WavPlayer::play(const std::string& path) {
    PcmAudio audio;
    std::string error;
    if (!readWavFile(path, audio, error)) {
        stop();
        std::lock_guard lock(mutex_);
        error_ = error;
        return false;
    }
    return play(audio);
}

bool WavPlayer::play(const PcmAudio& audio) {
    stop();
    const WaveFormat format{audio.sampleRate, audio.channels};
    const std::vector<std::uint8_t> pcm = toPcm16(audio);
    // At 44100 Hz stereo: 11025 frames * 4 bytes = 44100. Dividing before the frame size is
    // applied keeps slices on frame boundaries.
    const std::size_t slice =
        std::size_t(format.sampleRate) * kSliceMillis / 1000 * std::size_t(format.bytesPerFrame());
    buffers_.clear();
    for (std::size_t at = 0; at < pcm.size(); at += slice) {
        auto buffer = std::make_unique<WaveBuffer>();
        const std::size_t n = std::min(slice, pcm.size() - at);
        buffer->data.assign(pcm.begin() + std::ptrdiff_t(at), pcm.begin() + std::ptrdiff_t(at + n));
        buffer->filled = n;
        buffers_.push_back(std::move(buffer));
    }
    output_ = outputs_ ? outputs_() : nullptr;
    // The done flags change outside the mutex. Taking it briefly stops a notice from falling
    // between the watcher's check and its sleep, where it would be lost.
    if (!output_ || !output_->open(format, [this] {
            { std::lock_guard lock(mutex_); }
            cv_.notify_all();
        })) {
        std::lock_guard lock(mutex_);
        error_ = output_ ? output_->lastError() : std::string();
        output_.reset();
        return false;
    }
    for (auto& b : buffers_)
        output_->queue(*b);
    {
        // Set before the thread starts, or a very short sound could end first and playing_ would
        // stay true.
        std::lock_guard lock(mutex_);
        stopRequested_ = false;
        playing_ = true;
    }
    watcher_ = std::thread([this] { watch(); });
    return true;
}

// True for no buffers, so a sound without samples ends at once.
bool WavPlayer::allDone() const {
    return std::all_of(buffers_.begin(), buffers_.end(),
                       [](const auto& b) { return b->done.load(); });
}

void WavPlayer::watch() {
    bool ended = false;
    {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return stopRequested_ || allDone(); });
        ended = !stopRequested_;
    }
    // At the end the device still holds the last moment of the sound; stop
    // drops it at once instead (reset interrupts the drain).
    if (ended)
        output_->drain();
    output_->close();
    std::lock_guard lock(mutex_);
    playing_ = false;
    cv_.notify_all();
}

void WavPlayer::stop() {
    // Also true after a natural end: the finished thread must still be joined before play assigns
    // a new one.
    if (watcher_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopRequested_ = true;
        }
        cv_.notify_all();
        output_->reset();
        watcher_.join();
    }
    // Released after the join, because the watcher uses the output without the lock.
    output_.reset();
}

bool WavPlayer::isPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

bool WavPlayer::waitUntilDone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [this] { return !playing_; });
}

std::string WavPlayer::lastError() const {
    std::lock_guard lock(mutex_);
    return error_;
}

namespace {
WavPlayer& sharedPlayer() {
    static WavPlayer player;
    return player;
}
} // namespace

bool playWaveAsync(const std::string& path) {
    return sharedPlayer().play(path);
}
void stopWave() {
    sharedPlayer().stop();
}
bool isWavePlaying() {
    return sharedPlayer().isPlaying();
}

} // namespace vokabrix::audio
