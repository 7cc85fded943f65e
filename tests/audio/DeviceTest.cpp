// Plays a tone through the engine's RtAudio output and records it back through
// the capture's RtAudio input. Needs a sound server whose default source hears
// the default sink (scripts/start-sound-server.sh sets up such a null sink);
// skips when there is none. GUI tests never use these devices.

#include "AudioFixtures.h"
#include "audio/RtAudioWaveOut.h"
#include "audio/SoundCapture.h"
#include "audio/WavPlayback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

using namespace vokabrix::audio;
using namespace vokabrix::audio::test;
using namespace std::chrono_literals;

TEST(SoundDevice, ToneThroughTheOutputComesBackThroughTheInput) {
    {
        RtAudioWaveOut probe;
        if (!probe.open(WaveFormat{44100, 2}, [] {}))
            GTEST_SKIP() << "no sound output: " << probe.lastError();
        probe.close();
    }
    TempDir dir;
    const double hz = 1000;
    const std::string mp3 = dir.write("ton.mp3", encodeMp3(tone(44100, 2, 2.0, hz, 0.6)));
    const std::string raw = dir.file("ton.tmp");

    SoundCapture capture;
    const CaptureResult started = capture.start(raw, CaptureFileKind::Raw);
    if (!started.ok)
        GTEST_SKIP() << "no sound input: " << started.deviceError;

    WMp3 engine;
    ASSERT_TRUE(engine.create());
    ASSERT_TRUE(engine.open(mp3));
    ASSERT_TRUE(engine.initialize(1000));
    ASSERT_TRUE(engine.play()) << engine.lastError();
    EXPECT_TRUE(engine.waitUntilStopped(20s));
    // Let the input hand over what the server still holds.
    const auto until = std::chrono::steady_clock::now() + 500ms;
    while (std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(capture.stop().ok);

    std::ifstream in(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 44100u * 8 / 2) << "less than half a second was captured";
    std::vector<double> left(bytes.size() / 8);
    for (std::size_t i = 0; i < left.size(); ++i) {
        std::int32_t s;
        std::memcpy(&s, bytes.data() + i * 8, 4);
        left[i] = s / 2147483648.0;
    }
    const double wanted = toneStrength(left, 44100, hz);
    const double other = toneStrength(left, 44100, 1370);
    EXPECT_GT(wanted, 0.02) << "the tone did not come back";
    EXPECT_GT(wanted, 20 * other);
}

namespace {

// Seconds of a tone of the given level in a raw capture (32-bit stereo), from
// the energy of channel 0: pauses that the server inserts when it runs short
// add nothing, a cut end is missing.
double toneSeconds(const std::string& bytes, double level) {
    const std::size_t frames = bytes.size() / 8;
    double energy = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        std::int32_t s;
        std::memcpy(&s, bytes.data() + i * 8, 4);
        const double x = s / 2147483648.0;
        energy += x * x;
    }
    return energy / (level * level / 2) / 44100.0;
}

} // namespace

// The tone stops abruptly at the end of the data; what the sound server still
// holds then must be heard, not thrown away.
TEST(SoundDevice, AnAbruptlyEndingToneIsHeardToItsEnd) {
    {
        RtAudioWaveOut probe;
        if (!probe.open(WaveFormat{44100, 2}, [] {}))
            GTEST_SKIP() << "no sound output: " << probe.lastError();
        probe.close();
    }
    TempDir dir;
    const PcmAudio wav = tone(44100, 2, 0.5, 1000, 0.6);
    const std::string mp3 = dir.write("ton.mp3", encodeMp3(wav));
    // The MP3's tone as the decoder gives it, measured as the capture is.
    double mp3Seconds = 0;
    {
        auto t = makeEngine();
        ASSERT_TRUE(t.engine->create() && t.engine->open(mp3) && t.engine->initialize(1000));
        ASSERT_TRUE(t.engine->play());
        ASSERT_TRUE(t.engine->waitUntilStopped(20s));
        const auto s = samples16(t.log->audio);
        std::string asRaw(s.size() / 2 * 8, '\0');
        for (std::size_t i = 0; i < s.size() / 2; ++i) {
            const std::int32_t v = std::int32_t(s[2 * i]) << 16;
            std::memcpy(asRaw.data() + i * 8, &v, 4);
        }
        mp3Seconds = toneSeconds(asRaw, 0.6);
        ASSERT_NEAR(mp3Seconds, 0.5, 0.07); // the encoder takes some energy
    }

    struct Case {
        const char* name;
        std::function<bool()> playToEnd;
        double seconds;
    };
    const Case cases[] = {
        {"WAV",
         [&] {
             WavPlayer player;
             return player.play(wav) && player.waitUntilDone(20s);
         },
         0.5},
        {"MP3",
         [&] {
             WMp3 engine;
             return engine.create() && engine.open(mp3) && engine.initialize(1000) &&
                    engine.play() && engine.waitUntilStopped(20s);
         },
         mp3Seconds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string raw = dir.file("ton.tmp");
        SoundCapture capture;
        const CaptureResult started = capture.start(raw, CaptureFileKind::Raw);
        if (!started.ok)
            GTEST_SKIP() << "no sound input: " << started.deviceError;
        // The input may miss its first moments: the tone starts once it runs.
        auto waitForInput = [&](std::uint64_t bytes) {
            const auto until = std::chrono::steady_clock::now() + 10s;
            while (capture.bytesWritten() < bytes && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(10ms);
        };
        waitForInput(44100 * 8 / 4);
        ASSERT_TRUE(c.playToEnd());
        // Half a second more than was captured when playback ended holds the
        // tone's end.
        waitForInput(capture.bytesWritten() + 44100 * 8 / 2);
        ASSERT_TRUE(capture.stop().ok);
        std::ifstream in(raw, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Pacing through the sound server is irregular; cutting the end loses
        // 25 ms or more.
        EXPECT_NEAR(toneSeconds(bytes, 0.6), c.seconds, 0.015);
    }
}
