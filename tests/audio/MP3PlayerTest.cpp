/*
 * Drives an MP3Player panel by simulated clicks and direct calls, and checks after each step that
 * the buttons, the panel's state and its engine agree. A test sets a file first and then plays it;
 * the sound goes to the fixture's in-memory output, whose log shows how often playback really
 * opened a device. Error messages are read from the scripted prompter. The last tests build panels
 * of their own, to see one without a decoder and one deleted during playback.
 */
#include "audio/MP3Player.h"
#include "AudioGuiFixture.h"
#include "audio/MP3PlayerIds.h"

using namespace vokabrix::audio;
using namespace vokabrix::audio::test;
using vokabrix::test::waitFor;
namespace ids = vokabrix::audio::mp3player;

namespace {

class MP3PlayerTest : public AudioGuiTest {
protected:
    void SetUp() override {
        // The base class comes first: it creates the frame that is the panel's parent and sets the
        // factories.
        AudioGuiTest::SetUp();
        player = new MP3Player(frame, 10105);
    }
    // Low-rate mono, so that a 44100 Hz stereo file played later is plainly a change of format.
    std::string song(double seconds, const char* name = "lied.mp3") {
        return dir.write(name, encodeMp3(tone(22050, 1, seconds, 440), {32, false, 0}));
    }
    // The order here, Pause, Play, Stop, back, forward, is the order of the three state tables
    // below; change them together.
    std::vector<bool> enabled() {
        std::vector<bool> out;
        for (int id : {ids::kPause, ids::kPlay, ids::kStop, ids::kBack, ids::kForward})
            out.push_back(player->FindWindow(id)->IsEnabled());
        return out;
    }

    // Owned by the frame as its child window, so the fixture deletes nothing itself.
    MP3Player* player = nullptr;
};

const std::vector<bool> kStopped = {false, true, false, false, false};
const std::vector<bool> kPlaying = {true, false, true, true, true};
// Pause stays enabled because a second click on it resumes. Play and Stop are both disabled, so a
// paused song can only be resumed or skipped through.
const std::vector<bool> kPaused = {true, false, false, true, true};

} // namespace

TEST_F(MP3PlayerTest, FiveButtonsInARow) {
    const std::vector<std::pair<int, wxString>> expected = {{ids::kPause, "Pause"},
                                                            {ids::kPlay, "Play"},
                                                            {ids::kStop, "Stop"},
                                                            {ids::kBack, "<<<"},
                                                            {ids::kForward, ">>>"}};
    EXPECT_EQ(controls(player), expected);
    EXPECT_EQ(enabled(), kStopped);
    EXPECT_TRUE(player->isAvailable());
}

TEST_F(MP3PlayerTest, PlayWithoutAFileDoesNothing) {
    click(player, ids::kPlay);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(prompter.calls.empty());
    // No output is opened when there is no file, and the user sees no message either.
    EXPECT_EQ(opens(), 0u);
}

TEST_F(MP3PlayerTest, ButtonsFollowPlayPauseAndStop) {
    player->setFile(song(20));
    click(player, ids::kPlay);
    ASSERT_TRUE(player->isPlaying());
    EXPECT_EQ(enabled(), kPlaying);
    click(player, ids::kPlay); // disabled: playback starts once
    player->play();            // and the card view's call changes nothing either
    EXPECT_EQ(opens(), 1u);

    click(player, ids::kPause);
    EXPECT_TRUE(player->isPaused());
    EXPECT_TRUE(player->engine()->isPaused());
    EXPECT_EQ(enabled(), kPaused);
    click(player, ids::kStop); // disabled while paused
    // A paused panel still counts as playing; only stopping or the end of the file clears
    // isPlaying().
    EXPECT_TRUE(player->isPlaying());
    click(player, ids::kPause);
    EXPECT_FALSE(player->isPaused());
    EXPECT_EQ(enabled(), kPlaying);

    click(player, ids::kStop);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->engine()->isPlaying());
    EXPECT_EQ(enabled(), kStopped);
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(MP3PlayerTest, SkipButtonsSeekFiveSeconds) {
    player->setFile(song(20));
    player->play();
    click(player, ids::kBack); // within the first five seconds: to 0
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->engine()->position(), 0u);
    click(player, ids::kForward);
    click(player, ids::kForward);
    // From 0 two skips lead to 0 + 5 + 5 = 10. The test asks for at least that, since playback
    // runs on between the clicks.
    EXPECT_GE(player->engine()->position(), 10u);
    EXPECT_TRUE(player->engine()->isPlaying());
    EXPECT_EQ(enabled(), kPlaying);
}

TEST_F(MP3PlayerTest, NoticesTheEndOfTheFile) {
    useOutput({false, 1.0, false, std::nullopt});
    player->setFile(song(1));
    player->play();
    // Nobody clicks here: the panel has to notice by itself that the song is over and put its
    // buttons back.
    ASSERT_TRUE(waitFor([&] { return !player->isPlaying(); }));
    EXPECT_EQ(enabled(), kStopped);
    player->play(); // the same file again
    ASSERT_TRUE(waitFor([&] { return !player->isPlaying(); }));
    // Each playback opens the output anew, so two runs of one file make two entries in the log.
    EXPECT_EQ(opens(), 2u);
}

TEST_F(MP3PlayerTest, FileThatCannotBeOpenedIsReportedAndTheNextOnePlays) {
    player->setFile(dir.file("fehlt.mp3"));
    player->play();
    EXPECT_FALSE(player->isPlaying());
    // The failed play() gives exactly one message and leaves the panel usable, as the next file
    // shows.
    EXPECT_EQ(prompter.texts_of("error"),
              std::vector<wxString>{"Can't open file\r\n\r\nPress key to exit"});
    player->setFile(song(20));
    player->play();
    EXPECT_TRUE(player->isPlaying());
    // A later file with another rate plays in its own format.
    player->stopPlayback();
    player->setFile(dir.write("b.mp3", encodeMp3(tone(44100, 2, 2, 440))));
    player->play();
    EXPECT_TRUE(player->isPlaying());
    // back() is the latest opening, the one for b.mp3; the earlier song was 22050 Hz mono.
    EXPECT_EQ(outputLog->opened.back().sampleRate, 44100);
    EXPECT_EQ(outputLog->opened.back().channels, 2);
}

TEST_F(MP3PlayerTest, MissingOutputIsReportedOnceAndLeavesPlayEnabled) {
    useOutput({false, 1.0, true, "RtApi::openStream: output device parameter value is invalid."});
    player->setFile(song(2));
    player->play();
    // The second attempt fails like the first, but the list below must still hold a single
    // message.
    player->play();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(enabled(), kStopped);
    EXPECT_EQ(prompter.texts_of("error"),
              std::vector<wxString>{"Can't initialize output\r\n\r\nPress key to exit"});
}

TEST_F(MP3PlayerTest, WithoutDecoderThePanelPlaysNothing) {
    // The fixture's own panel was built in SetUp, before this factory was set, so the test needs a
    // new one. Its message is there as soon as it is constructed, before any file is set.
    setMp3DecoderFactory([] { return std::unique_ptr<Mp3Decoder>(); });
    auto* lame = new MP3Player(frame, wxID_ANY);
    EXPECT_FALSE(lame->isAvailable());
    EXPECT_EQ(
        prompter.texts_of("error"),
        std::vector<wxString>{"Can't load mpglib.dll and get interface\r\n\r\nPress key to exit"});
    lame->setFile(song(2));
    lame->play();
    EXPECT_FALSE(lame->isPlaying());
}

TEST_F(MP3PlayerTest, DestroyingThePanelWhilePlayingEndsItsThreads) {
    // Counted while the fixture's panel already exists, so whatever threads that one has are in
    // the baseline.
    const std::size_t before = threadCount();
    auto* second = new MP3Player(frame, wxID_ANY);
    second->setFile(song(20, "zwei.mp3"));
    second->play();
    ASSERT_TRUE(second->isPlaying());
    // Deleted directly, not through Destroy, so the destructor has finished before the threads are
    // counted. The twenty-second song is still playing at that moment.
    delete second;
    // Threads of the toolkit may end meanwhile; the panel must leave none.
    EXPECT_LE(threadCount(), before);
}
