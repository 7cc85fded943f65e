#pragma once

// MPEG-1/2/2.5 audio frame headers: parsing, the standard's tables and the
// frame length formulas. Pure functions over bytes, so they fuzz well.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vokabrix::audio {

enum class MpegVersion { Mpeg1, Mpeg2, Mpeg25 };

struct FrameHeader {
    MpegVersion version = MpegVersion::Mpeg1;
    int layer = 3;             // 1, 2 or 3
    bool crcProtected = false; // a 16-bit CRC follows the header
    int bitrateIndex = 0;
    int sampleRateIndex = 0;
    int bitrate = 0;    // bits per second
    int sampleRate = 0; // Hz
    bool padding = false;
    int channelMode = 0; // 3 is single channel
    int channels = 2;
    int samplesPerFrame = 0;
    int frameLength = 0; // bytes, header included
};

constexpr std::size_t kFrameHeaderSize = 4;

// Reads a header from four bytes. Gives nothing when the sync bits are missing,
// version or layer hold the reserved value, the bitrate index is 15 or the
// sampling-rate index is 3. Free-format frames (bitrate index 0) are refused as
// well: their length cannot be told from the header, and a frame of unknown
// length would stall every reader that steps from frame to frame.
std::optional<FrameHeader> parseFrameHeader(const std::uint8_t* bytes);

// Bytes of side information behind the header of a Layer III frame.
int sideInfoSize(const FrameHeader& header);

// The values of a Xing header; each is present only when its flag bit was set.
struct XingHeader {
    std::optional<std::uint32_t> frames;
    std::optional<std::uint32_t> bytes;
    std::optional<std::array<std::uint8_t, 100>> toc;
    std::optional<std::uint32_t> quality;
};

// Looks for a Xing header in a whole first frame (frame points at its header).
std::optional<XingHeader> parseXingHeader(const FrameHeader& header, const std::uint8_t* frame,
                                          std::size_t size);

// The total size of an ID3v2 tag (header, body and footer) from its 10-byte
// header, or nothing when the bytes are not an ID3v2 header.
std::optional<std::uint64_t> id3v2TagSize(const std::uint8_t* bytes, std::size_t size);

} // namespace vokabrix::audio
