#pragma once

// Records from a sound input into a file: headerless raw samples (as the MP3
// recorder keeps them beside its target) or a WAV file. The input's thread only
// appends to the file; the file is opened before the input starts and closed
// after it has stopped.

#include "audio/WWaveIn.h"
#include "audio/WavFile.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

namespace vokabrix::audio {

enum class CaptureFileKind { Raw, Wav };

struct CaptureResult {
    bool ok = true;
    bool fileFailed = false; // the file could not be opened or written
    std::string deviceError; // the input's text for a device failure
};

class SoundCapture {
public:
    SoundCapture();
    explicit SoundCapture(WaveInFactory inputs);
    ~SoundCapture();
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

    // Does nothing (ok) when already recording.
    CaptureResult start(const std::string& path, CaptureFileKind kind,
                        const CaptureFormat& format = {});
    // Does nothing (ok) when not recording.
    CaptureResult stop();
    bool isRecording() const { return recording_; }
    std::uint64_t bytesWritten() const { return bytes_; }

private:
    void append(const std::int32_t* samples, std::size_t frames);
    bool closeFile();

    WaveInFactory inputs_;
    std::unique_ptr<WWaveIn> input_;
    CaptureFileKind kind_ = CaptureFileKind::Raw;
    int channels_ = 2;
    std::FILE* raw_ = nullptr;
    WavWriter wav_;
    std::atomic<bool> writeFailed_{false};
    std::atomic<std::uint64_t> bytes_{0};
    bool recording_ = false;
};

// The recorder's raw file beside an MP3 target: same folder and name, ".tmp".
std::string rawPathFor(const std::string& target);

} // namespace vokabrix::audio
