// MP3 files made by outside encoders (scripts/install-deps.sh installs them):
// each opens with its true length and seeks to the second asked for, whatever
// tags it carries; files that hold no chain of MP3 frames are refused.

#include "AudioFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vokabrix::audio;
using namespace vokabrix::audio::test;

namespace {

constexpr int kRate = 32000;
constexpr int kSeconds = 65;

class EncoderFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        audio_ = new PcmAudio(secondsTone(kRate, 1, kSeconds));
    }
    static void TearDownTestSuite() {
        delete audio_;
        delete dir_;
    }
    static TempDir* dir_;
    static PcmAudio* audio_;
};
TempDir* EncoderFiles::dir_ = nullptr;
PcmAudio* EncoderFiles::audio_ = nullptr;

// The tone frequency heard at the start of what the engine plays after seek.
double frequencyAfterSeek(const std::string& path, std::int64_t second) {
    auto t = makeEngine();
    if (!t.engine->create() || !t.engine->open(path) || !t.engine->initialize(1000))
        return 0;
    t.engine->seek(second);
    if (!t.engine->play() || !t.engine->waitUntilStopped(std::chrono::seconds(60)))
        return 0;
    const auto samples = samples16(t.log->audio);
    // Past the silence of the decoder's start-up.
    std::size_t start = 0;
    while (start < samples.size() && std::abs(samples[start]) < 1000)
        ++start;
    return zeroCrossingFrequency(samples, 1, kRate, start + 1000, 4000);
}

} // namespace

TEST_F(EncoderFiles, OpenWithTheirLengthAndSeekToTheSecond) {
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        bool xingFrames; // a Xing frame count must be found
    };
    const Case cases[] = {
        {"lame CBR", {"lame", "--quiet", "-b", "64", "{in}", "{out}"}, false},
        {"lame VBR", {"lame", "--quiet", "-V", "4", "{in}", "{out}"}, true},
        // The Xing tag stands right behind the side information, not behind
        // the CRC bytes.
        {"lame VBR with CRC", {"lame", "--quiet", "-p", "-V", "4", "{in}", "{out}"}, true},
        // No Xing header: the first frame's size says nothing of the length.
        {"lame VBR without Xing", {"lame", "--quiet", "-t", "-V", "4", "{in}", "{out}"}, false},
        {"ffmpeg VBR without Xing",
         {"ffmpeg", "-loglevel", "error", "-y", "-i", "{in}", "-c:a", "libmp3lame", "-q:a", "4",
          "-write_xing", "0", "{out}"},
         false},
        {"twolame Layer II", {"twolame", "--quiet", "-b", "64", "{in}", "{out}"}, false},
        {"sox", {"sox", "{in}", "-C", "64", "{out}"}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            makeWithTool(*dir_, "f" + std::to_string(n++) + ".mp3", *audio_, c.argv);
        auto t = makeEngine();
        ASSERT_TRUE(t.engine->create());
        ASSERT_TRUE(t.engine->open(path)) << t.engine->lastError();
        EXPECT_EQ(t.engine->length(), std::uint64_t(kSeconds));
        const auto xing = t.engine->stream()->xing;
        EXPECT_EQ(xing && xing->frames, c.xingFrames);
        for (std::int64_t second : {20, 50})
            EXPECT_NEAR(frequencyAfterSeek(path, second), secondsToneFrequency(int(second)), 10.0)
                << "seek(" << second << ")";
    }
}

TEST_F(EncoderFiles, FilesWithoutAChainOfMp3FramesAreRefused) {
    const PcmAudio shortTone = tone(kRate, 1, 3.0, 440);
    struct Case {
        const char* name;
        std::vector<std::string> argv;
    };
    const Case cases[] = {
        // Bitrate index 0: the frame length is not in the header.
        {"free format", {"lame", "--quiet", "--freeformat", "-b", "160", "{in}", "{out}"}},
        {"AAC renamed .mp3",
         {"ffmpeg", "-loglevel", "error", "-y", "-i", "{in}", "-c:a", "aac", "-f", "adts",
          "{out}"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            makeWithTool(*dir_, "r" + std::to_string(n++) + ".mp3", shortTone, c.argv);
        auto t = makeEngine();
        ASSERT_TRUE(t.engine->create());
        EXPECT_FALSE(t.engine->open(path));
        EXPECT_EQ(t.engine->lastError(), kErrNoFrame);
    }
}
