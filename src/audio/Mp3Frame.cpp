/*
 * Turns the raw bytes at the start of an MPEG audio frame or an ID3v2 tag into plain values,
 * without any file access or state. The frame header comes first: its version, layer and channel
 * count decide where a Xing header can lie in the frame. Fields that hold table indexes are
 * checked before they are used, so no lookup leaves its table. Input that does not fit gives
 * nullopt.
 */
#include "audio/Mp3Frame.h"

#include <cstring>

namespace vokabrix::audio {
namespace {

// kbit/s by [row][index]; row 0..2: MPEG-1 layers I..III, row 3: MPEG-2/2.5
// layer I, row 4: MPEG-2/2.5 layers II and III.
constexpr int kBitrates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};

constexpr int kMpeg1Rates[3] = {44100, 48000, 32000};

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

} // namespace

// The caller must supply four readable bytes, as no size is passed. Example: FF FB 90 00 is MPEG-1
// Layer III, 128 kbit/s at 44100 Hz without padding, so the frame length is 144 * 128000 / 44100 =
// 417 bytes, rounded down.
std::optional<FrameHeader> parseFrameHeader(const std::uint8_t* b) {
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (b[1] >> 3) & 3;
    const int layerBits = (b[1] >> 1) & 3;
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    if (bitrateIndex == 0)
        return std::nullopt;

    FrameHeader h;
    h.version = versionBits == 3   ? MpegVersion::Mpeg1
                : versionBits == 2 ? MpegVersion::Mpeg2
                                   : MpegVersion::Mpeg25;
    // The layer is stored backwards: bits 3 mean layer 1 and bits 1 mean layer 3.
    h.layer = 4 - layerBits;
    h.crcProtected = (b[1] & 1) == 0;
    h.bitrateIndex = bitrateIndex;
    h.sampleRateIndex = rateIndex;
    h.padding = ((b[2] >> 1) & 1) != 0;
    h.channelMode = b[3] >> 6;
    h.channels = h.channelMode == 3 ? 1 : 2;

    const bool mpeg1 = h.version == MpegVersion::Mpeg1;
    const int row = mpeg1 ? h.layer - 1 : (h.layer == 1 ? 3 : 4);
    h.bitrate = kBitrates[row][bitrateIndex] * 1000;
    // MPEG-2 halves the MPEG-1 rates and MPEG-2.5 quarters them: 44100 becomes 22050 or 11025.
    h.sampleRate = kMpeg1Rates[rateIndex] / (mpeg1 ? 1 : h.version == MpegVersion::Mpeg2 ? 2 : 4);

    const int pad = h.padding ? 1 : 0;
    if (h.layer == 1) {
        h.samplesPerFrame = 384;
        h.frameLength = (12 * h.bitrate / h.sampleRate + pad) * 4;
    } else if (h.layer == 2) {
        h.samplesPerFrame = 1152;
        h.frameLength = 144 * h.bitrate / h.sampleRate + pad;
    } else {
        h.samplesPerFrame = mpeg1 ? 1152 : 576;
        h.frameLength = (mpeg1 ? 144 : 72) * h.bitrate / h.sampleRate + pad;
    }
    return h;
}

int sideInfoSize(const FrameHeader& h) {
    if (h.version == MpegVersion::Mpeg1)
        return h.channels == 1 ? 17 : 32;
    return h.channels == 1 ? 9 : 17;
}

std::optional<XingHeader> parseXingHeader(const FrameHeader& h, const std::uint8_t* frame,
                                          std::size_t size) {
    if (h.layer != 3)
        return std::nullopt;
    // Encoders write the tag right behind the side information also when the
    // header announces a CRC; a tag behind the CRC bytes is taken as well.
    const std::size_t behindSideInfo = kFrameHeaderSize + std::size_t(sideInfoSize(h));
    // Asks for eight bytes, the tag and the flags word behind it, so that the flags can be read
    // below without another check.
    auto tagAt = [&](std::size_t at) {
        return at + 8 <= size && std::memcmp(frame + at, "Xing", 4) == 0;
    };
    std::size_t pos = behindSideInfo;
    if (!tagAt(pos)) {
        pos = behindSideInfo + 2;
        if (!h.crcProtected || !tagAt(pos))
            return std::nullopt;
    }
    pos += 4;
    const std::uint32_t flags = bigEndian32(frame + pos);
    pos += 4;

    XingHeader x;
    // Moves pos only after a successful read. The fields lie one behind the other in flag order,
    // so a cut-off one ends the parsing and the values read until then are returned.
    auto read32 = [&](std::optional<std::uint32_t>& into) {
        if (pos + 4 > size)
            return false;
        into = bigEndian32(frame + pos);
        pos += 4;
        return true;
    };
    if ((flags & 1) && !read32(x.frames))
        return x;
    if ((flags & 2) && !read32(x.bytes))
        return x;
    if (flags & 4) {
        if (pos + 100 > size)
            return x;
        std::array<std::uint8_t, 100> toc;
        std::memcpy(toc.data(), frame + pos, 100);
        x.toc = toc;
        pos += 100;
    }
    if (flags & 8)
        read32(x.quality);
    return x;
}

std::optional<std::uint64_t> id3v2TagSize(const std::uint8_t* b, std::size_t size) {
    if (size < 10 || std::memcmp(b, "ID3", 3) != 0)
        return std::nullopt;
    std::uint64_t body = 0;
    // Each size byte carries seven bits: 00 00 02 01 gives 2 * 128 + 1 = 257, and 267 with the ten
    // header bytes.
    for (int i = 6; i < 10; ++i)
        body = (body << 7) | (b[i] & 0x7F);
    const bool footer = (b[5] & 0x10) != 0;
    return 10 + body + (footer ? 10 : 0);
}

} // namespace vokabrix::audio
