/*
 * Connects a sound input to a file. start obtains an input from the factory, opens it with append
 * as its callback, opens the file and then lets the input run; stop goes the other way. append has
 * nobody to report to, so it leaves a failed write in writeFailed_, and stop turns that into the
 * result.
 */
#include "audio/SoundCapture.h"

#include "common/SafeOpen.h"

namespace vokabrix::audio {

SoundCapture::SoundCapture() : SoundCapture(makeWaveIn) {}

SoundCapture::SoundCapture(WaveInFactory inputs) : inputs_(std::move(inputs)) {}

SoundCapture::~SoundCapture() {
    stop();
}

CaptureResult SoundCapture::start(const std::string& path, CaptureFileKind kind,
                                  const CaptureFormat& format) {
    if (recording_)
        return {};
    input_ = inputs_ ? inputs_() : nullptr;
    if (!input_)
        return {false, false, "no sound input"};
    kind_ = kind;
    channels_ = format.channels;
    bytes_ = 0;
    writeFailed_ = false;
    if (!input_->open(format, [this](const std::int32_t* s, std::size_t n) { append(s, n); })) {
        CaptureResult r{false, false, input_->lastError()};
        input_.reset();
        return r;
    }
    // Opened after the input has accepted the format, so a missing or unsuitable device leaves an
    // existing file at path untouched.
    const bool opened = kind == CaptureFileKind::Raw
                            ? (raw_ = openStreamForWriting(path)) != nullptr
                            : wav_.open(path, format.sampleRate, format.channels);
    if (!opened) {
        input_->stop();
        input_.reset();
        closeFile();
        return {false, true, {}};
    }
    if (!input_->start()) {
        CaptureResult r{false, false, input_->lastError()};
        input_->stop();
        input_.reset();
        closeFile();
        return r;
    }
    recording_ = true;
    return {};
}

void SoundCapture::append(const std::int32_t* samples, std::size_t frames) {
    // 100 stereo frames are 200 samples, or 800 bytes.
    const std::size_t count = frames * std::size_t(channels_);
    bool ok = true;
    if (kind_ == CaptureFileKind::Raw)
        ok = raw_ && std::fwrite(samples, 4, count, raw_) == count;
    else
        ok = wav_.write(samples, count);
    // Stays set for the rest of the recording, even if later writes succeed.
    if (!ok)
        writeFailed_ = true;
    else
        bytes_ += count * 4;
}

bool SoundCapture::closeFile() {
    bool ok = true;
    if (raw_) {
        ok = std::fclose(raw_) == 0;
        raw_ = nullptr;
    }
    if (!wav_.close())
        ok = false;
    return ok;
}

CaptureResult SoundCapture::stop() {
    if (!recording_)
        return {};
    CaptureResult r;
    if (!input_->stop()) {
        r.ok = false;
        r.deviceError = input_->lastError();
    }
    input_.reset();
    // closeFile comes first in the condition so that it runs even after a failed write.
    if (!closeFile() || writeFailed_) {
        r.ok = false;
        r.fileFailed = true;
    }
    recording_ = false;
    return r;
}

std::string rawPathFor(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    // A dot before this position belongs to a folder: "a.b/song" becomes "a.b/song.tmp", and
    // "a.b/song.mp3" does too.
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = target.find_last_of('.');
    const std::size_t stemEnd = dot == std::string::npos || dot < nameStart ? target.size() : dot;
    return target.substr(0, stemEnd) + ".tmp";
}

} // namespace vokabrix::audio
