/*
 * Drives the recorder panel through its buttons, with a made-up audio input and a prompter that
 * collects messages in place of dialogs. Start writes the input to a raw .tmp file beside the
 * target, and Stop hands that file to an encoder on a worker thread, which makes the MP3. Tests
 * that look at the time between Stop and the finished MP3 put in HeldEncoder, which blocks on a
 * gate shared with the test. Input and encoder factory have to be set before the clicks that use
 * them.
 */
#include "audio/MP3Recorder.h"
#include "AudioGuiFixture.h"
#include "audio/MP3RecorderIds.h"

#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>

using namespace vokabrix::audio;
using namespace vokabrix::audio::test;
using vokabrix::test::waitFor;
namespace ids = vokabrix::audio::mp3recorder;

namespace {

class MP3RecorderTest : public AudioGuiTest {
protected:
    void SetUp() override {
        AudioGuiTest::SetUp();
        recorder = new MP3Recorder(frame, wxID_ANY);
    }
    MP3Recorder* recorder = nullptr;
};

// A 220 Hz sine, the same on every channel since the channel number is ignored. The peak of 1e9
// stays below the 32-bit limit of about 2.147e9, so the cast cannot overflow.
std::int32_t hum(std::uint64_t frame, int) {
    return std::int32_t(1e9 * std::sin(2 * M_PI * 220 * double(frame) / 44100));
}

} // namespace

TEST_F(MP3RecorderTest, ThreeButtonsStartAndStopEnabled) {
    const std::vector<std::pair<int, wxString>> expected = {
        {ids::kStart, "Start"}, {ids::kStop, "Stop"}, {ids::kPause, "Pause"}};
    EXPECT_EQ(controls(recorder), expected);
    EXPECT_TRUE(recorder->FindWindow(ids::kStart)->IsEnabled());
    EXPECT_TRUE(recorder->FindWindow(ids::kStop)->IsEnabled());
}

TEST_F(MP3RecorderTest, WithoutTargetStartDoesNothing) {
    click(recorder, ids::kStart);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(inputsMade, 0);
    click(recorder, ids::kStop); // nothing to stop
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(MP3RecorderTest, RecordsIntoTheTargetAndRemovesTheRawFile) {
    useInput({false, 22050, hum, std::nullopt, std::nullopt});
    const std::string target = dir.file("satz3.mp3");
    recorder->setFile(target);
    click(recorder, ids::kStart);
    click(recorder, ids::kStart); // one recording
    EXPECT_EQ(inputsMade, 1);
    ASSERT_TRUE(recorder->isRecording());
    EXPECT_TRUE(std::filesystem::exists(dir.file("satz3.tmp")));
    ASSERT_TRUE(waitFor([&] { return lastInput.load()->deliveredFrames() >= 22050; }));
    // Read before Stop, because the decoded MP3 is later compared with this exact number: frames
    // lost at the end, or encoder padding left in, would show as a difference.
    const std::uint64_t frames = lastInput.load()->deliveredFrames();
    click(recorder, ids::kStop);
    EXPECT_FALSE(recorder->isRecording());
    recorder->waitForEncoding();
    EXPECT_FALSE(recorder->isEncoding());
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("satz3.tmp")));
    EXPECT_EQ(referenceDecode(target).frames, frames);
}

TEST_F(MP3RecorderTest, FailuresAreReportedAndThePanelStaysUsable) {
    // The fourth value makes the input fail with this text, which has to reach the user unchanged.
    useInput({true, std::nullopt, nullptr,
              "RtApi::openStream: input device parameter value is invalid.", std::nullopt});
    recorder->setFile(dir.file("a.mp3"));
    click(recorder, ids::kStart);
    EXPECT_FALSE(recorder->isRecording());

    useInput({true, std::nullopt, nullptr, std::nullopt, std::nullopt});
    // This input works, but no folder fehlt has been made, so the raw file beside the target
    // cannot be created and recording must not begin.
    recorder->setFile(dir.file("fehlt/b.mp3"));
    click(recorder, ids::kStart);
    EXPECT_FALSE(recorder->isRecording());

    EXPECT_EQ(
        prompter.texts_of("error"),
        (std::vector<wxString>{
            "RtApi::openStream: input device parameter value is invalid.",
            wxString::FromUTF8("Temporäre Datei zum Aufnehmen konnte nicht geöffnet werden!")}));
    // The same panel and the input set last are used again, which shows that the two failures left
    // no state behind that blocks a recording.
    recorder->setFile(dir.file("c.mp3"));
    click(recorder, ids::kStart);
    EXPECT_TRUE(recorder->isRecording());
    click(recorder, ids::kStop);
    recorder->waitForEncoding();
    EXPECT_TRUE(std::filesystem::exists(dir.file("c.mp3")));
}

namespace {

// An encoder that waits for the test's word before it encodes, or fails.
class HeldEncoder : public Mp3Encoder {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false;
        bool fail = false;
    };
    explicit HeldEncoder(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
    EncodeResult encodeWav(const std::string& wav, const std::string& mp3) override {
        return LameEncoder().encodeWav(wav, mp3);
    }
    EncodeResult encodeRaw(const std::string& raw, const RawFormat& format,
                           const std::string& mp3) override {
        // The mutex guards open and fail. It stays locked while LAME runs below, so a test that
        // locks the gate then would wait for the encoding to end.
        std::unique_lock lock(gate_->mutex);
        // With the predicate, a gate opened before the worker arrives is passed without waiting.
        // The 30 seconds turn a gate that is never opened into a failed result instead of a hang.
        if (!gate_->cv.wait_for(lock, std::chrono::seconds(30), [&] { return gate_->open; }))
            return {false, "never released"};
        if (gate_->fail)
            return {false, "Kein Platz auf dem Datenträger"};
        return LameEncoder().encodeRaw(raw, format, mp3);
    }

private:
    std::shared_ptr<Gate> gate_;
};

} // namespace

TEST_F(MP3RecorderTest, EncodesOnAWorkerWhileTheWindowGoesOn) {
    auto gate = std::make_shared<HeldEncoder::Gate>();
    setMp3EncoderFactory([gate] { return std::make_unique<HeldEncoder>(gate); });
    useInput({false, 22050, hum, std::nullopt, std::nullopt});
    const std::string target = dir.file("satz4.mp3");
    recorder->setFile(target);
    click(recorder, ids::kStart);
    ASSERT_TRUE(waitFor([&] { return lastInput.load()->deliveredFrames() >= 22050; }));
    click(recorder, ids::kStop); // returns while the encoder is held
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(recorder->isEncoding());
    vokabrix::test::processEvents(); // the window handles its events meanwhile
    EXPECT_FALSE(std::filesystem::exists(target));
    {
        // open changes under the mutex so that the change cannot fall between the worker's test of
        // it and its going to sleep, where the notification would be lost.
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->cv.notify_all();
    // Finished encodings are reported on the window's own thread, too.
    ASSERT_TRUE(waitFor([&] { return !recorder->isEncoding(); }));
    recorder->waitForEncoding();
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(dir.file("satz4.tmp")));
    setMp3EncoderFactory(nullptr);
}

// Waiting for the encoding (the dictation does before the next sentence) keeps
// events going with the windows disabled: the encoder is released from such an
// event, so a wait that blocked them would end only when the encoder gives up.
TEST_F(MP3RecorderTest, WaitingForTheEncodingKeepsTheWindowsAlive) {
    auto gate = std::make_shared<HeldEncoder::Gate>();
    setMp3EncoderFactory([gate] { return std::make_unique<HeldEncoder>(gate); });
    useInput({false, 22050, hum, std::nullopt, std::nullopt});
    const std::string target = dir.file("satz6.mp3");
    recorder->setFile(target);
    click(recorder, ids::kStart);
    ASSERT_TRUE(waitFor([&] { return lastInput.load()->deliveredFrames() >= 22050; }));
    click(recorder, ids::kStop);
    bool ranDuringTheWait = false;
    bool windowsDisabled = false;
    // Queued now and run when events are next handled, which is inside waitForEncoding. The
    // captured locals are still alive then. If the event did not run during the wait, both flags
    // would still be false at the checks.
    recorder->CallAfter([&] {
        ranDuringTheWait = recorder->isEncoding();
        windowsDisabled = !frame->IsEnabled();
        {
            std::lock_guard lock(gate->mutex);
            gate->open = true;
        }
        gate->cv.notify_all();
    });
    recorder->waitForEncoding();
    EXPECT_TRUE(ranDuringTheWait);
    EXPECT_TRUE(windowsDisabled);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(recorder->isEncoding());
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(prompter.calls.empty());
    setMp3EncoderFactory(nullptr);
}

TEST_F(MP3RecorderTest, AFailedEncodingKeepsTheRecordingAndSaysWhere) {
    auto gate = std::make_shared<HeldEncoder::Gate>();
    // Open from the start, so the encoder fails at once. No lock is needed because no worker knows
    // the gate yet.
    gate->open = true;
    gate->fail = true;
    setMp3EncoderFactory([gate] { return std::make_unique<HeldEncoder>(gate); });
    useInput({false, 22050, hum, std::nullopt, std::nullopt});
    recorder->setFile(dir.file("satz5.mp3"));
    click(recorder, ids::kStart);
    ASSERT_TRUE(waitFor([&] { return lastInput.load()->deliveredFrames() >= 22050; }));
    click(recorder, ids::kStop);
    recorder->waitForEncoding();
    const std::string raw = dir.file("satz5.tmp");
    EXPECT_TRUE(std::filesystem::exists(raw));
    // 22050 frames at 8 bytes each are 176400 bytes. More may have arrived before Stop, hence a
    // lower bound.
    EXPECT_GE(std::filesystem::file_size(raw), 22050u * 8);
    EXPECT_EQ(prompter.texts_of("error"),
              (std::vector<wxString>{wxString::FromUTF8(
                  "Die Aufnahme konnte nicht in MP3 umgewandelt werden:\n"
                  "Kein Platz auf dem Datenträger\n\nDie Aufnahme ist erhalten in:\n" +
                  raw)}));
    setMp3EncoderFactory(nullptr);
}
