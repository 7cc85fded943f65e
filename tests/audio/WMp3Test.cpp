/*
 * Runs the WMp3 engine from MP3 bytes encoded on the spot to the sound that reaches an in-memory
 * output. The tests write their files into a TempDir, take an engine and its output log from
 * makeEngine, and call create, open, initialize and play in that order, leaving the order only
 * where a refusal is the point. playToEnd waits for the end of the sound and returns the frames
 * the log counted. Frames are counted while the engine plays on another thread, so the count is
 * read under the log's mutex.
 */
#include "audio/WMp3.h"
#include "AudioFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

using namespace vokabrix::audio;
using namespace vokabrix::audio::test;
using namespace std::chrono_literals;

namespace {

// One row drives both sides of the test: rate and channels shape the tone and are expected back
// from the engine. options.vbr also decides whether a Xing header must be found, and each tag flag
// both adds its tag and predicts its detection.
struct FileForm {
    const char* name;
    int rate;
    int channels;
    EncodeOptions options;
    MpegVersion version;
    bool id3v1 = false;
    bool id3v2 = false;
};

// Rate and version belong together: 44100 and 48000 Hz exist only in MPEG-1, 22050 and 16000 in
// MPEG-2, 8000 in MPEG-2.5. Other tests take kForms[0] by index as a plain untagged file, so that
// row has to stay first.
const FileForm kForms[] = {
    {"mpeg1_stereo_cbr", 44100, 2, {128, false, 0}, MpegVersion::Mpeg1},
    {"mpeg1_mono_vbr", 48000, 1, {0, true, 0}, MpegVersion::Mpeg1},
    {"mpeg2_mono_cbr", 22050, 1, {32, false, 0}, MpegVersion::Mpeg2},
    {"mpeg2_stereo_vbr", 16000, 2, {0, true, 0}, MpegVersion::Mpeg2},
    {"mpeg25_mono_cbr", 8000, 1, {16, false, 0}, MpegVersion::Mpeg25},
    {"id3v1_tag", 44100, 2, {128, false, 0}, MpegVersion::Mpeg1, true, false},
    {"id3v2_tag_vbr", 44100, 2, {0, true, 0}, MpegVersion::Mpeg1, false, true},
};

// An ID3v2 tag stands before the first frame and an ID3v1 tag at the very end of the file, hence
// one is put in front and the other appended. The form's name becomes the file name, so the rows
// can share one folder.
std::string writeForm(const TempDir& dir, const FileForm& form, double seconds) {
    std::string mp3 = encodeMp3(tone(form.rate, form.channels, seconds, 440), form.options);
    if (form.id3v2)
        mp3 = id3v2Tag(1000, 1000) + mp3;
    if (form.id3v1)
        mp3 += id3v1Tag();
    return dir.write(std::string(form.name) + ".mp3", mp3);
}

// Plays a file to its end through an unpaced in-memory output.
std::uint64_t playToEnd(EngineUnderTest& t) {
    // EXPECT, since ASSERT returns without a value and does not compile in a function that returns
    // one.
    EXPECT_TRUE(t.engine->play());
    EXPECT_TRUE(t.engine->waitUntilStopped(20s));
    std::lock_guard lock(t.log->mutex);
    return t.log->frames;
}

} // namespace

// The expected count comes from decoding the same file directly, not from 3.5 * rate, because an
// MP3 encoder pads the sound to whole frames.
TEST(WMp3, ReadsEveryFormAndDecodesAsManySamplesAsTheDecoderAlone) {
    TempDir dir;
    for (const auto& form : kForms) {
        SCOPED_TRACE(form.name);
        const std::string path = writeForm(dir, form, 3.5);
        auto t = makeEngine();
        ASSERT_TRUE(t.engine->create());
        ASSERT_TRUE(t.engine->open(path)) << t.engine->lastError();
        ASSERT_TRUE(t.engine->initialize(1000));
        const StreamInfo info = *t.engine->stream();
        EXPECT_EQ(info.first.version, form.version);
        EXPECT_EQ(info.first.sampleRate, form.rate);
        EXPECT_EQ(info.first.channels, form.channels);
        EXPECT_EQ(info.hasId3v1, form.id3v1);
        EXPECT_EQ(info.hasId3v2, form.id3v2);
        EXPECT_EQ(info.xing.has_value(), form.options.vbr);
        // Whole seconds, rounded down: 3.5 seconds give 3.
        EXPECT_EQ(t.engine->length(), 3u);

        const Decoded reference = referenceDecode(path);
        EXPECT_EQ(playToEnd(t), reference.frames);
        EXPECT_EQ(t.log->opened.back().sampleRate, reference.rate);
        EXPECT_EQ(t.log->opened.back().channels, reference.channels);
        EXPECT_FALSE(t.engine->isPlaying());
    }
}

TEST(WMp3, InitializeChecksTheBufferLength) {
    TempDir dir;
    const std::string path = writeForm(dir, kForms[0], 1);
    struct Case {
        int millis;
        bool ok;
        std::size_t buffers;
    };
    // 199 and 2001 lie just outside the accepted range and must leave no buffers behind. The other
    // counts fit one buffer for each 200 ms and one more: 200 / 200 + 1 = 2, 1000 / 200 + 1 = 6,
    // 2000 / 200 + 1 = 11.
    for (const Case& c : {Case{199, false, 0}, Case{200, true, 2}, Case{1000, true, 6},
                          Case{2000, true, 11}, Case{2001, false, 0}}) {
        auto t = makeEngine();
        ASSERT_TRUE(t.engine->create());
        ASSERT_TRUE(t.engine->open(path));
        EXPECT_EQ(t.engine->initialize(c.millis), c.ok) << c.millis;
        EXPECT_EQ(t.engine->bufferCount(), c.buffers);
        if (!c.ok) {
            EXPECT_EQ(t.engine->lastError(), kErrBufferLength);
        }
    }
    // A refused initialize must not use up the one that is allowed: it fails before open, works
    // after it, and is refused from then on.
    auto t = makeEngine();
    ASSERT_TRUE(t.engine->create());
    EXPECT_FALSE(t.engine->initialize(1000)); // no file open
    ASSERT_TRUE(t.engine->open(path));
    EXPECT_TRUE(t.engine->initialize(1000));
    EXPECT_FALSE(t.engine->initialize(1000)); // only once
}

// One engine takes all four paths, so a failed open must leave it able to try the next. Paths that
// cannot be read as a file and files without a frame have different texts.
TEST(WMp3, OpenFailuresRecordTheirText) {
    TempDir dir;
    auto t = makeEngine();
    ASSERT_TRUE(t.engine->create());
    EXPECT_FALSE(t.engine->open(dir.file("fehlt.mp3")));
    EXPECT_EQ(t.engine->lastError(), kErrOpenFile);
    EXPECT_FALSE(t.engine->open(dir.path())); // a folder
    EXPECT_EQ(t.engine->lastError(), kErrOpenFile);
    EXPECT_FALSE(t.engine->open(dir.write("null.mp3", std::string(1024, '\0'))));
    EXPECT_EQ(t.engine->lastError(), kErrNoFrame);
    EXPECT_FALSE(t.engine->open(dir.write("tag.mp3", id3v2Tag(100, 1u << 26))));
    EXPECT_EQ(t.engine->lastError(), kErrNoFrame);
    EXPECT_FALSE(t.engine->play());
}

// The two ways to fail are told apart by their text: a factory that returns null, and a decoder
// that exists but whose init returns false.
TEST(WMp3, DecoderThatCannotBeHadFailsCreate) {
    WMp3 none([] { return std::unique_ptr<Mp3Decoder>(); });
    EXPECT_FALSE(none.create());
    EXPECT_EQ(none.lastError(), kErrLoadDecoder);

    struct Broken : Mp3Decoder {
        bool init(int) override { return false; }
        void exit() override {}
        DecodeResult decode(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t,
                            std::size_t& produced) override {
            produced = 0;
            return DecodeResult::Error;
        }
    };
    WMp3 broken([] { return std::make_unique<Broken>(); });
    EXPECT_FALSE(broken.create());
    EXPECT_EQ(broken.lastError(), kErrDecoderInterface);
}

TEST(WMp3, MissingOutputDeviceFailsPlayAndLeavesTheEngineUsable) {
    TempDir dir;
    const std::string path = writeForm(dir, kForms[0], 1);
    auto t = makeEngine(
        {false, 1.0, true, "RtApi::openStream: output device parameter value is invalid."});
    ASSERT_TRUE(t.engine->create());
    ASSERT_TRUE(t.engine->open(path));
    ASSERT_TRUE(t.engine->initialize(1000));
    // The device is first missed here; create, open and initialize succeed without it. The
    // output's own text must reach lastError unchanged.
    EXPECT_FALSE(t.engine->play());
    EXPECT_FALSE(t.engine->isPlaying());
    EXPECT_EQ(t.engine->lastError(),
              "RtApi::openStream: output device parameter value is invalid.");
    EXPECT_FALSE(t.engine->play());
}

// Encoding 40 seconds twice is done once for the suite, so the tests share both files and must not
// change them. The members are static because SetUpTestSuite runs before a fixture object exists.
class WMp3Seeking : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        // 40 seconds whose tone tells the second; with and without a table of contents.
        const PcmAudio audio = secondsTone(16000, 1, 40);
        cbr_ = dir_->write("cbr.mp3", encodeMp3(audio, {32, false, 0}));
        vbr_ = dir_->write("vbr.mp3", encodeMp3(audio, {0, true, 0}));
    }
    static void TearDownTestSuite() { delete dir_; }

    static TempDir* dir_;
    static std::string cbr_, vbr_;
};
TempDir* WMp3Seeking::dir_ = nullptr;
std::string WMp3Seeking::cbr_;
std::string WMp3Seeking::vbr_;

TEST_F(WMp3Seeking, PlayAfterSeekStartsAtThatSecond) {
    // The braces copy both strings into a list, so path == vbr_ below compares the text of the
    // paths. Only the VBR file is expected to have a Xing header.
    for (const std::string& path : {cbr_, vbr_}) {
        SCOPED_TRACE(path);
        auto t = makeEngine();
        ASSERT_TRUE(t.engine->create());
        ASSERT_TRUE(t.engine->open(path));
        ASSERT_TRUE(t.engine->initialize(1000));
        EXPECT_EQ(t.engine->stream()->xing.has_value(), path == vbr_);
        t.engine->seek(30);
        EXPECT_EQ(t.engine->position(), 30u);
        const std::uint64_t frames = playToEnd(t);
        // 40 - 30 = 10 seconds at 16000 Hz are 160000 frames. The second of tolerance allows for a
        // seek that does not land on the exact sample.
        EXPECT_NEAR(double(frames), 10 * 16000, 16000); // the last ten seconds
        const auto samples = samples16(t.log->audio);
        // Past the silence of the decoder's start-up, the tone of second 30 sounds.
        std::size_t start = 0;
        while (start < samples.size() && std::abs(samples[start]) < 1000)
            ++start;
        // Skips another 500 samples, about 31 ms, then measures 4000, a quarter of a second. The
        // window thus ends about 0.28 seconds after the sound starts, before the tone of second
        // 31. Counting cycles over 0.25 seconds is exact to about 4 Hz, well within the 20
        // allowed.
        const double hz = zeroCrossingFrequency(samples, 1, 16000, start + 500, 4000);
        EXPECT_NEAR(hz, secondsToneFrequency(30), 20.0);
    }
}

TEST_F(WMp3Seeking, PositionCountsFromTheSeekOffset) {
    // Without pacing the ten seconds left could be over before pause is called; at this speed they
    // last about 1.25 seconds.
    auto t = makeEngine({true, 8.0, false, std::nullopt}); // paced, eight times real time
    ASSERT_TRUE(t.engine->create());
    ASSERT_TRUE(t.engine->open(vbr_));
    ASSERT_TRUE(t.engine->initialize(1000));
    t.engine->seek(30);
    ASSERT_TRUE(t.engine->play());
    EXPECT_FALSE(t.engine->play()); // already playing: nothing changes
    auto played = [&] {
        std::lock_guard lock(t.log->mutex);
        return t.log->frames;
    };
    while (played() < 2 * 16000)
        std::this_thread::sleep_for(5ms);
    // Playback goes on between these reads, so the position is held between a count taken before
    // it and one taken after. With 33000 frames both times, 33000 / 16000 = 2 and the position
    // must be 32; if the count passes 48000 in between, 33 is right as well.
    const std::uint64_t before = played() / 16000;
    const std::uint64_t position = t.engine->position();
    const std::uint64_t after = played() / 16000;
    EXPECT_GE(position, 30 + before);
    EXPECT_LE(position, 30 + after);

    t.engine->pause();
    EXPECT_TRUE(t.engine->isPaused());
    // Unpaused, 100 ms at eight times real time would add about 12800 frames, so the limit of 4000
    // tells a pause from playing on.
    const std::uint64_t paused = played();
    std::this_thread::sleep_for(100ms);
    EXPECT_LE(played(), paused + 16000 / 4); // at most the buffer in hand finishes
    t.engine->resume();
    EXPECT_FALSE(t.engine->isPaused());
    t.engine->stop();
    EXPECT_FALSE(t.engine->isPlaying());
    // stop also drops the seek offset: the position is 0, not 30.
    EXPECT_EQ(t.engine->position(), 0u);
}

TEST_F(WMp3Seeking, SeekClampsToTheSong) {
    auto t = makeEngine();
    ASSERT_TRUE(t.engine->create());
    ASSERT_TRUE(t.engine->open(cbr_));
    ASSERT_TRUE(t.engine->initialize(200));
    const std::uint64_t length = t.engine->length();
    EXPECT_NEAR(double(length), 40, 1);
    // Compared with the length the engine itself reports, since that may differ from 40 by a
    // second.
    t.engine->seek(10000);
    EXPECT_EQ(t.engine->position(), length);
    playToEnd(t); // nothing or next to nothing left: ends cleanly
    t.engine->seek(-5);
    EXPECT_EQ(t.engine->position(), 0u);
}

// Opening may fail, but only with kErrNoFrame. A hang shows as a failure through the 20-second
// limit in playToEnd.
TEST(WMp3, DamagedFilesOpenOrFailButNeverHang) {
    TempDir dir;
    const std::string good = encodeMp3(tone(44100, 2, 2, 440), {0, true, 0});
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    auto noise = [&](std::size_t n) {
        std::string s(n, '\0');
        for (auto& c : s)
            c = char(random());
        return s;
    };
    std::string damaged = good;
    // Starts at a quarter and steps by a fifth, which hits the file at about 25, 45, 65 and 85
    // percent. Eight bytes replace eight, so the frames behind keep their offsets. The count is
    // passed because the literal contains zero bytes.
    for (std::size_t at = good.size() / 4; at < good.size(); at += good.size() / 5)
        damaged.replace(at, 8, "\xFF\xFF\xFF\xFF\x00\x00\xFF\xFB", 8);
    std::string nonsenseToc = good;
    const std::size_t xing = nonsenseToc.find("Xing");
    // Without this check, npos + 8 would wrap round to 7 and the noise would land at the start of
    // the file.
    ASSERT_NE(xing, std::string::npos);
    // The 8 bytes skipped are the word Xing and its flags, so the header is still recognised; 108
    // = 4 + 4 + 100.
    nonsenseToc.replace(xing + 8, 108, noise(108)); // frames, bytes, table
    struct Case {
        const char* name;
        std::string bytes;
        double minSeconds; // sound that must come out when it opens
    };
    // Rows with the whole sound in them must give 1.5 of the 2 seconds, the cut or damaged ones
    // 0.5. A 0 asks only that playing ends.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), 0.5},
        {"truncated inside the first frame", good.substr(0, 300), 0},
        {"garbage before the first frame", noise(5000) + good, 1.5},
        {"damaged headers in the middle", damaged, 0.5},
        {"nonsense Xing values", nonsenseToc, 1.5}, // played from the start, unsought
        {"ID3v2 tag larger than the file", id3v2Tag(50, 1u << 27) + good, 1.5},
        {"noise only", noise(20000), 0},
    };
    const std::size_t threadsBefore = threadCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the file of the case before, whose engine is already gone because t lives
        // inside the loop.
        const std::string path = dir.write("bad.mp3", c.bytes);
        auto t = makeEngine();
        ASSERT_TRUE(t.engine->create());
        if (!t.engine->open(path)) {
            EXPECT_EQ(t.engine->lastError(), kErrNoFrame);
            continue;
        }
        ASSERT_TRUE(t.engine->initialize(1000));
        EXPECT_GE(double(playToEnd(t)), c.minSeconds * 44100);
        // Seeks forward and back after the sound has ended; what is checked is that each play
        // starts and ends again.
        for (std::int64_t second : {1, 0}) {
            t.engine->seek(second);
            playToEnd(t);
        }
    }
    EXPECT_EQ(threadCount(), threadsBefore);
}

TEST(WMp3, DestroyingWhilePlayingEndsEveryThread) {
    TempDir dir;
    const std::string path = writeForm(dir, kForms[0], 3);
    const std::size_t threadsBefore = threadCount();
    {
        auto t = makeEngine({true, 1.0, false, std::nullopt});
        ASSERT_TRUE(t.engine->create());
        ASSERT_TRUE(t.engine->open(path));
        ASSERT_TRUE(t.engine->initialize(1000));
        ASSERT_TRUE(t.engine->play());
        // Shows that playing adds a thread, without which the last comparison would prove nothing.
        EXPECT_GT(threadCount(), threadsBefore);
        // Paused, the sound cannot run out by itself, so the destructor has to end it.
        t.engine->pause();
    }
    EXPECT_EQ(threadCount(), threadsBefore);
}
