#include "audio/MP3Recorder.h"
#include "AudioGuiFixture.h"
#include "audio/MP3RecorderIds.h"

#include <cmath>
#include <filesystem>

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
    const std::uint64_t frames = lastInput.load()->deliveredFrames();
    click(recorder, ids::kStop);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("satz3.tmp")));
    EXPECT_EQ(referenceDecode(target).frames, frames);
}

TEST_F(MP3RecorderTest, FailuresAreReportedAndThePanelStaysUsable) {
    useInput({true, std::nullopt, nullptr,
              "RtApi::openStream: input device parameter value is invalid.", std::nullopt});
    recorder->setFile(dir.file("a.mp3"));
    click(recorder, ids::kStart);
    EXPECT_FALSE(recorder->isRecording());

    useInput({true, std::nullopt, nullptr, std::nullopt, std::nullopt});
    recorder->setFile(dir.file("fehlt/b.mp3"));
    click(recorder, ids::kStart);
    EXPECT_FALSE(recorder->isRecording());

    EXPECT_EQ(
        prompter.texts_of("error"),
        (std::vector<wxString>{
            "RtApi::openStream: input device parameter value is invalid.",
            wxString::FromUTF8("Temporäre Datei zum Aufnehmen konnte nicht geöffnet werden!")}));
    recorder->setFile(dir.file("c.mp3"));
    click(recorder, ids::kStart);
    EXPECT_TRUE(recorder->isRecording());
    click(recorder, ids::kStop);
    EXPECT_TRUE(std::filesystem::exists(dir.file("c.mp3")));
}
