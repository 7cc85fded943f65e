/*
 * Turns WAV bytes into samples scaled to 32 bits and writes such samples out as 32-bit PCM.
 * Reading loads the whole file, walks its chunks up to the data chunk and converts the samples by
 * the format found before it; toPcm16 then narrows them for playback. The writer runs in the order
 * open, write, close: open leaves both size fields zero, write counts bytes, and close goes back
 * to fill the sizes in.
 */
#include "audio/WavFile.h"

#include "common/AtomicFile.h"
#include "common/MediaFile.h"
#include "common/SafeOpen.h"

#include <cstring>

namespace vokabrix::audio {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

// Integer samples move to the top bits, so every width spans the same range. 8-bit data is
// unsigned with silence at 128: byte 255 becomes 127 << 24, byte 0 the lowest value. Unsigned
// shifts avoid signed overflow.
std::int32_t sampleAt(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        // Written as a negation so that NaN, which fails every ordered comparison, also becomes
        // -1; converting NaN to an integer is undefined.
        if (!(f >= -1.0f))
            f = -1.0f;
        if (f > 1.0f)
            f = 1.0f;
        // The product needs double: as a float, 2147483647 rounds up to 2147483648, and a sample
        // of 1.0 would overflow.
        return std::int32_t(double(f) * 2147483647.0);
    }
    switch (bits) {
    case 8:
        return std::int32_t((std::uint32_t(p[0]) - 128u) << 24);
    case 16:
        return std::int32_t(std::uint32_t(le16(p)) << 16);
    case 24:
        return std::int32_t((std::uint32_t(p[0]) << 8) | (std::uint32_t(p[1]) << 16) |
                            (std::uint32_t(p[2]) << 24));
    default:
        return std::int32_t(le32(p));
    }
}

} // namespace

bool parseWav(const std::uint8_t* data, std::size_t size, PcmAudio& out, std::string& error) {
    // Set in advance so that each early return reports it; success clears it.
    error = kErrNotWav;
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = data + pos;
        const std::uint64_t chunkSize = le32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16)
                return false;
            format = le16(data + body);
            channels = le16(data + body + 2);
            rate = le32(data + body + 4);
            blockAlign = le16(data + body + 12);
            bits = le16(data + body + 14);
            // Without these bytes the tag stays 0xFFFE and the data chunk is refused.
            if (format == kFormatExtensible && chunkSize >= 26 && available >= 26)
                format = le16(data + body + 24); // the sub-format's first two bytes
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            const bool isFloat = format == kFormatFloat;
            if (!(format == kFormatPcm || (isFloat && bits == 32)))
                return false;
            if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000)
                return false;
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
                return false;
            const std::size_t frameBytes = std::size_t(channels) * (bits / 8);
            // For 16-bit stereo this must be 2 * 2 = 4; samples padded into wider slots are
            // refused, since the loop below steps by the bare sample size.
            if (blockAlign != frameBytes)
                return false;
            // A recorder that was cut off may leave a size larger than the data.
            const std::size_t bytes = std::size_t(std::min<std::uint64_t>(chunkSize, available));
            // A trailing partial frame is dropped: 10 bytes at 4 per frame give 2 frames.
            const std::size_t frames = bytes / frameBytes;
            out.sampleRate = int(rate);
            out.channels = channels;
            out.samples.resize(frames * channels);
            for (std::size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = sampleAt(data + body + i * (bits / 8), bits, isFloat);
            error.clear();
            return true;
        }
        // Odd chunks carry a pad byte, so size 5 advances by 6. The sum is 64-bit and capped, so a
        // huge size can neither wrap nor push pos past the end.
        pos = body + std::size_t(std::min<std::uint64_t>(chunkSize + (chunkSize & 1), available));
        if (chunkSize + (chunkSize & 1) > available)
            break;
    }
    return false;
}

bool readWavFile(const std::string& path, PcmAudio& out, std::string& error) {
    std::string bytes;
    if (!readMediaFile(path, FileKind::Sound, bytes, &error))
        return false;
    return parseWav(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out, error);
}

std::vector<std::uint8_t> toPcm16(const PcmAudio& audio) {
    std::vector<std::uint8_t> out(audio.samples.size() * 2);
    for (std::size_t i = 0; i < audio.samples.size(); ++i) {
        // Keeps the upper half without rounding: 0x12345678 becomes 0x1234, stored as bytes 34 12.
        const auto s = std::uint16_t(std::uint32_t(audio.samples[i]) >> 16);
        out[2 * i] = std::uint8_t(s);
        out[2 * i + 1] = std::uint8_t(s >> 8);
    }
    return out;
}

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const std::string& path, int sampleRate, int channels) {
    close();
    file_ = openStreamForWriting(path); // never through a symbolic link
    if (!file_)
        return false;
    dataBytes_ = 0;
    failed_ = false;
    std::uint8_t header[44] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 16);
    put16(header + 20, kFormatPcm);
    put16(header + 22, std::uint32_t(channels));
    put32(header + 24, std::uint32_t(sampleRate));
    put32(header + 28, std::uint32_t(sampleRate * channels * 4));
    put16(header + 32, std::uint32_t(channels * 4));
    put16(header + 34, 32);
    std::memcpy(header + 36, "data", 4);
    failed_ = std::fwrite(header, 1, sizeof header, file_) != sizeof header;
    return !failed_;
}

// count is in single samples, so a stereo frame counts as two. After one failure, further calls
// write nothing.
bool WavWriter::write(const std::int32_t* samples, std::size_t count) {
    if (!file_ || failed_)
        return false;
    // Samples go out little-endian, as the machine holds them.
    if (std::fwrite(samples, 4, count, file_) != count)
        failed_ = true;
    dataBytes_ += count * 4;
    return !failed_;
}

bool WavWriter::close() {
    if (!file_)
        return !failed_;
    std::uint8_t size[4];
    // The RIFF size covers the data plus 36 header bytes: 1000 data bytes store 1036 here and 1000
    // at offset 40. The cap keeps the sum within 32 bits.
    const std::uint64_t capped = std::min<std::uint64_t>(dataBytes_, 0xFFFFFFFFull - 36);
    put32(size, std::uint32_t(capped + 36));
    if (std::fseek(file_, 4, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4)
        failed_ = true;
    put32(size, std::uint32_t(capped));
    if (std::fseek(file_, 40, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4)
        failed_ = true;
    // Buffered bytes may reach the disk only now, so this result counts too.
    if (std::fclose(file_) != 0)
        failed_ = true;
    file_ = nullptr;
    return !failed_;
}

} // namespace vokabrix::audio
