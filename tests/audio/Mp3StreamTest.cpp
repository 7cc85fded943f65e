/*
 * Checks the MP3 stream functions on bytes held in memory: parsing of single frame headers and
 * Xing tags, finding the first frame and the length, following the chain of frames, and turning
 * seconds into byte offsets. The synthetic frames are 72 bytes and 72 ms long, that is 576 samples
 * at 8000 Hz, so expected offsets can be worked out by hand. Tables of cases run through one loop,
 * with a name or length attached so that a failure can be placed.
 */
#include "audio/Mp3Stream.h"
#include "AudioFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vokabrix::audio;
using namespace vokabrix::audio::test;

namespace {

// Takes exactly four values, the size of a frame header; a longer list would write past b.
std::optional<FrameHeader> header(std::initializer_list<int> bytes) {
    std::uint8_t b[4];
    int i = 0;
    for (int v : bytes)
        b[i++] = std::uint8_t(v);
    return parseFrameHeader(b);
}

std::optional<StreamInfo> probe(const std::string& bytes) {
    MemorySource source(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return probeStream(source);
}

} // namespace

TEST(Mp3Frame, ValidHeadersGiveTheStandardsValues) {
    struct Case {
        std::initializer_list<int> bytes;
        MpegVersion version;
        int layer, rate, channels, samplesPerFrame, frameLength;
    };
    const Case cases[] = {
        {{0xFF, 0xFB, 0x90, 0x64}, MpegVersion::Mpeg1, 3, 44100, 2, 1152, 417},
        {{0xFF, 0xFB, 0x92, 0x64}, MpegVersion::Mpeg1, 3, 44100, 2, 1152, 418}, // padding
        {{0xFF, 0xFA, 0x94, 0xC4}, MpegVersion::Mpeg1, 3, 48000, 1, 1152, 384}, // with CRC
        {{0xFF, 0xF3, 0x48, 0xC4}, MpegVersion::Mpeg2, 3, 16000, 1, 576, 144},
        {{0xFF, 0xE3, 0x18, 0xC0}, MpegVersion::Mpeg25, 3, 8000, 1, 576, 72},
        {{0xFF, 0xFD, 0x90, 0x00}, MpegVersion::Mpeg1, 2, 44100, 2, 1152, 522},
        {{0xFF, 0xFF, 0x90, 0x00}, MpegVersion::Mpeg1, 1, 44100, 2, 384, 312},
    };
    for (const auto& c : cases) {
        auto h = header(c.bytes);
        ASSERT_TRUE(h) << c.frameLength;
        EXPECT_EQ(h->version, c.version);
        EXPECT_EQ(h->layer, c.layer);
        EXPECT_EQ(h->sampleRate, c.rate);
        EXPECT_EQ(h->channels, c.channels);
        EXPECT_EQ(h->samplesPerFrame, c.samplesPerFrame);
        EXPECT_EQ(h->frameLength, c.frameLength);
    }
    EXPECT_TRUE(header({0xFF, 0xFA, 0x94, 0xC4})->crcProtected);
}

// Each case spoils one field of the valid header FF FB 90 64, so a refusal can be put down to that
// field.
TEST(Mp3Frame, InvalidHeadersAreRefused) {
    EXPECT_FALSE(header({0xFF, 0x7B, 0x90, 0x64})); // sync bits incomplete
    EXPECT_FALSE(header({0xFF, 0xEB, 0x90, 0x64})); // reserved version
    EXPECT_FALSE(header({0xFF, 0xF9, 0x90, 0x64})); // reserved layer
    EXPECT_FALSE(header({0xFF, 0xFB, 0xF0, 0x64})); // bitrate index 15
    EXPECT_FALSE(header({0xFF, 0xFB, 0x9C, 0x64})); // sampling-rate index 3
    EXPECT_FALSE(header({0xFF, 0xFB, 0x00, 0x64})); // free format: length unknown
}

TEST(Mp3Frame, XingHeaderReadsOnlyTheFlaggedFields) {
    // MPEG-1 stereo: the tag stands behind 4 + 32 bytes.
    std::vector<std::uint8_t> frame(417, 0);
    const std::uint8_t head[] = {0xFF, 0xFB, 0x90, 0x64};
    std::memcpy(frame.data(), head, 4);
    std::memcpy(frame.data() + 36, "Xing", 4);
    // The flags are a big-endian word at 40 to 43, the frame count one at 44 to 47. As the byte
    // count is not flagged, it takes no room and the table starts at 48; a parser that skipped
    // four bytes for it would read 0 for entry 99.
    frame[43] = 1 | 4; // frames and table of contents, no byte count
    frame[47] = 200;   // frames = 200
    for (int i = 0; i < 100; ++i)
        frame[48 + std::size_t(i)] = std::uint8_t(i * 2);
    auto h = parseFrameHeader(frame.data());
    auto x = parseXingHeader(*h, frame.data(), frame.size());
    ASSERT_TRUE(x);
    EXPECT_EQ(x->frames, 200u);
    EXPECT_FALSE(x->bytes);
    ASSERT_TRUE(x->toc);
    EXPECT_EQ((*x->toc)[99], 198);
    EXPECT_FALSE(x->quality);
    // Cut short: the table does not fit and is left out.
    auto cut = parseXingHeader(*h, frame.data(), 100);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->frames, 200u);
    EXPECT_FALSE(cut->toc);
}

TEST(Mp3Stream, FindsTheFirstFrameAndTheLength) {
    // 124 frames of 72 ms: 8.93 s, so 8 whole seconds.
    const std::string frames = syntheticFrames(124);
    struct Case {
        const char* name;
        std::string bytes;
        std::uint64_t audioStart;
        std::uint64_t length;
        bool id3v1, id3v2;
    };
    // 124 frames are 8928 bytes at one byte per millisecond. Counting 128 trailing bytes as audio
    // would give 9.056 s and so 9, which is why both cases with such bytes expect 8. The garbage
    // holds a zero byte, hence its explicit length of 11, and its FF E3 only looks like a frame
    // start. Tags have 10 header bytes: 10 + 300 = 310 and 10 + 40 = 50.
    const Case cases[] = {
        {"plain", frames, 0, 8, false, false},
        {"ID3v1 tag left out of the length", frames + id3v1Tag(), 0, 8, true, false},
        {"128 other bytes hold no frame", frames + std::string(128, '\0'), 0, 8, false, false},
        {"garbage before the first frame", std::string("\x12\xFF\xE3\x00garbage", 11) + frames, 11,
         8, false, false},
        {"ID3v2 tag stepped over", id3v2Tag(300, 300) + frames, 310, 8, false, true},
        {"ID3v2 tag claiming more than the file", id3v2Tag(40, 1u << 27) + frames, 50, 8, false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = probe(c.bytes);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->audioStart, c.audioStart);
        EXPECT_EQ(info->lengthSeconds, c.length);
        EXPECT_EQ(info->hasId3v1, c.id3v1);
        EXPECT_EQ(info->hasId3v2, c.id3v2);
        EXPECT_EQ(info->audioEnd, c.bytes.size() - (c.id3v1 ? 128 : 0));
        EXPECT_EQ(info->first.sampleRate, 8000);
    }
}

TEST(Mp3Stream, RefusesFilesWithoutAConfirmedFrame) {
    EXPECT_FALSE(probe(std::string(1024, '\0')));
    EXPECT_FALSE(probe(std::string(1024, '\xFF')));
    // A header whose follower has another sampling rate is a false sync.
    std::string lone = syntheticFrames(1);
    std::string other = syntheticFrames(1);
    other[2] = char(0x14); // 11025 Hz
    EXPECT_FALSE(probe(lone + other + std::string(500, '\0')));
    // A single frame at the very end stands on its own.
    EXPECT_TRUE(probe(std::string(100, '\0') + lone));
}

TEST(Mp3Stream, FramesChainToTheEndOrTheBreakIsFound) {
    const std::string lame = encodeMp3(tone(44100, 1, 1.0, 440));
    const std::string frames = syntheticFrames(10); // 72 bytes each
    struct Case {
        const char* name;
        std::string bytes;
        FrameChain::Result result;
        std::uint64_t brokenAt;
    };
    // brokenAt is the offset where the next frame should have started, 10 * 72 = 720, not where
    // frames resume. Tags, zeros and a cut last frame may end the chain and leave it whole.
    const Case cases[] = {
        {"lame", lame, FrameChain::Result::Whole, 0},
        {"ID3v2 before, ID3v1 after", id3v2Tag(300, 300) + lame + id3v1Tag(),
         FrameChain::Result::Whole, 0},
        {"APE tag after", frames + "APETAGEX" + std::string(24, '\1'), FrameChain::Result::Whole,
         0},
        {"zeros after", frames + std::string(500, '\0'), FrameChain::Result::Whole, 0},
        {"last frame cut short", lame.substr(0, lame.size() - 100), FrameChain::Result::Whole, 0},
        {"bytes between two frames", frames + "Rauschen" + frames, FrameChain::Result::Broken, 720},
        {"a frame of another sampling rate",
         frames +
             [] {
                 std::string other = syntheticFrames(2);
                 other[2] = char(0x14);
                 return other;
             }(),
         FrameChain::Result::Broken, 720},
        {"no frame at all", std::string(4096, '\0'), FrameChain::Result::NoFrames, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource source(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        const FrameChain chain = checkFrameChain(source);
        EXPECT_EQ(chain.result, c.result);
        EXPECT_EQ(chain.brokenAt, c.brokenAt);
    }
}

TEST(Mp3Stream, SeekOffsetsWithAndWithoutTableOfContents) {
    StreamInfo info = *probe(syntheticFrames(1000)); // 72 s
    ASSERT_EQ(info.lengthSeconds, 72u);
    // Without a table: frame = seconds * 8000 / 576, each 72 bytes.
    EXPECT_EQ(offsetForSecond(info, 0), 0u);
    // 2 * 8000 / 576 is 27.8, cut to 27 whole frames, so the offset falls on a frame start.
    EXPECT_EQ(offsetForSecond(info, 2), 27u * 72);
    EXPECT_EQ(offsetForSecond(info, 1000), 72u * 8000 / 576 * 72); // clamped to the length

    XingHeader x;
    // 25600 bytes make each of the 256 steps of a table entry worth 100 bytes, and with the length
    // set to 100 s below, second n uses entry n.
    x.bytes = 25600;
    std::array<std::uint8_t, 100> toc;
    for (int i = 0; i < 100; ++i)
        toc[std::size_t(i)] = std::uint8_t(i * 2);
    x.toc = toc;
    info.xing = x;
    info.lengthSeconds = 100;
    info.audioEnd = 72000;
    EXPECT_EQ(offsetForSecond(info, 50), 10000u);  // toc[50] = 100 of 256
    EXPECT_EQ(offsetForSecond(info, 100), 25600u); // behind entry 99 counts 256
    // Nonsense entries never point past the audio data.
    toc.fill(255);
    // info.xing holds its own copy of the table, so the changed array has to be assigned again.
    // The huge byte count then leads far behind the data, and the result is held at audioEnd,
    // 72000.
    info.xing->toc = toc;
    info.xing->bytes = 0xFFFFFFFF;
    EXPECT_EQ(offsetForSecond(info, 100), 72000u);
}
