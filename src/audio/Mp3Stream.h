#pragma once

// What an MP3 file holds before its audio: the first valid frame, ID3 tags, the
// Xing header and the song length; and where a time lies in the file.

#include "audio/ByteSource.h"
#include "audio/Mp3Frame.h"

#include <cstdint>
#include <optional>

namespace vokabrix::audio {

struct StreamInfo {
    FrameHeader first;            // the first valid frame's header
    std::uint64_t audioStart = 0; // offset of the first valid frame
    std::uint64_t audioEnd = 0;   // end of the audio data (before an ID3v1 tag)
    bool hasId3v1 = false;
    bool hasId3v2 = false;
    std::optional<XingHeader> xing;
    std::uint64_t lengthSeconds = 0;
};

struct FoundFrame {
    std::uint64_t offset = 0;
    FrameHeader header;
};

// Searches [from, end) for a valid frame header that a second one confirms: one
// frame length further stands either the end of the data or a valid header with
// the same sampling rate and channel count.
std::optional<FoundFrame> findFrame(ByteSource& source, std::uint64_t from, std::uint64_t end);

// Reads the stream description; nothing when no valid first frame is found.
std::optional<StreamInfo> probeStream(ByteSource& source);

// The file offset at which to start playing at the given second (clamped to
// 0 .. length): through the Xing table of contents when there is one, else by
// taking the first frame's length for every frame.
std::uint64_t offsetForSecond(const StreamInfo& info, std::uint64_t seconds);

} // namespace vokabrix::audio
