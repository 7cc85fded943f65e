#pragma once

// WAV files: reading integer PCM (8, 16, 24, 32 bits) and 32-bit float, one or
// two channels; writing 32-bit PCM as the recorder captures it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vokabrix::audio {

// Interleaved samples scaled to the full 32-bit range.
struct PcmAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int32_t> samples;
    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

inline constexpr const char* kErrNotWav = "Die Datei ist keine lesbare WAV-Datei.";

// False with error set when the bytes are not a WAV file this reader handles.
bool parseWav(const std::uint8_t* data, std::size_t size, PcmAudio& out, std::string& error);
bool readWavFile(const std::string& path, PcmAudio& out, std::string& error);

// 16-bit interleaved little-endian bytes, as the wave output plays them.
std::vector<std::uint8_t> toPcm16(const PcmAudio& audio);

// Writes a 32-bit PCM WAV file as samples arrive; the sizes in the header are
// filled in by close.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool open(const std::string& path, int sampleRate, int channels);
    bool write(const std::int32_t* samples, std::size_t count);
    // False when any write failed.
    bool close();

private:
    std::FILE* file_ = nullptr;
    std::uint64_t dataBytes_ = 0;
    bool failed_ = false;
};

} // namespace vokabrix::audio
