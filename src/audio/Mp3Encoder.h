#pragma once

// MP3 encoding of WAV files and of the recorder's raw files, in-process over
// libmp3lame. The encoder writes the LAME tag so that decoders know the exact
// length.

#include "audio/WavFile.h"

#include <functional>
#include <memory>
#include <string>

namespace vokabrix::audio {

struct EncodeResult {
    bool ok = false;
    std::string error; // the library's or the file system's text
};

struct EncodeOptions {
    int bitrate = 0;    // kbit/s for constant bitrate; 0: the library's default
    bool vbr = false;   // variable bitrate (then bitrate is ignored)
    int outputRate = 0; // Hz; 0: chosen by the library
};

// Headerless 32-bit signed little-endian interleaved samples.
struct RawFormat {
    int sampleRate = 44100;
    int channels = 2;
};

// Encodes samples to MP3 bytes in memory.
EncodeResult encodePcm(const PcmAudio& audio, const EncodeOptions& options, std::string& mp3);

class Mp3Encoder {
public:
    virtual ~Mp3Encoder() = default;
    virtual EncodeResult encodeWav(const std::string& wavPath, const std::string& mp3Path) = 0;
    virtual EncodeResult encodeRaw(const std::string& rawPath, const RawFormat& format,
                                   const std::string& mp3Path) = 0;
};

class LameEncoder : public Mp3Encoder {
public:
    EncodeResult encodeWav(const std::string& wavPath, const std::string& mp3Path) override;
    EncodeResult encodeRaw(const std::string& rawPath, const RawFormat& format,
                           const std::string& mp3Path) override;
};

using EncoderFactory = std::function<std::unique_ptr<Mp3Encoder>()>;
// The encoder the program uses; tests may install their own (empty: default).
std::unique_ptr<Mp3Encoder> makeMp3Encoder();
void setMp3EncoderFactory(EncoderFactory factory);

} // namespace vokabrix::audio
