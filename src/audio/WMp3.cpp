/*
 * Plays an MP3 file through a set of buffers that a worker thread keeps refilling. create tests
 * the decoder, open finds the stream, initialize builds the buffers and the worker, and play opens
 * the output and wakes the worker. Whenever the output signals event_, threadMain reads frames,
 * decodes them into free buffers and queues these, until the data ends and playOut lets the sound
 * finish. lock_ guards the playing state; stopLocked and the filling methods expect it to be held.
 * Stopping rewinds to the start, while seek leaves another start position for the next play.
 */
#include "audio/WMp3.h"

#include <algorithm>

namespace vokabrix::audio {
namespace {

constexpr int kMinBufferMillis = 200;
constexpr int kMaxBufferMillis = 2000;
constexpr int kSliceMillis = 200;
constexpr int kMaxFramesPerBuffer = 40;
constexpr std::size_t kMaxErrorLength = 1023;

// Room for 1.2 seconds of audio in one buffer.
std::size_t bufferRoom(const FrameHeader& h) {
    // Two bytes per sample: 44100 Hz stereo gives 176400 bytes a second and so 211680 bytes here.
    return std::size_t(h.sampleRate) * std::size_t(h.channels) * 2 * 6 / 5;
}

} // namespace

WMp3::WMp3(DecoderFactory decoders, WaveOutFactory outputs)
    : decoders_(std::move(decoders)), outputs_(std::move(outputs)), chunk_(kDecodeChunkSize) {}

WMp3::~WMp3() {
    stop();
    if (thread_.joinable()) {
        // Set before the signal, as the worker looks at quit_ right after waking. lock_ must not
        // be held during the join, because the worker may still need it to finish its pass.
        quit_ = true;
        event_.signal();
        thread_.join();
    }
    std::lock_guard lock(lock_);
    output_.reset();
    decoder_.reset();
    file_.close();
}

void WMp3::setError(const std::string& text) {
    // A lock of its own, so that errors can be set while lock_ is held.
    std::lock_guard lock(errorLock_);
    lastError_ = text.substr(0, kMaxErrorLength);
}

std::string WMp3::lastError() const {
    std::lock_guard lock(errorLock_);
    return lastError_;
}

bool WMp3::create() {
    std::lock_guard lock(lock_);
    decoder_ = decoders_ ? decoders_() : nullptr;
    if (!decoder_) {
        setError(kErrLoadDecoder);
        return false;
    }
    // A decoder that cannot start a stream is as good as none.
    if (!decoder_->init(2)) {
        decoder_.reset();
        setError(kErrDecoderInterface);
        return false;
    }
    // This was a trial; play starts the decoder again with the file's channel count.
    decoder_->exit();
    return true;
}

bool WMp3::open(const std::string& path) {
    stop();
    std::lock_guard lock(lock_);
    // Cleared first, so that after a failed open play refuses instead of using the file before.
    stream_.reset();
    if (!file_.open(path)) {
        setError(kErrOpenFile);
        return false;
    }
    stream_ = probeStream(file_);
    if (!stream_) {
        file_.close();
        setError(kErrNoFrame);
        return false;
    }
    readPos_ = stream_->audioStart;
    seekOffset_ = 0;
    return true;
}

bool WMp3::initialize(int bufferMillis) {
    // Needs an open file, since its first frame header sets the buffer size. It succeeds once;
    // later files reuse the buffers and the worker.
    std::lock_guard lock(lock_);
    if (initialized_) {
        setError(kErrInitializeTwice);
        return false;
    }
    if (bufferMillis < kMinBufferMillis || bufferMillis > kMaxBufferMillis) {
        setError(kErrBufferLength);
        return false;
    }
    if (!stream_) {
        setError(kErrInitializeNoFile);
        return false;
    }
    output_ = outputs_ ? outputs_() : nullptr;
    if (!output_) {
        setError(kErrPlayNotReady);
        return false;
    }
    // One buffer more than the slices need: 1000 ms gives 6 buffers, 200 ms gives 2.
    const std::size_t count = std::size_t(bufferMillis / kSliceMillis + 1);
    for (std::size_t i = 0; i < count; ++i) {
        auto buffer = std::make_unique<WaveBuffer>();
        buffer->data.resize(bufferRoom(stream_->first));
        buffers_.push_back(std::move(buffer));
    }
    initialized_ = true;
    thread_ = std::thread([this] { threadMain(); });
    return true;
}

bool WMp3::play() {
    {
        std::unique_lock lock(lock_);
        if (playing_)
            return false;
        // The end of the sound before may still be playing out on the device.
        drainedCv_.wait(lock, [this] { return !draining_; });
        if (!initialized_ || !stream_ || !decoder_) {
            setError(kErrPlayNotReady);
            return false;
        }
        const FrameHeader& h = stream_->first;
        if (!decoder_->init(h.channels)) {
            setError(kErrDecoderInit);
            return false;
        }
        // Remembers that init needs a matching exit, which stopLocked makes.
        decoderActive_ = true;
        // The output takes the format of the file open now, so a later file
        // with another rate or channel count plays correctly as well.
        framesPerBuffer_ = std::clamp(h.sampleRate * kSliceMillis / h.samplesPerFrame / 1000, 1,
                                      kMaxFramesPerBuffer);
        // A buffer marked done is free, so the worker's first pass fills them all.
        for (auto& b : buffers_) {
            b->filled = 0;
            b->done = true;
        }
        playRate_ = h.sampleRate;
        // The callback just signals and takes no lock_, so it cannot block against stopLocked,
        // which closes the output with lock_ held.
        if (!output_->open(WaveFormat{h.sampleRate, h.channels}, [this] { event_.signal(); })) {
            setError(output_->lastError());
            decoder_->exit();
            decoderActive_ = false;
            return false;
        }
        endOfData_ = false;
        paused_ = false;
        playing_ = true;
    }
    event_.signal();
    return true;
}

void WMp3::stop() {
    std::lock_guard lock(lock_);
    stopLocked();
}

void WMp3::stopLocked() {
    playing_ = false;
    paused_ = false;
    if (output_ && output_->isOpen()) {
        // The reset also ends a drain that playOut may be waiting in, which in turn releases a
        // waiting play.
        output_->reset();
        output_->close();
    }
    if (decoderActive_) {
        decoder_->exit();
        decoderActive_ = false;
    }
    if (stream_)
        readPos_ = stream_->audioStart;
    seekOffset_ = 0;
    stoppedCv_.notify_all();
}

void WMp3::pause() {
    std::lock_guard lock(lock_);
    if (playing_ && !paused_) {
        output_->pause();
        paused_ = true;
    }
}

void WMp3::resume() {
    std::lock_guard lock(lock_);
    if (playing_ && paused_) {
        output_->restart();
        paused_ = false;
    }
}

std::uint64_t WMp3::position() const {
    std::lock_guard lock(lock_);
    std::uint64_t played = 0;
    // Whole seconds since play began, plus where it began: 441000 frames at 44100 Hz after a seek
    // to 30 give 40.
    if (output_ && output_->isOpen() && playRate_ > 0)
        played = output_->playedFrames() / std::uint64_t(playRate_);
    return played + seekOffset_;
}

void WMp3::seek(std::int64_t seconds) {
    std::lock_guard lock(lock_);
    // Comes before the new position is set, because it rewinds readPos_ and seekOffset_. Playback
    // stays stopped until play is called.
    stopLocked();
    if (!stream_)
        return;
    // Negative values become 0 before the unsigned conversion, which would otherwise turn them
    // into huge ones; values past the end become the length.
    const std::uint64_t s = std::min<std::uint64_t>(
        std::uint64_t(std::max<std::int64_t>(seconds, 0)), stream_->lengthSeconds);
    readPos_ = offsetForSecond(*stream_, s);
    seekOffset_ = s;
}

bool WMp3::waitUntilStopped(std::chrono::milliseconds timeout) {
    std::unique_lock lock(lock_);
    // True at once when nothing is playing, false when the time runs out first.
    return stoppedCv_.wait_for(lock, timeout, [this] { return !playing_; });
}

std::uint64_t WMp3::length() const {
    std::lock_guard lock(lock_);
    return stream_ ? stream_->lengthSeconds : 0;
}

std::optional<StreamInfo> WMp3::stream() const {
    std::lock_guard lock(lock_);
    return stream_;
}

std::size_t WMp3::bufferCount() const {
    std::lock_guard lock(lock_);
    return buffers_.size();
}

int WMp3::framesPerBuffer() const {
    std::lock_guard lock(lock_);
    return framesPerBuffer_;
}

void WMp3::threadMain() {
    for (;;) {
        event_.wait();
        if (quit_)
            return;
        // The lock is taken per buffer, so that stop, seek and position never
        // wait for more than one buffer's decoding.
        bool ended = false;
        for (std::size_t i = 0;; ++i) {
            std::lock_guard lock(lock_);
            if (!playing_)
                break;
            if (i < buffers_.size()) {
                WaveBuffer& buffer = *buffers_[i];
                // A buffer that is not done still belongs to the output and must not be touched.
                // One that gets no more data stays done, which the end check below relies on.
                if (buffer.done && fillBuffer(buffer))
                    output_->queue(buffer);
                continue;
            }
            const bool allDone = std::all_of(buffers_.begin(), buffers_.end(),
                                             [](const auto& b) { return b->done.load(); });
            if (endOfData_ && allDone && !draining_) {
                // Makes play wait until playOut has finished with the output, so that the drain
                // cannot run into the next sound.
                draining_ = true;
                ended = true;
            }
            break;
        }
        if (ended)
            playOut();
    }
}

void WMp3::playOut() {
    // The device has taken every buffer but still holds the last moment of
    // sound: let it play that out. Without the lock, so that the user's stop
    // (which drops what the device holds) does not wait for it.
    output_->drain();
    std::lock_guard lock(lock_);
    draining_ = false;
    // The user may have stopped during the drain; then everything is already reset, including a
    // position set by seek, which another stopLocked would lose.
    if (playing_ && endOfData_)
        stopLocked();
    drainedCv_.notify_all();
}

bool WMp3::fillBuffer(WaveBuffer& buffer) {
    buffer.filled = 0;
    // Damaged stretches may decode to nothing; read on until there is sound or
    // the data ends, so that a buffer is queued and the ring keeps turning.
    while (buffer.filled == 0 && !endOfData_) {
        frameBytes_.clear();
        readFrames(framesPerBuffer_, frameBytes_);
        if (!frameBytes_.empty())
            decodeInto(frameBytes_.data(), frameBytes_.size(), buffer);
        if (endOfData_)
            decodeInto(nullptr, 0, buffer); // what the decoder still holds
    }
    return buffer.filled > 0;
}

int WMp3::readFrames(int maxFrames, std::vector<std::uint8_t>& out) {
    const std::uint64_t end = stream_->audioEnd;
    int count = 0;
    while (count < maxFrames) {
        std::uint8_t head[kFrameHeaderSize];
        // Also ends the data when a full-length step over a cut-off last frame has carried
        // readPos_ past the end.
        if (readPos_ + kFrameHeaderSize > end ||
            file_.readAt(readPos_, head, kFrameHeaderSize) != kFrameHeaderSize) {
            endOfData_ = true;
            break;
        }
        auto header = parseFrameHeader(head);
        if (!header) {
            // Searches from the next byte, since the header at readPos_ has just been rejected.
            // Skipped bytes do not count towards maxFrames.
            auto next = findFrame(file_, readPos_ + 1, end);
            if (!next) {
                endOfData_ = true;
                break;
            }
            readPos_ = next->offset;
            continue;
        }
        // The last frame may be cut off: with 300 bytes left, a 417-byte frame is read as 300.
        const std::size_t length = std::size_t(
            std::min<std::uint64_t>(std::uint64_t(header->frameLength), end - readPos_));
        const std::size_t at = out.size();
        out.resize(at + length);
        const std::size_t got = file_.readAt(readPos_, out.data() + at, length);
        // Cuts off what a short read did not deliver, so that the decoder gets no filler bytes.
        out.resize(at + got);
        readPos_ += std::uint64_t(header->frameLength);
        ++count;
    }
    return count;
}

void WMp3::decodeInto(const std::uint8_t* in, std::size_t size, WaveBuffer& buffer) {
    std::size_t produced = 0;
    const std::size_t start = buffer.filled;
    DecodeResult r = decoder_->decode(in, size, chunk_.data(), chunk_.size(), produced);
    int idle = 0;
    while (r == DecodeResult::Ok) {
        // The room was sized for the file open at initialize, so a later format or a long flush
        // may need more. Growing is possible because the buffer is not queued now.
        if (buffer.filled + produced > buffer.data.size())
            buffer.data.resize(buffer.filled + produced);
        std::copy_n(chunk_.data(), produced, buffer.data.data() + buffer.filled);
        buffer.filled += produced;
        // A decoder that reports success without output twice has nothing left.
        idle = produced == 0 ? idle + 1 : 0;
        if (idle >= 2)
            break;
        // Without input, this fetches what the decoder has left from the data already given, one
        // chunk at a time.
        r = decoder_->decode(nullptr, 0, chunk_.data(), chunk_.size(), produced);
    }
    if (r == DecodeResult::Error) {
        // Start afresh; what this call produced is dropped.
        buffer.filled = start;
        decoder_->exit();
        decoder_->init(stream_->first.channels);
    }
}

} // namespace vokabrix::audio
