// Plays a tone through the engine's RtAudio output and records it back through
// the capture's RtAudio input. Needs a sound server whose default source hears
// the default sink (scripts/start-sound-server.sh sets up such a null sink);
// skips when there is none.

#include "AudioFixtures.h"
#include "audio/RtAudioWaveOut.h"
#include "audio/SoundCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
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
