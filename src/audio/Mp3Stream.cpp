#include "audio/Mp3Stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vokabrix::audio {
namespace {

constexpr std::size_t kBlockSize = 1024;
constexpr std::size_t kBlockOverlap = 3;
constexpr std::size_t kId3v1Size = 128;

constexpr int kChainConfirmations = 3;
constexpr std::size_t kWalkBlockSize = 64 * 1024;

// Frame headers read through one block of the file: one read per frame would
// cost a system call each.
class HeaderBlock {
public:
    explicit HeaderBlock(ByteSource& source) : source_(source), block_(kWalkBlockSize) {}

    // The four header bytes at pos; nullptr when they cannot be read.
    const std::uint8_t* at(std::uint64_t pos) {
        if (pos < start_ || pos + kFrameHeaderSize > start_ + length_) {
            start_ = pos;
            length_ = source_.readAt(pos, block_.data(), block_.size());
            if (length_ < kFrameHeaderSize)
                return nullptr;
        }
        return block_.data() + (pos - start_);
    }

private:
    ByteSource& source_;
    std::vector<std::uint8_t> block_;
    std::uint64_t start_ = 0;
    std::size_t length_ = 0;
};

bool confirmedByFollowingFrames(ByteSource& source, std::uint64_t offset, const FrameHeader& h,
                                std::uint64_t end) {
    std::uint64_t at = offset;
    int length = h.frameLength;
    for (int confirmed = 0; confirmed < kChainConfirmations; ++confirmed) {
        const std::uint64_t next = at + std::uint64_t(length);
        if (next > end)
            return confirmed > 0;
        if (next + kFrameHeaderSize > end)
            return true;
        std::uint8_t bytes[kFrameHeaderSize];
        if (source.readAt(next, bytes, kFrameHeaderSize) != kFrameHeaderSize)
            return true;
        auto following = parseFrameHeader(bytes);
        if (!following || following->version != h.version || following->layer != h.layer ||
            following->sampleRateIndex != h.sampleRateIndex || following->channels != h.channels)
            return false;
        at = next;
        length = following->frameLength;
    }
    return true;
}

// Steps from frame to frame through the audio data, counting the frames and
// noting where each whole second starts. Damaged stretches are stepped over
// as the playback does: by searching the next confirmed frame.
void countFrames(ByteSource& source, StreamInfo& info) {
    const std::uint64_t rate = std::uint64_t(info.first.sampleRate);
    const std::uint64_t spf = std::uint64_t(info.first.samplesPerFrame);
    std::uint64_t pos = info.audioStart;
    std::uint64_t frames = 0;
    std::uint64_t nextSecondFrame = 0;
    HeaderBlock headers(source);
    while (pos + kFrameHeaderSize <= info.audioEnd) {
        const std::uint8_t* bytes = headers.at(pos);
        if (!bytes)
            break;
        auto header = parseFrameHeader(bytes);
        if (!header) {
            auto next = findFrame(source, pos + 1, info.audioEnd);
            if (!next)
                break;
            pos = next->offset;
            continue;
        }
        while (nextSecondFrame <= frames) {
            info.secondOffsets.push_back(pos);
            nextSecondFrame = std::uint64_t(info.secondOffsets.size()) * rate / spf;
        }
        ++frames;
        pos += std::uint64_t(header->frameLength);
    }
    info.frameCount = frames;
}

} // namespace

std::optional<FoundFrame> findFrame(ByteSource& source, std::uint64_t from, std::uint64_t end) {
    end = std::min(end, source.size());
    std::vector<std::uint8_t> block(kBlockSize);
    for (std::uint64_t start = from; start + kFrameHeaderSize <= end;
         start += kBlockSize - kBlockOverlap) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(kBlockSize, end - start));
        const std::size_t got = source.readAt(start, block.data(), want);
        for (std::size_t i = 0; i + kFrameHeaderSize <= got; ++i) {
            if (block[i] != 0xFF)
                continue;
            auto header = parseFrameHeader(&block[i]);
            if (header && confirmedByFollowingFrames(source, start + i, *header, end))
                return FoundFrame{start + i, *header};
        }
        if (got < want || want < kBlockSize)
            break;
    }
    return std::nullopt;
}

namespace {

// The tags around the audio and the first valid frame: fills the ID3 values
// and the bounds of info; nothing when no frame is found.
std::optional<FoundFrame> findFirstFrame(ByteSource& source, StreamInfo& info) {
    const std::uint64_t size = source.size();
    info.audioEnd = size;

    std::uint8_t head[10] = {};
    const std::size_t headSize = source.readAt(0, head, sizeof head);
    info.hasId3v2 = headSize >= 3 && std::memcmp(head, "ID3", 3) == 0;
    if (size >= kId3v1Size) {
        std::uint8_t tag[3] = {};
        if (source.readAt(size - kId3v1Size, tag, 3) == 3 && std::memcmp(tag, "TAG", 3) == 0) {
            info.hasId3v1 = true;
            info.audioEnd = size - kId3v1Size;
        }
    }

    // A well-formed ID3v2 tag is stepped over: pictures inside it may hold
    // byte pairs that look like frame headers. A tag claiming more bytes than
    // the file has is not trusted, and the search starts right behind its header.
    std::uint64_t searchFrom = 0;
    if (auto tagSize = id3v2TagSize(head, headSize))
        searchFrom = *tagSize <= info.audioEnd ? *tagSize : std::min<std::uint64_t>(10, size);

    auto found = findFrame(source, searchFrom, info.audioEnd);
    if (!found && searchFrom > 0)
        found = findFrame(source, 0, info.audioEnd);
    return found;
}

// What may stand behind the last frame: a tag, or zeros that pad the file.
bool endFollows(ByteSource& source, std::uint64_t at, std::uint64_t end) {
    std::uint8_t bytes[11] = {};
    const std::size_t got = source.readAt(at, bytes, sizeof bytes);
    const auto starts = [&](const char* tag, std::size_t n) {
        return got >= n && std::memcmp(bytes, tag, n) == 0;
    };
    if (starts("APETAGEX", 8) || starts("LYRICSBEGIN", 11) || starts("ID3", 3) || starts("TAG", 3))
        return true;
    if (end - at > kWalkBlockSize)
        return false;
    std::vector<std::uint8_t> rest(std::size_t(end - at));
    rest.resize(source.readAt(at, rest.data(), rest.size()));
    return std::all_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b == 0; });
}

} // namespace

FrameChain checkFrameChain(ByteSource& source) {
    FrameChain chain;
    StreamInfo info;
    const auto first = findFirstFrame(source, info);
    if (!first)
        return chain;
    HeaderBlock headers(source);
    std::uint64_t pos = first->offset;
    while (pos + kFrameHeaderSize <= info.audioEnd) {
        const std::uint8_t* bytes = headers.at(pos);
        if (!bytes)
            break;
        const auto header = parseFrameHeader(bytes);
        if (!header || header->version != first->header.version ||
            header->layer != first->header.layer ||
            header->sampleRateIndex != first->header.sampleRateIndex) {
            if (chain.frames > 0 && endFollows(source, pos, info.audioEnd))
                break;
            chain.result = FrameChain::Result::Broken;
            chain.brokenAt = pos;
            return chain;
        }
        ++chain.frames;
        pos += std::uint64_t(header->frameLength);
    }
    chain.result = FrameChain::Result::Whole;
    return chain;
}

std::optional<StreamInfo> probeStream(ByteSource& source) {
    StreamInfo info;
    const auto found = findFirstFrame(source, info);
    if (!found)
        return std::nullopt;
    info.first = found->header;
    info.audioStart = found->offset;

    if (info.first.layer == 3) {
        std::vector<std::uint8_t> frame(std::size_t(info.first.frameLength));
        const std::size_t got = source.readAt(info.audioStart, frame.data(), frame.size());
        info.xing = parseXingHeader(info.first, frame.data(), got);
    }

    const std::uint64_t spf = std::uint64_t(info.first.samplesPerFrame);
    const std::uint64_t rate = std::uint64_t(info.first.sampleRate);
    const bool xingFrames = info.xing && info.xing->frames;
    // The first frame's size tells nothing about the others in a variable
    // bitrate file: without the Xing values the frames are counted (a walk
    // over the headers alone).
    if (!xingFrames || !info.xing->toc)
        countFrames(source, info);
    if (xingFrames)
        info.lengthSeconds = std::uint64_t(*info.xing->frames) * spf / rate;
    else
        info.lengthSeconds = info.frameCount * spf / rate;
    return info;
}

std::uint64_t offsetForSecond(const StreamInfo& info, std::uint64_t seconds) {
    seconds = std::min(seconds, info.lengthSeconds);
    const std::uint64_t audioBytes = info.audioEnd - info.audioStart;
    std::uint64_t offset = 0;
    if (info.xing && info.xing->toc && info.lengthSeconds > 0) {
        const auto& toc = *info.xing->toc;
        const double percent = double(seconds) * 100.0 / double(info.lengthSeconds);
        const int index = std::min(int(percent), 99);
        const double a = toc[std::size_t(index)];
        const double b = index < 99 ? toc[std::size_t(index) + 1] : 256.0;
        const double fraction = (a + (b - a) * (percent - index)) / 256.0;
        const std::uint64_t byteCount = info.xing->bytes ? *info.xing->bytes : audioBytes;
        offset = std::uint64_t(std::clamp(fraction, 0.0, 1.0) * double(byteCount));
    } else if (seconds < info.secondOffsets.size()) {
        offset = info.secondOffsets[std::size_t(seconds)] - info.audioStart;
    } else {
        offset = audioBytes;
    }
    return info.audioStart + std::min(offset, audioBytes);
}

} // namespace vokabrix::audio
