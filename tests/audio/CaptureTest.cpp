/*
 * Records from an in-memory input into raw and WAV files, then encodes the results to MP3 and
 * decodes them again to compare lengths. CaptureUnderTest hands SoundCapture a factory and keeps a
 * pointer to the input it made, so a test can wait until enough frames were delivered before it
 * stops. File sizes and frame counts are read only after stop(). Other tests cover starts that
 * must fail, symbolic links at the target and input the encoder cannot read.
 */
#include "AudioFixtures.h"
#include "audio/MemoryWaveIn.h"
#include "audio/Mp3Encoder.h"
#include "audio/SoundCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace vokabrix::audio;
using namespace vokabrix::audio::test;
using namespace std::chrono_literals;

namespace {

// Bytes per second at 44100 frames, two channels and four bytes a sample: 352800.
constexpr std::uint64_t kOneSecondBytes = 44100 * 2 * 4;
// One buffer of 512 such frames, 4096 bytes: the most a recording may run past the length asked
// for.
constexpr std::uint64_t kOneBufferBytes = 512 * 2 * 4;

// A capture whose input is in memory; input() is the one it made last.
struct CaptureUnderTest {
    // The factory stores into this very object, so a CaptureUnderTest must stay where it was
    // built.
    explicit CaptureUnderTest(MemoryWaveIn::Options options)
        : capture([this, options] {
              auto in = std::make_unique<MemoryWaveIn>(options);
              input = in.get();
              return in;
          }) {}
    // Declared before capture so that it is set to null before the capture is built with a factory
    // that writes to it. The capture owns the input; this pointer only looks at it.
    MemoryWaveIn* input = nullptr;
    SoundCapture capture;
};

// Polls until the input has delivered the frames. The ten-second limit turns a stuck input into a
// failed assertion instead of a hanging test.
bool waitForFrames(const MemoryWaveIn& in, std::uint64_t frames) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (in.deliveredFrames() < frames) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A 440 Hz sine at 0.4 of full 32-bit scale. The channel is ignored, so left and right are equal,
// and a test can compute the expected sample for any frame.
std::int32_t sine440(std::uint64_t frame, int) {
    return std::int32_t(0.4 * 2147483647.0 * std::sin(2 * M_PI * 440 * double(frame) / 44100));
}

} // namespace

// Only an extension in the last path component is replaced: in "a.b/satz" the dot belongs to the
// folder, so ".tmp" is appended instead.
TEST(SoundCapture, RawPathLiesBesideTheTarget) {
    EXPECT_EQ(rawPathFor("/x/satz3.mp3"), "/x/satz3.tmp");
    EXPECT_EQ(rawPathFor("klaenge/diktat20/sound0.mp3"), "klaenge/diktat20/sound0.tmp");
    EXPECT_EQ(rawPathFor("satz"), "satz.tmp");
    EXPECT_EQ(rawPathFor("a.b/satz"), "a.b/satz.tmp");
}

TEST(SoundCapture, OneSecondGivesTheRawBytesAndAnMp3OfOneSecond) {
    TempDir dir;
    CaptureUnderTest t({true, 44100, sine440, std::nullopt, std::nullopt});
    const std::string raw = dir.file("satz3.tmp");
    ASSERT_TRUE(t.capture.start(raw, CaptureFileKind::Raw).ok);
    EXPECT_TRUE(t.capture.isRecording());
    EXPECT_TRUE(t.capture.start(raw, CaptureFileKind::Raw).ok); // a second start changes nothing
    // Stopping earlier could leave less than a second in the file and break the lower bound below.
    ASSERT_TRUE(waitForFrames(*t.input, 44100));
    ASSERT_TRUE(t.capture.stop().ok);
    EXPECT_FALSE(t.capture.isRecording());

    const std::uint64_t size = std::filesystem::file_size(raw);
    // A second is no whole number of buffers: 44100 / 512 is about 86.1. With 87 full buffers the
    // file would hold 44544 frames, or 356352 bytes, between the bounds of 352800 and 356896.
    EXPECT_GE(size, kOneSecondBytes);
    EXPECT_LE(size, kOneSecondBytes + kOneBufferBytes);
    EXPECT_EQ(size, t.capture.bytesWritten());

    const std::string mp3 = dir.file("satz3.mp3");
    const EncodeResult encoded = LameEncoder().encodeRaw(raw, RawFormat{}, mp3);
    ASSERT_TRUE(encoded.ok) << encoded.error;
    const Decoded decoded = referenceDecode(mp3);
    EXPECT_EQ(decoded.rate, 44100);
    EXPECT_EQ(decoded.channels, 2);
    EXPECT_EQ(decoded.frames, size / 8); // the LAME tag gives the exact length
    WMp3 engine;
    ASSERT_TRUE(engine.create());
    ASSERT_TRUE(engine.open(mp3));
    // Length is in whole seconds, so the part of a buffer beyond the first second does not count.
    EXPECT_EQ(engine.length(), 1u);
}

// A recording never goes through a symbolic link at its path: the file it
// names stays as it was, raw or WAV.
TEST(SoundCapture, NeverRecordsThroughALink) {
    TempDir dir;
    const std::string victim = dir.file("opfer.txt");
    for (const CaptureFileKind kind : {CaptureFileKind::Raw, CaptureFileKind::Wav}) {
        std::ofstream(victim, std::ios::binary) << "bleibt";
        // Each kind gets its own name because the link of the first round is still there, and
        // create_symlink throws when the path exists.
        const std::string path = dir.file(kind == CaptureFileKind::Raw ? "satz.tmp" : "satz.wav");
        std::filesystem::create_symlink(victim, path);
        CaptureUnderTest t({true, 44100, sine440, std::nullopt, std::nullopt});
        const CaptureResult started = t.capture.start(path, kind);
        EXPECT_FALSE(started.ok);
        EXPECT_TRUE(started.fileFailed);
        EXPECT_FALSE(t.capture.isRecording());
        // The link must be neither replaced nor followed: it is still a link, and its target was
        // not even truncated.
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        std::ifstream in(victim, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "bleibt");
    }
}

TEST(SoundCapture, FailuresLeaveNoRecording) {
    TempDir dir;
    struct Case {
        const char* name;
        MemoryWaveIn::Options options;
        std::string path;
        bool fileFailed;
        std::string deviceError;
    };
    // The fourth option makes opening the device fail, the fifth makes starting it fail. The last
    // case keeps the default options and fails on the folder "fehlt", which does not exist. The
    // result must tell the two kinds apart: fileFailed for the file, the device's own message
    // otherwise.
    const Case cases[] = {
        {"no input device",
         {true, {}, {}, "RtApi::openStream: input device parameter value is invalid.", {}},
         dir.file("a.tmp"),
         false,
         "RtApi::openStream: input device parameter value is invalid."},
        {"stream does not start",
         {true, {}, {}, {}, "RtApiPulse::startStream: failed"},
         dir.file("b.tmp"),
         false,
         "RtApiPulse::startStream: failed"},
        {"file cannot be opened", {}, dir.file("fehlt/c.tmp"), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureUnderTest t(c.options);
        const CaptureResult r = t.capture.start(c.path, CaptureFileKind::Raw);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.fileFailed, c.fileFailed);
        EXPECT_EQ(r.deviceError, c.deviceError);
        EXPECT_FALSE(t.capture.isRecording());
        EXPECT_TRUE(t.capture.stop().ok); // nothing to stop
    }
}

TEST(SoundCapture, WavRecordingEncodesToMp3) {
    TempDir dir;
    CaptureUnderTest t({false, 22050, sine440, std::nullopt, std::nullopt});
    const std::string wav = dir.file("snd");
    ASSERT_TRUE(t.capture.start(wav, CaptureFileKind::Wav).ok);
    ASSERT_TRUE(waitForFrames(*t.input, 22050));
    // Read before stop(), while the capture surely still has its input.
    const std::uint64_t delivered = t.input->deliveredFrames(); // unpaced: it has stopped
    ASSERT_TRUE(t.capture.stop().ok);

    PcmAudio audio;
    std::string error;
    ASSERT_TRUE(readWavFile(wav, audio, error)) << error;
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.frames(), delivered);
    // Samples are interleaved, so index 2 * 100 is the left sample of frame 100. Equality shows
    // that the 32-bit values pass through the WAV file unscaled.
    EXPECT_EQ(audio.samples[2 * 100], sine440(100, 0));

    const std::string mp3 = dir.file("snd.mp3");
    ASSERT_TRUE(LameEncoder().encodeWav(wav, mp3).ok);
    EXPECT_EQ(referenceDecode(mp3).frames, audio.frames());
}

TEST(Mp3Encoder, ReportsUnreadableInput) {
    TempDir dir;
    // Starts like a WAV file, but the form type at byte 8 is "MP3!" where "WAVE" belongs.
    const EncodeResult notWav =
        LameEncoder().encodeWav(dir.write("x.wav", "RIFF....MP3!"), dir.file("x.mp3"));
    EXPECT_FALSE(notWav.ok);
    EXPECT_NE(notWav.error.find(kErrNotWav), std::string::npos);
    const EncodeResult missing =
        LameEncoder().encodeRaw(dir.file("fehlt.tmp"), RawFormat{}, dir.file("x.mp3"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("fehlt.tmp"), std::string::npos);
    // Both failed calls aimed at the same target, so one check shows that neither left an output
    // file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.mp3")));
}
