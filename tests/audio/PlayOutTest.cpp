// A device takes a buffer before it is heard: the end of a sound must be let
// play out (drain), not cut off (close). The fake device below holds back the
// last stretch of what it took, as a sound server does, and plays it only on
// drain; reset and close drop it.

#include "AudioFixtures.h"
#include "audio/WavPlayback.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace vokabrix::audio;
using namespace vokabrix::audio::test;
using namespace std::chrono_literals;

namespace {

struct Heard {
    std::mutex mutex;
    std::uint64_t frames = 0;
};

class LatentWaveOut : public WWaveOut {
public:
    LatentWaveOut(std::shared_ptr<Heard> heard, std::uint64_t latencyFrames)
        : heard_(std::move(heard)), latency_(latencyFrames) {}

    bool open(const WaveFormat& format, DoneCallback onDone) override {
        format_ = format;
        onDone_ = std::move(onDone);
        open_ = true;
        return true;
    }
    bool queue(WaveBuffer& buffer) override {
        {
            std::lock_guard lock(heard_->mutex);
            held_ += buffer.filled / std::size_t(format_.bytesPerFrame());
            if (held_ > latency_) {
                heard_->frames += held_ - latency_;
                held_ = latency_;
            }
            buffer.done = true; // taken by the device, not yet heard
        }
        onDone_();
        return true;
    }
    void pause() override {}
    void restart() override {}
    void reset() override { drop(); }
    void drain() override {
        std::lock_guard lock(heard_->mutex);
        heard_->frames += held_;
        held_ = 0;
    }
    std::uint64_t playedFrames() const override { return 0; }
    void close() override {
        drop();
        open_ = false;
    }
    bool isOpen() const override { return open_; }
    std::string lastError() const override { return {}; }

private:
    void drop() {
        std::lock_guard lock(heard_->mutex);
        held_ = 0;
    }
    std::shared_ptr<Heard> heard_;
    std::uint64_t latency_;
    std::uint64_t held_ = 0;
    WaveFormat format_;
    DoneCallback onDone_;
    bool open_ = false;
};

constexpr std::uint64_t kLatency = 44100 * 70 / 1000; // 70 ms

WaveOutFactory latentOutputs(std::shared_ptr<Heard> heard) {
    return [heard] { return std::make_unique<LatentWaveOut>(heard, kLatency); };
}

} // namespace

TEST(PlayOut, TheEngineLetsTheLastMomentOfAnMp3PlayOut) {
    TempDir dir;
    const std::string path = dir.write("ton.mp3", encodeMp3(tone(44100, 2, 1.0, 440)));
    const std::uint64_t all = referenceDecode(path).frames;
    ASSERT_GT(all, 40000u);
    auto heard = std::make_shared<Heard>();
    WMp3 engine(makeMp3Decoder, latentOutputs(heard));
    ASSERT_TRUE(engine.create());
    ASSERT_TRUE(engine.open(path));
    ASSERT_TRUE(engine.initialize(1000));
    ASSERT_TRUE(engine.play());
    ASSERT_TRUE(engine.waitUntilStopped(20s));
    std::lock_guard lock(heard->mutex);
    EXPECT_EQ(heard->frames, all);
}

TEST(PlayOut, WavPlaybackLetsItsLastMomentPlayOut) {
    auto heard = std::make_shared<Heard>();
    WavPlayer player(latentOutputs(heard));
    ASSERT_TRUE(player.play(tone(44100, 2, 1.0, 440)));
    ASSERT_TRUE(player.waitUntilDone(20s));
    std::lock_guard lock(heard->mutex);
    EXPECT_EQ(heard->frames, 44100u);
}

TEST(PlayOut, StopStillCutsAtOnce) {
    TempDir dir;
    const std::string path = dir.write("ton.mp3", encodeMp3(tone(44100, 2, 3.0, 440)));
    // A paced in-memory device, stopped in the middle: nothing is played out.
    auto t = makeEngine({true, 1.0, false, std::nullopt});
    ASSERT_TRUE(t.engine->create());
    ASSERT_TRUE(t.engine->open(path));
    ASSERT_TRUE(t.engine->initialize(1000));
    ASSERT_TRUE(t.engine->play());
    t.engine->stop();
    EXPECT_FALSE(t.engine->isPlaying());
    std::lock_guard lock(t.log->mutex);
    EXPECT_LT(t.log->frames, 44100u * 2);
}
