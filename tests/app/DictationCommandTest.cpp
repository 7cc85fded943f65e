// "Diktat erstellen": a whole run of the wizard with the in-memory sound input.

#include "GapCardFixture.h"

#include "audio/AudioFixtures.h"
#include "audio/MP3Recorder.h"
#include "audio/MP3RecorderIds.h"
#include "audio/MemoryWaveIn.h"
#include "dictation/DiktatWizard.h"
#include "dictation/DiktatWizardIds.h"
#include "display/CardSound.h"
#include "display/karteanschauen_neu.h"

#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <cmath>

namespace vokabrix::test {
namespace {

using dictation::DiktatWizard;
namespace ids = dictation::ids;
// The id of the window command that opens the wizard; the tests start each dictation with it
// through runCommand().
constexpr int kDictation = 10111;

// 18 characters; the only separator ". " at position 5.
const char* const kText = "Hallo. Guten Tag!x";

// The card view's player, recording what it is asked to play.
class RecordingSound : public display::CardSound {
public:
    // Puts itself in as the program's card sound for as long as it lives. As a member of the
    // fixture it is constructed before SetUp() runs.
    RecordingSound() { display::setCardSound(this); }
    ~RecordingSound() override { display::setCardSound(nullptr); }
    std::unique_ptr<display::CardSoundPlayer> createPlayer(wxWindow* parent, int id,
                                                           long style) override {
        // Writes file names and "play" into one list, so the order of the calls can be read from
        // it. The list belongs to the RecordingSound, which therefore has to outlive its players.
        // The panel is a child of the given parent, which destroys it; the player just points to
        // it.
        struct Player : display::CardSoundPlayer {
            Player(wxWindow* parent, int id, long style, std::vector<std::string>& log)
                : panel(new wxPanel(parent, id, wxDefaultPosition, wxSize(50, 20), style)),
                  log(log) {}
            wxWindow* window() override { return panel; }
            void stopPlayback() override {}
            void setFile(const wxString& path) override { log.push_back(path.utf8_string()); }
            void play() override { log.push_back("play"); }
            wxPanel* panel;
            std::vector<std::string>& log;
        };
        return std::make_unique<Player>(parent, id, style, played);
    }
    void playOther(const wxString&) override {}
    std::vector<std::string> played;
};

// Replaces the sound input by one in memory and the card view's player by one that keeps a log, so
// a dictation runs without sound hardware. The callbacks given to runCommand() act on the open
// wizard as the user would, by clicks.
class DictationCommandTest : public GapCardFixture {
protected:
    void SetUp() override {
        GapCardFixture::SetUp();
        // Each recording delivers a different number of frames, as fast as it can.
        audio::setWaveInFactory([this] {
            audio::MemoryWaveIn::Options o;
            // Without pacing the input does not keep to real time, so a recording of a quarter of
            // a second does not take that long.
            o.paced = false;
            // The first recording gets 11025 frames, the second 15435, the third 19845. The
            // different lengths show later which sound file came from which recording.
            o.maxFrames = 11025 + 4410 * inputsMade;
            lastMax = *o.maxFrames;
            o.signal = [](std::uint64_t frame, int) {
                // A 330 Hz tone at 44100 frames per second. Its peak of 1e9 is a little under half
                // the 32-bit range, so the conversion cannot overflow.
                return std::int32_t(1e9 * std::sin(2 * M_PI * 330 * double(frame) / 44100));
            };
            auto in = std::make_unique<audio::MemoryWaveIn>(o);
            // Ownership goes to the caller with the return; this pointer is a mere view and good
            // only while the recorder keeps its input.
            lastInput = in.get();
            ++inputsMade;
            return in;
        });
    }
    void TearDown() override {
        // The factory captures this fixture, so it has to be gone before the fixture is; a later
        // recording would otherwise call into a destroyed object.
        audio::setWaveInFactory(nullptr);
        GapCardFixture::TearDown();
    }

    static void next(DiktatWizard& w) { click(&w, wxID_FORWARD); }
    static void back(DiktatWizard& w) { click(&w, wxID_BACKWARD); }
    // Records the current sentence; returns the frames captured.
    std::uint64_t record(DiktatWizard& w) {
        // Starting makes the recorder fetch an input from the factory, which sets lastInput and
        // lastMax anew. The wait below therefore looks at this recording and not at the one
        // before.
        click(w.page3()->recorder(), audio::mp3recorder::kStart);
        EXPECT_TRUE(w.page3()->recorder()->isRecording());
        EXPECT_TRUE(waitFor([&] {
            auto* in = lastInput;
            return in && in->deliveredFrames() >= lastMax;
        }));
        // The recording is still running here. The callers end it in different ways: by the stop
        // button, the next sentence, finishing or cancelling.
        return lastInput->deliveredFrames();
    }
    std::string inFolder(const std::string& relative) { return (folder_ / relative).string(); }
    // A dictation of kText cancelled while its first sentence is recorded.
    void cancelWhileRecordingTheFirstSentence() {
        // The two next() calls lead from the text over the boundaries to the recording page.
        // ASSERT_TRUE leaves just this helper when it fails, not the test that called it.
        ASSERT_TRUE(runCommand<DiktatWizard>(kDictation, [&](DiktatWizard& w) {
            w.page1()->inputText()->SetValue(kText);
            next(w);
            next(w);
            record(w);
            click(&w, wxID_CANCEL);
        }));
    }

    // A dictation of kText whose first sentence is recorded before it finishes.
    void recordTheFirstSentenceAndFinish() {
        ASSERT_TRUE(runCommand<DiktatWizard>(kDictation, [&](DiktatWizard& w) {
            w.page1()->inputText()->SetValue(kText);
            next(w);
            next(w);
            record(w);
            // Finishes from the recording page with the recording still running. The second
            // sentence is never visited, so its card gets no sound.
            next(w);
        }));
    }

    audio::MemoryWaveIn* lastInput = nullptr;
    std::uint64_t lastMax = 0;
    int inputsMade = 0;
    RecordingSound sound;
};

TEST_F(DictationCommandTest, TwoRecordedSentencesBecomeTwoCardsWithTheirSounds) {
    openCardFile(20);
    std::uint64_t frames0 = 0, frames1 = 0;
    ASSERT_TRUE(runCommand<DiktatWizard>(kDictation, [&](DiktatWizard& w) {
        EXPECT_EQ(w.GetId(), ids::kWizard);
        EXPECT_EQ(w.GetTitle(), "DiktatWizard");
        EXPECT_NE(w.FindWindow(wxID_HELP), nullptr);
        // The path is relative, so the card file's folder has to be the working directory. The
        // folder is there as soon as the wizard is open, named after the next card number.
        EXPECT_TRUE(fs::is_directory("klaenge/diktat20"));
        next(w); // an empty text stays on page 1
        EXPECT_EQ(w.GetCurrentPage(), w.page1());
        w.page1()->inputText()->SetValue(kText);
        next(w);
        ASSERT_EQ(w.GetCurrentPage(), w.page2());
        // Boundary 6 is the blank after "Hallo." and 17 the last character. A sentence runs from
        // one boundary up to the next without it: 0 to 5 is "Hallo.", 6 to 16 is " Guten Tag!"
        // with its leading blank, and the "x" at 17 is in neither.
        EXPECT_EQ(w.page2()->boundaries(), (dictation::Boundaries{0, 6, 17}));
        next(w);
        ASSERT_EQ(w.GetCurrentPage(), w.page3());
        EXPECT_EQ(w.page3()->sentenceText()->GetValue(), "Hallo.");
        frames0 = record(w);
        click(w.page3(), ids::kNextSentence); // stops and encodes first
        EXPECT_FALSE(w.page3()->recorder()->isRecording());
        EXPECT_EQ(w.page3()->sentenceText()->GetValue(), " Guten Tag!");
        click(w.page3(), ids::kNextSentence); // the last sentence: nothing changes
        EXPECT_EQ(w.page3()->sentenceIndex(), 1u);
        frames1 = record(w);
        next(w); // finishing while recording keeps the recording
    }));

    const auto& cards = window().kartei().cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"20", "21"}));
    // A gap reaches one character further than the sentence shown on page 3: boundaries 0 and 6
    // give {0, 7}, and 6 and 17 give {6, 18}. The end is the position after the last hidden
    // character, so the blank at 6 is in both gaps.
    EXPECT_EQ(cards[0].luecken, (std::vector<Luecke>{{0, 7, true}}));
    EXPECT_EQ(cards[1].luecken, (std::vector<Luecke>{{6, 18, true}}));
    EXPECT_EQ(cards[0].textVorne, "texte/20text1.txt");
    EXPECT_EQ(cards[1].textHinten, "texte/20text1.txt");
    EXPECT_EQ(cards[0].soundVorne, "klaenge/diktat20/sound0.mp3");
    EXPECT_EQ(cards[1].soundVorne, "klaenge/diktat20/sound1.mp3");
    EXPECT_EQ(readFile(folder_ / "texte" / "20text1.txt"), kText);
    // Cards 20 and 21 were made, so two numbers are used up.
    EXPECT_EQ(window().nextCardNumber(), 22);
    EXPECT_TRUE(window().modified());
    EXPECT_EQ(gridColumn(0).size(), 2u);

    // Different counts are what make the two checks below tell the files apart; with equal ones,
    // swapped recordings would pass.
    ASSERT_NE(frames0, frames1);
    EXPECT_EQ(audio::test::referenceDecode(inFolder("klaenge/diktat20/sound0.mp3")).frames,
              frames0);
    EXPECT_EQ(audio::test::referenceDecode(inFolder("klaenge/diktat20/sound1.mp3")).frames,
              frames1);
    EXPECT_FALSE(fs::exists(inFolder("klaenge/diktat20/sound0.tmp")));
    EXPECT_FALSE(fs::exists(inFolder("klaenge/diktat20/sound1.tmp")));
    EXPECT_TRUE(prompter_.calls.empty());

    // The learner's side: the front hides the sentence and plays its recording.
    window().grid()->SetGridCursor(1, 0);
    display::karteanschauen_neu& front = *window().frontView();
    // The views follow the grid cursor once the toolkit is idle; both cards
    // share the text, so wait for the second card's marking.
    const auto hidden = [&](long pos) {
        // Text counts as hidden when it has a background colour and is written in that same
        // colour.
        wxTextAttr style;
        return front.textView()->GetStyle(pos, style) && style.HasBackgroundColour() &&
               style.GetTextColour() == style.GetBackgroundColour();
    };
    // Position 2 lies in the first card's gap alone, so its showing means the view has moved on to
    // the second card. The text by itself would fit either card.
    ASSERT_TRUE(waitFor([&] { return front.textView()->GetValue() == kText && !hidden(2); }));
    // The first character of the gap, one inside it and the last one.
    for (long pos : {6L, 10L, 17L}) {
        wxTextAttr style;
        ASSERT_TRUE(front.textView()->GetStyle(pos, style));
        EXPECT_EQ(style.GetTextColour(), style.GetBackgroundColour()) << pos;
    }
    wxTextAttr before;
    ASSERT_TRUE(front.textView()->GetStyle(2, before));
    EXPECT_FALSE(before.HasBackgroundColour() &&
                 before.GetTextColour() == before.GetBackgroundColour())
        << "the text before the sentence shows";
    EXPECT_TRUE(front.soundPlayer()->IsShown());
    ASSERT_TRUE(waitFor([&] {
        return std::find(sound.played.begin(), sound.played.end(), "play") != sound.played.end();
    }));
    // Compared by its end, because the player may be given the path with the folder in front.
    EXPECT_NE(std::find_if(
                  sound.played.begin(), sound.played.end(),
                  [](const std::string& s) { return s.ends_with("klaenge/diktat20/sound1.mp3"); }),
              sound.played.end());
}

TEST_F(DictationCommandTest, ASkippedSentenceLeavesItsCardWithoutSound) {
    openCardFile(1);
    ASSERT_TRUE(runCommand<DiktatWizard>(kDictation, [&](DiktatWizard& w) {
        w.page1()->inputText()->SetValue(kText);
        next(w);
        next(w);
        // Moves on without starting the recorder, so the first sentence has no sound file. The
        // second one is still called sound1: the number is that of the sentence and does not count
        // the recordings.
        click(w.page3(), ids::kNextSentence); // nothing recorded for the first
        record(w);
        click(w.page3()->recorder(), audio::mp3recorder::kStop);
        next(w);
    }));
    const auto& cards = window().kartei().cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].soundVorne, "");
    EXPECT_EQ(cards[1].soundVorne, "klaenge/diktat1/sound1.mp3");
}

TEST_F(DictationCommandTest, PageTwoColoursSentencesAndEditsAtTheCaret) {
    openCardFile(1);
    ASSERT_TRUE(runCommand<DiktatWizard>(kDictation, [&](DiktatWizard& w) {
        w.page1()->inputText()->SetValue(kText);
        next(w);
        wxTextCtrl* shown = w.page2()->boundaryText();
        EXPECT_EQ(shown->GetId(), ids::kBoundaryText);
        auto background = [&](long pos) {
            wxTextAttr a;
            shown->GetStyle(pos, a);
            return a.GetBackgroundColour();
        };
        // Sentences take turns in yellow and green, and the characters at the boundaries stay
        // uncoloured: 0 to 5 yellow, 6 plain, 7 to 16 green, 17 plain.
        EXPECT_EQ(background(0), *wxYELLOW);
        EXPECT_EQ(background(5), *wxYELLOW);
        EXPECT_NE(background(6), *wxYELLOW);
        EXPECT_NE(background(6), *wxGREEN);
        EXPECT_EQ(background(7), *wxGREEN);
        EXPECT_EQ(background(16), *wxGREEN);
        EXPECT_NE(background(17), *wxGREEN);

        for (int id : {ids::kRemoveBoundary, ids::kMoveLeft, ids::kMoveRight}) {
            // The caret stands for the character before it. At 7 that is the blank at boundary 6,
            // so the three buttons work; at 9 it is character 8, which is no boundary.
            shown->SetInsertionPoint(7); // just after the boundary's blank
            EXPECT_TRUE(isEnabled(w.page2(), id)) << id;
            shown->SetInsertionPoint(9);
            EXPECT_FALSE(isEnabled(w.page2(), id)) << id;
        }
        EXPECT_TRUE(isEnabled(w.page2(), ids::kAddBoundary));

        shown->SetInsertionPoint(7);
        click(w.page2(), ids::kMoveRight);
        EXPECT_EQ(w.page2()->boundaries(), (dictation::Boundaries{0, 7, 17}));
        // With the boundary moved from 6 to 7 the first sentence has grown by the blank at 6,
        // which takes its colour.
        EXPECT_EQ(background(6), *wxYELLOW);
        EXPECT_NE(background(7), *wxGREEN) << "the moved blank is uncoloured";
        // Carets 8, 1 and 18 stand for the boundaries 7, 0 and 17. Removing a boundary leaves the
        // text alone, so the later positions still hold.
        shown->SetInsertionPoint(8);
        click(w.page2(), ids::kRemoveBoundary);
        shown->SetInsertionPoint(1);
        click(w.page2(), ids::kRemoveBoundary);
        shown->SetInsertionPoint(18);
        click(w.page2(), ids::kRemoveBoundary);
        EXPECT_TRUE(w.page2()->boundaries().empty());
        // No boundaries left: the whole text is one sentence.
        next(w);
        EXPECT_EQ(w.page3()->sentenceText()->GetValue(), "Hallo. Guten Tag!");
        // Back and again: page 3 starts afresh.
        click(w.page3(), ids::kNextSentence);
        back(w);
        click(w.page2(), ids::kRecompute);
        // Recomputing starts from the text, so the boundaries removed by hand are back.
        EXPECT_EQ(w.page2()->boundaries(), (dictation::Boundaries{0, 6, 17}));
        next(w);
        click(w.page3(), ids::kNextSentence);
        back(w);
        next(w);
        // Page 3 had been left at the second sentence. Coming in again it stands at the first, and
        // its list of sound files holds that one alone, with nothing left over from the earlier
        // visit.
        EXPECT_EQ(w.page3()->sentenceIndex(), 0u);
        EXPECT_EQ(w.page3()->soundFiles(),
                  (std::vector<std::string>{"klaenge/diktat1/sound0.mp3"}));
        back(w);
        for (long caret : {1L, 7L, 18L}) {
            shown->SetInsertionPoint(caret);
            click(w.page2(), ids::kRemoveBoundary);
        }
        next(w);
        next(w);
    }));
    // The one sentence: one card whose gap covers the whole text, without sound.
    const auto& cards = window().kartei().cards();
    ASSERT_EQ(cards.size(), 1u);
    // Without boundaries the gap covers all 18 characters, although page 3 shows the sentence
    // without the last one.
    EXPECT_EQ(cards[0].luecken, (std::vector<Luecke>{{0, 18, true}}));
    EXPECT_EQ(cards[0].soundVorne, "");
}

TEST_F(DictationCommandTest, CharactersWindows1252CannotHoldAreNamedOnLeavingPageOne) {
    openCardFile(1);
    // One answer for each try to leave page 1. The text is the same the second time, so the
    // question has to come again.
    prompter_.answers = {wxNO, wxYES};
    ASSERT_TRUE(runCommand<DiktatWizard>(kDictation, [&](DiktatWizard& w) {
        w.page1()->inputText()->SetValue(wxString::FromUTF8("Да. Ja!"));
        next(w); // "No": stays to change the text
        EXPECT_EQ(w.GetCurrentPage(), w.page1());
        next(w);
        EXPECT_EQ(w.GetCurrentPage(), w.page2());
        next(w);
        next(w);
    }));
    ASSERT_EQ(prompter_.texts_of("question").size(), 2u);
    // The message lists the characters that cannot be stored, with blanks between them.
    EXPECT_NE(prompter_.texts_of("question")[0].Find(wxString::FromUTF8("Д а")), wxNOT_FOUND);
    // After "yes" each of the two Cyrillic letters becomes a question mark and the rest stays, so
    // the separator still yields two sentences.
    EXPECT_EQ(readFile(folder_ / "texte" / "1text1.txt"), "??. Ja!");
    EXPECT_EQ(window().kartei().cards().size(), 2u);
}

TEST_F(DictationCommandTest, CancelRemovesTheEmptyRecordingFolder) {
    openCardFile(7);
    ASSERT_TRUE(runCommand<DiktatWizard>(kDictation, [&](DiktatWizard& w) {
        EXPECT_TRUE(fs::is_directory("klaenge/diktat7"));
        w.page1()->inputText()->SetValue(kText);
        next(w);
        click(&w, wxID_CANCEL);
    }));
    EXPECT_FALSE(fs::exists(folder_ / "klaenge" / "diktat7"));
    EXPECT_TRUE(window().kartei().cards().empty());
    // The cancelled dictation has not used up its number, so the next one gets the same folder,
    // diktat7.
    EXPECT_EQ(window().nextCardNumber(), 7);

    // Cancelled while recording: the recording is kept, and so is its folder.
    cancelWhileRecordingTheFirstSentence();
    // Cancelling still finishes the running recording into an mp3. The text file, in contrast, is
    // not written before the wizard finishes, so none is left behind.
    EXPECT_TRUE(fs::exists(folder_ / "klaenge" / "diktat7" / "sound0.mp3"));
    EXPECT_TRUE(window().kartei().cards().empty());
    EXPECT_FALSE(fs::exists(folder_ / "texte" / "7text1.txt"));
}

TEST_F(DictationCommandTest, ARecordingLeftByACancelledDictationIsNoRecordingOfTheNext) {
    openCardFile(7);
    cancelWhileRecordingTheFirstSentence();
    // The old file must really be there, or the empty sound of the first card below would prove
    // nothing.
    ASSERT_TRUE(fs::exists(folder_ / "klaenge" / "diktat7" / "sound0.mp3"));

    // The same folder again: the first sentence is skipped, the second recorded.
    ASSERT_TRUE(runCommand<DiktatWizard>(kDictation, [&](DiktatWizard& w) {
        w.page1()->inputText()->SetValue(kText);
        next(w);
        next(w);
        click(w.page3(), ids::kNextSentence);
        record(w);
        next(w);
    }));
    const auto& cards = window().kartei().cards();
    ASSERT_EQ(cards.size(), 2u);
    // A file of the right name in the folder is not enough: the card may name a sound only if this
    // run of the wizard recorded it.
    EXPECT_EQ(cards[0].soundVorne, "") << "the cancelled dictation's recording";
    EXPECT_EQ(cards[1].soundVorne, "klaenge/diktat7/sound1.mp3");
}

TEST_F(DictationCommandTest, ACardFileFolderWithoutItsSoundAndTextFoldersGetsThem) {
    openCardFile(3);
    fs::remove_all(folder_ / "klaenge");
    fs::remove_all(folder_ / "texte");
    // Cancelled: the folders made for it go again.
    ASSERT_TRUE(runCommand<DiktatWizard>(kDictation, [&](DiktatWizard& w) {
        EXPECT_TRUE(fs::is_directory("klaenge/diktat3"));
        click(&w, wxID_CANCEL);
    }));
    // The outer folder goes too, because it was made for this dictation along with the inner one.
    EXPECT_FALSE(fs::exists(folder_ / "klaenge"));

    recordTheFirstSentenceAndFinish();
    // Making the missing folders is no matter for the user, so there is neither a question nor an
    // error.
    EXPECT_TRUE(prompter_.calls.empty());
    const auto& cards = window().kartei().cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].soundVorne, "klaenge/diktat3/sound0.mp3");
    EXPECT_TRUE(fs::is_regular_file(folder_ / "klaenge" / "diktat3" / "sound0.mp3"));
    EXPECT_EQ(readFile(folder_ / "texte" / "3text1.txt"), kText);
}

// Neither the recordings' folder nor the text goes through a link leading
// outside: what lies there stays byte for byte, and no card is made.
TEST_F(DictationCommandTest, NothingIsWrittenThroughALinkedSoundOrTextFolder) {
    openCardFile(3);
    const fs::path sounds = linkOutside("klaenge", "sound0.mp3", "fremd");
    // The target folder already exists behind the link. A mere look whether klaenge/diktat3 is
    // there would succeed, so the program has to notice the link on the way.
    fs::create_directories(sounds / "diktat3");
    const auto soundsBefore = contents(sounds);
    // The command reports failure because the wizard does not open. The callback closes it, so
    // that a wizard opened by mistake would not leave the test waiting.
    EXPECT_FALSE(runCommand<DiktatWizard>(kDictation, [](DiktatWizard& w) { w.Close(); }));
    EXPECT_EQ(contents(sounds), soundsBefore);
    const auto errors = prompter_.texts_of("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].StartsWith(
        wxString::FromUTF8("Der Ordner klaenge/diktat3 konnte nicht angelegt werden.\nDer Weg zu "
                           "\"klaenge/diktat3\" führt über eine symbolische Verknüpfung")))
        << errors[0];

    // Removes the link itself and not the folder it leads to. The recordings can then be made as
    // usual, and the second half depends on the text folder alone.
    fs::remove(folder_ / "klaenge");
    const fs::path texts = linkOutside("texte", "3text1.txt", "fremder Text");
    const auto textsBefore = contents(texts);
    prompter_.calls.clear();
    recordTheFirstSentenceAndFinish();
    EXPECT_EQ(contents(texts), textsBefore);
    // The recording had worked, but without its text file no card may be made, since it would
    // point to a text that is not there.
    EXPECT_TRUE(window().kartei().cards().empty());
    ASSERT_EQ(prompter_.texts_of("error").size(), 1u);
    EXPECT_TRUE(prompter_.texts_of("error")[0].StartsWith(
        "Fehler beim Speichern von texte/3text1.txt\nDer Weg zu"));
}

} // namespace
} // namespace vokabrix::test
