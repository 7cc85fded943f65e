// Frame search, header and tag parsing over arbitrary bytes: the stream probe,
// the seek offsets it leads to, a walk from frame to frame as the engine
// reads them, and the card file check's walk of the frame chain.

#include "audio/Mp3Stream.h"

#include <cstddef>
#include <cstdint>

using namespace vokabrix::audio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemorySource source(data, size);
    // The card file check's walk: a break lies inside the data.
    const FrameChain chain = checkFrameChain(source);
    if (chain.result == FrameChain::Result::Broken && chain.brokenAt >= size)
        __builtin_trap();
    auto info = probeStream(source);
    if (!info)
        return 0;
    if (info->audioStart > info->audioEnd || info->audioEnd > size || info->first.frameLength < 4)
        __builtin_trap();
    for (std::uint64_t second : {std::uint64_t(0), std::uint64_t(1), info->lengthSeconds / 2,
                                 info->lengthSeconds, info->lengthSeconds + 10}) {
        const std::uint64_t offset = offsetForSecond(*info, second);
        if (offset < info->audioStart || offset > info->audioEnd)
            __builtin_trap();
    }
    // Step through the data the way playback does, resynchronising on damage.
    std::uint64_t pos = info->audioStart;
    int steps = 0;
    while (pos + kFrameHeaderSize <= info->audioEnd && steps++ < 100000) {
        std::uint8_t head[kFrameHeaderSize];
        source.readAt(pos, head, kFrameHeaderSize);
        if (auto h = parseFrameHeader(head)) {
            pos += std::uint64_t(h->frameLength);
            continue;
        }
        auto next = findFrame(source, pos + 1, info->audioEnd);
        if (!next)
            break;
        if (next->offset <= pos)
            __builtin_trap();
        pos = next->offset;
    }
    return 0;
}
