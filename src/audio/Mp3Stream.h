#pragma once

// What an MP3 file holds before its audio: the first valid frame, ID3 tags, the
// Xing header and the song length; and where a time lies in the file.

#include "audio/ByteSource.h"
#include "audio/Mp3Frame.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vokabrix::audio {

struct StreamInfo {
    FrameHeader first;            // the first valid frame's header
    std::uint64_t audioStart = 0; // offset of the first valid frame
    std::uint64_t audioEnd = 0;   // end of the audio data (before an ID3v1 tag)
    bool hasId3v1 = false;
    bool hasId3v2 = false;
    std::optional<XingHeader> xing;
    std::uint64_t lengthSeconds = 0;
    // Without a Xing frame count and table of contents the frames are
    // counted: their number, and the offset of the frame at which each whole
    // second starts (index = second).
    std::uint64_t frameCount = 0;
    std::vector<std::uint64_t> secondOffsets;
};

struct FoundFrame {
    std::uint64_t offset = 0;
    FrameHeader header;
};

// Searches [from, end) for a valid frame header that the frames behind it
// confirm: one frame length further stands either the end of the data or a
// valid header of the same version, layer, sampling rate and channel count, and
// so on for a few frames. A frame cut off by the end of the data counts only
// behind a confirmed one, so bytes that merely look like one header (inside an
// AAC stream, a free-format stream or a picture) are not taken for MP3.
std::optional<FoundFrame> findFrame(ByteSource& source, std::uint64_t from, std::uint64_t end);

// Reads the stream description; nothing when no valid first frame is found.
std::optional<StreamInfo> probeStream(ByteSource& source);

// How the frames of a stream follow one another.
struct FrameChain {
    enum class Result { Whole, NoFrames, Broken };
    Result result = Result::NoFrames;
    std::uint64_t frames = 0;   // frames stepped over
    std::uint64_t brokenAt = 0; // Broken: the offset where no frame follows
};

// Steps from the first valid frame to the end of the audio data, one frame
// length at a time: each step must land on a header of the same version,
// layer and sampling rate. The end may cut the last frame short (a recording
// stopped hard), and a tag (APE, Lyrics3, ID3) or zeros may follow the last frame.
// Reads the headers through one block of 64 KiB.
FrameChain checkFrameChain(ByteSource& source);

// The file offset at which to start playing at the given second (clamped to
// 0 .. length): through the Xing table of contents when there is one, else by
// the counted frames.
std::uint64_t offsetForSecond(const StreamInfo& info, std::uint64_t seconds);

} // namespace vokabrix::audio
