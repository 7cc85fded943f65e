/*
 * Runs the learning commands of a real main window from the menu event to the stored answers. A
 * test writes a card file with openCards(), queues one step per expected dialog on driver_, and
 * then calls command(), which comes back when the run is over; the steps therefore have to be
 * queued first and in the order the dialogs appear. Steps made by answer() also add what each
 * dialog showed to seen, so order, titles and places can be compared afterwards. Results are read
 * from the open card file, and in one test from a saved copy. The last tests cover plugins, typed
 * answers, real key presses and edits made during a run.
 */
#include "CardEntrySupport.h"
#include "LearningFixture.h"

#include "common/ProcessRunner.h"
#include "display/karteanschauen_neu.h"
#include "editing/karteneingabe_neu2.h"
#include "learning/BackDialogIds.h"
#include "learning/FrontDialogIds.h"

#include <wx/app.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <set>
#include <sstream>

namespace vokabrix::test {
namespace {

namespace front = front_dialog;
namespace back = back_dialog;

// The names `vokabrix-cli order` prints for a card file, in its order.
std::vector<std::string> cliOrder(const fs::path& file) {
    // The program is run on the file as it lies on disk, so changes not yet saved in the window
    // have no effect on the result. A failed run is reported but does not stop the caller, which
    // then compares whatever names were read.
    ProcessOptions options;
    options.captureOutput = true;
    const ProcessResult result =
        PosixProcessRunner().run({VOKABRIX_CLI, "order", file.string()}, options);
    EXPECT_TRUE(result.succeeded()) << result.error;
    std::vector<std::string> names;
    std::istringstream lines(result.output);
    // Each card takes two words, its name and a state that is dropped. A name with a blank in it
    // would shift all later pairs, so the test cards have one-word names.
    for (std::string name, state; lines >> name >> state;)
        names.push_back(name);
    return names;
}

// Presses a button and notes which card the dialog showed and where it stood.
struct Seen {
    std::string name;
    wxString title;
    wxPoint position;
    wxSize panel;
};

class LearningCommandsTest : public LearningFixture {
protected:
    // Makes a step that notes the dialog and then presses the button. The notes come first because
    // the button ends the dialog, and place and size are wanted as they were while it was open.
    // The dialog must contain a card view panel, so the card entry dialog needs a step of its own.
    ModalDriver::Step answer(int buttonId) {
        return [this, buttonId](wxDialog& dialog) {
            seen.push_back({shownName(dialog), dialog.GetTitle(), dialog.GetPosition(),
                            panelOf(dialog)->GetSize()});
            pressButton(dialog, buttonId);
        };
    }
    // One name per dialog, not per card: a card turned and then answered appears twice in a row.
    std::vector<std::string> seenNames() const {
        std::vector<std::string> out;
        for (const auto& s : seen)
            out.push_back(s.name);
        return out;
    }

    // In the order of the dialogs. With nothing but turns and answers, even indexes are fronts and
    // odd ones backs. openCards() does not empty it, so a test that opens several card files and
    // counts the entries clears it itself.
    std::vector<Seen> seen;
};

// In milliseconds, like now(). It lies far enough back that a card missed then is due again.
const Millis kLongAgo = 1'600'000'000'000;

TEST_F(LearningCommandsTest, TimeMethodRunFollowsTheOrderAndStoresAnswersAndLayoutsInTheFile) {
    // One minute ago. D was known then and so comes last, while C, missed long ago, comes first;
    // the new cards A and B stand between them in file order.
    const Millis recently = vokabrix::now() - 60'000;
    openCards({{"A", "eins", "one"},
               {"B", "zwei", "two"},
               {"C", "drei", "three", {{kLongAgo, 0}}},
               {"D", "vier", "four", {{recently, 100}}}});
    // Asked before the run, because the answers given in it change the order. The check is an
    // ASSERT since the steps below are queued for exactly this order.
    const std::vector<std::string> order = cliOrder(file_);
    ASSERT_EQ(order, (std::vector<std::string>{"C", "A", "B", "D"}));

    // C missed: due again only in 30 s, so A and B follow as the order says.
    driver_.then(answer(front::kTurn)).then(answer(back::kNotKnown));
    // B's answer also ends the run, so D, the fourth in the order, is never shown.
    driver_.then(answer(front::kTurn)).then(answer(back::kKnown));
    driver_.then(answer(front::kTurn)).then(answer(back::kKnownEnd));
    command(app::ids::kLearnTime);

    EXPECT_TRUE(driver_.finished());
    EXPECT_EQ(driver_.unexpected, 0);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"C", "C", "A", "A", "B", "B"}));
    EXPECT_EQ(seen[0].title, "Vorderseite:");
    EXPECT_EQ(seen[1].title, wxString::FromUTF8("Rückseite:"));
    EXPECT_TRUE(window().modified());

    // card() counts by position in the file, not by learning order: 2 is C, 0 is A, 1 is B. A miss
    // is stored as 0, a known card as 100.
    EXPECT_EQ(card(2).abfrage.back().gewusst, 0);
    EXPECT_EQ(card(0).abfrage.back().gewusst, 100);
    EXPECT_EQ(card(1).abfrage.back().gewusst, 100);
    // D still has just the answer it was created with.
    EXPECT_EQ(card(3).abfrage.size(), 1u);
    // The layouts: the panel's size and the dialog's place when it closed.
    EXPECT_EQ(card(0).layoutVorne.weite, seen[2].panel.x);
    // seen[2] is A's front and seen[3] its back, after the two dialogs of C.
    EXPECT_EQ(card(0).layoutVorne.hoehe, seen[2].panel.y);
    EXPECT_EQ(card(0).layoutVorne.posX, seen[2].position.x);
    EXPECT_EQ(card(0).layoutHinten.posY, seen[3].position.y);

    command(app::ids::kSave);
    // Loaded into a separate Kartei, so the comparison shows what reached the disk and not what
    // the window holds in memory.
    Kartei saved;
    ASSERT_TRUE(saved.load(file_.string()));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(saved.cards()[i].abfrage.size(), card(i).abfrage.size()) << i;
        EXPECT_EQ(saved.cards()[i].layoutVorne, card(i).layoutVorne) << i;
        EXPECT_EQ(saved.cards()[i].layoutHinten, card(i).layoutHinten) << i;
    }
    EXPECT_EQ(storedSeconds(saved.cards()[0].abfrage.back().zeit),
              storedSeconds(card(0).abfrage.back().zeit));
}

TEST_F(LearningCommandsTest, EscapeEndsTheRunFromAReadOnlyTextOrTheTable) {
    // Escape on the front leaves the card without an answer; on the back it counts as a miss.
    // Where the focus was makes no difference to either.
    struct Case {
        bool onBack;
        bool fromTable;
        std::size_t recorded; // answers of the card afterwards
    };
    for (const Case c :
         {Case{false, false, 0}, Case{false, true, 0}, Case{true, false, 1}, Case{true, true, 1}}) {
        // Writing and opening the file anew gives each case cards without a history.
        openCards({{"A", "eins", "one"}, {"B", "zwei", "two"}});
        // Gives A a table with one entry, for the two cases that press Escape there.
        changeCard(0, [](Karte& k) {
            k.frage = {"Frage"};
            k.feld = {"Antwort"};
        });
        // The key goes to the child window that has the focus, not to the dialog, so the case
        // passes only if it finds its way from there. In a wxGrid that child is the inner grid
        // window. c is captured by reference, which holds because the step runs within this pass
        // of the loop.
        const auto escape = [&c](wxDialog& dialog) {
            display::karteanschauen_neu* panel = panelOf(dialog);
            wxWindow* target = c.fromTable ? static_cast<wxWindow*>(panel->table()->GetGridWindow())
                                           : panel->textView();
            target->SetFocus();
            sendCharHook(*target, WXK_ESCAPE);
        };
        // press() instead of answer(), as this test does not look at seen.
        if (c.onBack)
            driver_.press(front::kTurn);
        driver_.then(escape);
        command(app::ids::kLearnTime);
        EXPECT_TRUE(driver_.finished());
        EXPECT_EQ(driver_.unexpected, 0);
        EXPECT_EQ(card(0).abfrage.size(), c.recorded) << c.onBack << c.fromTable;
        EXPECT_EQ(card(1).abfrage.size(), 0u);
        // back() on an empty history would be undefined, so the two front cases stop here.
        if (c.recorded) {
            EXPECT_EQ(card(0).abfrage.back().gewusst, 0);
        }
        // The run must not leave a dialog open behind it.
        EXPECT_EQ(modalDialog(), nullptr);
    }
}

TEST_F(LearningCommandsTest, PlacementOfTheBackDialogAndThePanelSize) {
    struct Case {
        int posX, posY;
        wxPoint expected;
        int weite, hoehe;
    };
    // Each coordinate is corrected by itself: x 600 with a panel 400 wide becomes 0 while y 7
    // stays, and y -5 becomes 0 while x 20 stays. The third place is kept as it is, with a smaller
    // panel.
    const Case cases[] = {
        {600, 7, {0, 7}, 400, 600}, {20, -5, {20, 0}, 400, 600}, {500, 400, {500, 400}, 300, 200}};
    for (const Case& c : cases) {
        openCards({{"A", "eins", "one"}});
        // Only the back gets a layout; the front keeps none and so shows the defaults checked
        // below.
        changeCard(0, [&c](Karte& k) {
            k.layoutHinten.posX = c.posX;
            k.layoutHinten.posY = c.posY;
            k.layoutHinten.weite = c.weite;
            k.layoutHinten.hoehe = c.hoehe;
        });
        seen.clear();
        // Seen holds the panel's size only, but centring concerns the whole dialog, so its outer
        // size is taken here, before answer() closes it.
        wxSize frontSize;
        driver_.then([&](wxDialog& dialog) {
            frontSize = dialog.GetSize();
            answer(front::kTurn)(dialog);
        });
        driver_.then(answer(back::kKnownEnd));
        command(app::ids::kLearnTime);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].position, c.expected) << c.posX << "," << c.posY;
        EXPECT_EQ(seen[1].panel, wxSize(c.weite, c.hoehe));
        // The front: the default 400 x 600, centred on the main window.
        EXPECT_EQ(seen[0].panel, wxSize(400, 600));
        // Compares the centres of dialog and window. Halving whole pixels rounds, hence the
        // tolerance of 2.
        const wxRect main = window().GetRect();
        EXPECT_NEAR(seen[0].position.x + frontSize.x / 2, main.x + main.width / 2, 2);
        EXPECT_NEAR(seen[0].position.y + frontSize.y / 2, main.y + main.height / 2, 2);
        // The corrected place is what gets stored: a card that asked for x 600 has x 0 after the
        // run.
        EXPECT_EQ(card(0).layoutHinten.posX, c.expected.x);
        EXPECT_EQ(card(0).layoutHinten.posY, c.expected.y);
    }
}

// Nine turns with two dialogs each make 18 entries in seen. The first eight turns are known and
// the ninth is missed and ends the run.
TEST_F(LearningCommandsTest, BoxSystemDrillsAPacketOfFourAtTheCorner) {
    openCards(
        {{"A", "a", "a"}, {"B", "b", "b"}, {"C", "c", "c"}, {"D", "d", "d"}, {"E", "e", "e"}});
    for (int turn = 0; turn < 8; ++turn)
        driver_.then(answer(front::kTurn)).then(answer(back::kKnown));
    driver_.then(answer(front::kTurn)).then(answer(back::kNotKnownEnd));
    command(app::ids::kLearnBoxes);
    EXPECT_TRUE(driver_.finished());
    ASSERT_EQ(seen.size(), 18u);

    // Four cards twice each, then the fifth from the pool.
    std::set<std::string> firstRound, secondRound;
    // The front of turn n is seen[2 * n], so the second round starts at seen[8]. Sets are compared
    // because the order within a round is left open.
    for (int turn = 0; turn < 4; ++turn) {
        firstRound.insert(seen[2 * turn].name);
        secondRound.insert(seen[2 * (turn + 4)].name);
    }
    // Four different names in four turns: no card came twice before the others had their first
    // turn.
    EXPECT_EQ(firstRound.size(), 4u);
    EXPECT_EQ(firstRound, secondRound);
    // The front of the ninth turn, 2 * 8.
    const std::string fifth = seen[16].name;
    EXPECT_FALSE(firstRound.count(fifth));
    for (const Seen& s : seen)
        EXPECT_EQ(s.position, wxPoint(0, 0)) << s.name;
    // The box system keeps its own counts: two right for each card of the packet, one wrong for
    // the fifth. The history of the time method stays empty.
    for (const Karte& k : window().kartei().cards()) {
        EXPECT_EQ(k.richtig, k.name == fifth ? 0 : 2) << k.name;
        EXPECT_EQ(k.falsch, k.name == fifth ? 1 : 0) << k.name;
        EXPECT_TRUE(k.abfrage.empty());
    }
    EXPECT_TRUE(window().modified());
}

// The same rule as in the time method, but seen in the box counts: Escape on the front counts
// nothing, on the back it adds one to falsch.
TEST_F(LearningCommandsTest, EscapeOnTheBoxSystemsDialogsEndsTheRun) {
    for (const bool onBack : {false, true}) {
        openCards({{"A", "a", "a"}});
        if (onBack)
            driver_.press(front::kTurn);
        driver_.then(
            [](wxDialog& dialog) { sendCharHook(*panelOf(dialog)->textView(), WXK_ESCAPE); });
        command(app::ids::kLearnBoxes);
        EXPECT_TRUE(driver_.finished());
        EXPECT_EQ(driver_.unexpected, 0);
        EXPECT_EQ(card(0).falsch, onBack ? 1 : 0);
    }
}

// Records the programs started; each waits until the window's event loop has
// run a call posted while it waits, which a frozen window would never do.
class WaitingRunner : public ProcessRunner {
public:
    // Takes the place of the process runner for as long as the object lives, so no program is
    // really started. Declare it before the run and let it outlive it.
    WaitingRunner() { setProcessRunner(this); }
    ~WaitingRunner() override { setProcessRunner(nullptr); }
    // Must be called outside the window's thread: there the posted call could not run while this
    // waits, and windowAlive would become false after 20 seconds. The result always reports a
    // start and exit code 0, so the caller sees a program that ended normally.
    ProcessResult run(const std::vector<std::string>& argv, const ProcessOptions&) override {
        started.push_back(argv.front());
        std::promise<void> painted;
        auto done = painted.get_future();
        wxTheApp->CallAfter([&painted] { painted.set_value(); });
        windowAlive = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        ProcessResult result;
        result.started = true;
        result.exitCode = 0;
        return result;
    }
    std::vector<std::string> started;
    // Holds the outcome of the latest run. It is atomic because it is written where the program is
    // started and read by the test.
    std::atomic<bool> windowAlive{false};
};

TEST_F(LearningCommandsTest, PluginIsAskedForOncePerProgramAndRefusedOnesAreSkipped) {
    WaitingRunner runner;
    openCards({{"A", "a", "a", {}, false, "quiz"},
               {"B", "b", "b", {}, false, "quiz"},
               {"C", "c", "c", {}, false, "zeichne"}});
    // Used up in the order of the questions: "quiz" is asked for first, with card A, and refused;
    // "zeichne" comes with card C and is allowed.
    prompter_.answers = {wxNO, wxYES};
    for (int turn = 0; turn < 2; ++turn)
        driver_.then(answer(front::kTurn)).then(answer(back::kKnown));
    driver_.then(answer(front::kTurn)).then(answer(back::kKnownEnd));
    command(app::ids::kLearnTime);

    EXPECT_TRUE(driver_.finished());
    // A refused program does not cost the card its turn: A and B are shown like C.
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"A", "A", "B", "B", "C", "C"}));
    const auto questions = prompter_.texts_of("question");
    // Three cards but two programs, so two questions; B relies on the answer given for A.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0],
              wxString::FromUTF8("Die Karte möchte das Programm \"quiz\" starten. Zulassen?"));
    EXPECT_EQ(prompter_.calls.back().caption, "Frage:");
    // Neither A nor B started "quiz".
    EXPECT_EQ(runner.started, std::vector<std::string>{"zeichne"});
    EXPECT_TRUE(runner.windowAlive);

    // The answers hold for the next run, and are forgotten with the card file.
    driver_.then(answer(front::kTurn)).then(answer(back::kKnownEnd));
    // Without a history A counts as new and comes before B and C, which were just known. The run
    // shows A and ends.
    changeCard(0, [](Karte& k) { k.abfrage.clear(); });
    command(app::ids::kLearnTime);
    // Still two: "quiz" stays refused without another question.
    EXPECT_EQ(prompter_.texts_of("question").size(), 2u);
    window().forgetChanges(); // as "Laden" does once the user agreed
    // The answers of both runs were not saved, so A is new again in the reopened file and comes
    // first.
    window().openCardFile(wx(file_));
    prompter_.answers = {wxYES};
    driver_.then(answer(front::kTurn)).then(answer(back::kKnownEnd));
    command(app::ids::kLearnTime);
    // The same program is asked for again, and this time it starts. "zeichne" is not started a
    // second time because the run ends with A.
    EXPECT_EQ(prompter_.texts_of("question").size(), 3u);
    EXPECT_EQ(runner.started, (std::vector<std::string>{"zeichne", "quiz"}));
}

TEST_F(LearningCommandsTest, TypedAnswerIsMarkedOnTheBack) {
    // The last value turns on the check of typed answers, which makes the answer field visible on
    // the front.
    openCards({{"A", "Wie heißt der Bär?", "Bärenstraße", {}, true}});
    wxString shown;
    std::vector<bool> red;
    driver_.then([](wxDialog& dialog) {
        wxTextCtrl* field = panelOf(dialog)->answerField();
        EXPECT_TRUE(field->IsShown());
        // The blanks around the word are dropped before the comparison: the text on the back
        // starts with B.
        field->SetValue(wxString::FromUTF8("  Barenstrae "));
        pressButton(dialog, front::kTurn);
    });
    driver_.then([&](wxDialog& dialog) {
        wxTextCtrl* field = panelOf(dialog)->answerField();
        shown = field->GetValue();
        // One flag per character, so red can be compared position by position with the text. An
        // unmarked character may have no background colour at all, which is why that is asked
        // first.
        for (long i = 0; i < field->GetLastPosition(); ++i) {
            wxTextAttr style;
            field->GetStyle(i, style);
            red.push_back(style.HasBackgroundColour() && style.GetBackgroundColour() == *wxRED);
        }
        pressButton(dialog, back::kNotKnownEnd);
    });
    command(app::ids::kLearnTime);
    // ä typed as a is marked; the missing ß shows as a red blank.
    EXPECT_EQ(shown, "Barenstra e");
    // Counted from 0 in the 11 characters of "Barenstra e": 1 is the a typed for ä, 9 the blank
    // put in for ß.
    std::vector<bool> expected(11, false);
    expected[1] = expected[9] = true;
    EXPECT_EQ(red, expected);
}

// The dialogs of one card are shown again for the next one, which starts as in
// new dialogs: no typed answer, no marks, the title of a new front.
TEST_F(LearningCommandsTest, TheNextCardStartsWithoutTheAnswerOfTheLast) {
    openCards({{"A", "eins", "one", {}, true}, {"B", "zwei", "two", {}, true}});
    std::vector<wxString> frontAnswers, backAnswers;
    // The field is read before it is filled, so frontAnswers holds what each front came up with.
    // For B that has to be empty although "falsch" was typed for A.
    const auto typeAndTurn = [&](const char* typed) {
        return [&frontAnswers, typed](wxDialog& dialog) {
            wxTextCtrl* field = panelOf(dialog)->answerField();
            frontAnswers.push_back(field->GetValue());
            field->SetValue(typed);
            pressButton(dialog, front::kTurn);
        };
    };
    // Reads the back's field before the button ends the dialog.
    const auto verdict = [&](int id) {
        return [&backAnswers, id](wxDialog& dialog) {
            backAnswers.push_back(panelOf(dialog)->answerField()->GetValue());
            pressButton(dialog, id);
        };
    };
    driver_.then(typeAndTurn("falsch")).then(verdict(back::kKnown));
    driver_.then(typeAndTurn("")).then(verdict(back::kKnownEnd));
    command(app::ids::kLearnTime);
    EXPECT_TRUE(driver_.finished());
    EXPECT_EQ(frontAnswers, (std::vector<wxString>{"", ""}));
    ASSERT_EQ(backAnswers.size(), 2u);
    // A's back does show something, so the search in B's text below is a real test. B's exact text
    // is left open, as nothing was typed for it.
    EXPECT_FALSE(backAnswers[0].empty());
    EXPECT_TRUE(backAnswers[1].Find("falsch") == wxNOT_FOUND);
}

} // namespace
} // namespace vokabrix::test

namespace vokabrix::test {
namespace {

// Real keys need a window manager that gives the dialog the focus, so this runs
// only when asked: VOKABRIX_REAL_KEYS=1 with a window manager (e.g. openbox) on
// the display.
void xdotool(std::vector<std::string> args, bool wait) {
    // args is taken by value so that the program name can be put in front.
    args.insert(args.begin(), "xdotool");
    ProcessOptions options;
    // Typing must not wait: the keys arrive only while the window handles events, which the
    // callers do with waitFor() afterwards.
    options.wait = wait;
    options.timeout = std::chrono::seconds(20);
    // Checks the start only, since a program that is not waited for has no exit code yet.
    EXPECT_TRUE(PosixProcessRunner().run(args, options).started);
}

// Brings the dialog with this title to the front and returns once that is done. xdotool reads the
// name as a regular expression; the anchors keep it from matching a longer title.
void activate(const std::string& title) {
    xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$", "windowactivate",
             "--sync"},
            true);
}

TEST_F(LearningCommandsTest, RealKeysTypeAnAnswerWithUmlautsAndEscapeCloses) {
    // Any value turns the test on, even an empty one.
    if (!std::getenv("VOKABRIX_REAL_KEYS"))
        GTEST_SKIP() << "set VOKABRIX_REAL_KEYS=1 and run a window manager";
    openCards({{"A", "Wie heißt der Bär?", "Bärenstraße", {}, true}});
    wxString typed, shown;
    std::vector<long> red;
    driver_.then([&](wxDialog& dialog) {
        activate("Vorderseite:");
        wxTextCtrl* field = panelOf(dialog)->answerField();
        // Keys sent before the field has the focus would go to another window.
        EXPECT_TRUE(waitFor([&] { return field->HasFocus(); }));
        // The first key after the focus change can be lost; a blank is trimmed anyway.
        xdotool({"type", "--delay", "150", " Bärenstrase"}, false);
        // xdotool types in the background: 12 characters with 150 ms each take about two seconds,
        // and the limit leaves room for a slow display. The comparison ignores blanks at the ends
        // because the leading one may or may not have arrived.
        EXPECT_TRUE(waitFor(
            [&] {
                return field->GetValue().Strip(wxString::both) == wxString::FromUTF8("Bärenstrase");
            },
            std::chrono::seconds(30)));
        typed = field->GetValue();
        pressButton(dialog, front_dialog::kTurn);
    });
    driver_.then([&](wxDialog& dialog) {
        activate(wxString::FromUTF8("Rückseite:").utf8_string());
        wxTextCtrl* field = panelOf(dialog)->answerField();
        shown = field->GetValue();
        // Collects positions here instead of flags. The typed word is as long as the right one, so
        // no blank is put in and the positions are those of the typed letters.
        for (long i = 0; i < field->GetLastPosition(); ++i) {
            wxTextAttr style;
            field->GetStyle(i, style);
            if (style.GetBackgroundColour() == *wxRED)
                red.push_back(i);
        }
        // Escape with the focus in the read-only text of the card view.
        panelOf(dialog)->textView()->SetFocus();
        EXPECT_TRUE(waitFor([&] { return panelOf(dialog)->textView()->HasFocus(); }));
        // No button is pressed in this step; the dialog closes when the key arrives after the step
        // has returned.
        xdotool({"key", "Escape"}, false);
    });
    command(app::ids::kLearnTime);
    EXPECT_TRUE(driver_.finished());
    EXPECT_EQ(driver_.unexpected, 0);
    EXPECT_EQ(typed.Strip(wxString::both), wxString::FromUTF8("Bärenstrase"));
    EXPECT_EQ(shown, wxString::FromUTF8("Bärenstrase"));
    EXPECT_EQ(red, std::vector<long>{9});  // s where ß belongs
    ASSERT_EQ(card(0).abfrage.size(), 1u); // Escape on the back: a miss, the run ends
    EXPECT_EQ(card(0).abfrage.back().gewusst, 0);
}

} // namespace
} // namespace vokabrix::test

namespace vokabrix::test {
namespace {

TEST_F(LearningCommandsTest, CancelledEditShowsTheFrontAgainInTheSameDialog) {
    openCards({{"A", "eins", "one"}});
    // Kept to compare the addresses only: the same pointer means the same dialog was shown again.
    std::vector<wxDialog*> fronts;
    const auto front = [&](int id) {
        return [&fronts, this, id](wxDialog& dialog) {
            fronts.push_back(&dialog);
            answer(id)(dialog);
        };
    };
    // The card entry dialog opens for the edit and is cancelled.
    const auto cancelEntry = [](wxDialog& entry) { entry.EndModal(wxID_CANCEL); };
    // A cancelled edit leads back to the front, also when it was started from the back. That makes
    // three fronts and two backs; the entry dialogs do not appear in seen.
    driver_.then(front(front_dialog::kEdit)).then(cancelEntry).then(front(front_dialog::kTurn));
    driver_.then(answer(back_dialog::kEdit)).then(cancelEntry);
    driver_.then(front(front_dialog::kTurn)).then(answer(back_dialog::kKnownEnd));
    command(app::ids::kLearnTime);
    EXPECT_TRUE(driver_.finished());
    EXPECT_EQ(driver_.unexpected, 0);
    ASSERT_EQ(fronts.size(), 3u);
    EXPECT_EQ(fronts[0], fronts[1]);
    EXPECT_EQ(fronts[1], fronts[2]);
    for (const Seen& s : seen)
        EXPECT_EQ(s.name, "A");
    // The entries are front, front, back, front, back, so index 3 is the dialog after the edit
    // cancelled on the back.
    EXPECT_EQ(seen[3].title, "Vorderseite:");
    // Neither the edits nor the turn before the second one left an answer; the only one is the
    // final "known".
    ASSERT_EQ(card(0).abfrage.size(), 1u);
    EXPECT_EQ(card(0).abfrage.back().gewusst, 100);
}

TEST_F(LearningCommandsTest, AcceptedEditsAreStoredAndTheRunGoesOnWithTheChangedCard) {
    openCards({{"A", "eins", "one"}});
    // Starts from an unmodified card file, so the check at the end shows that the run itself
    // marked it.
    window().forgetChanges();
    // The heading is changed from the front dialog, then from the back.
    const auto editHeading = [](const char* heading) {
        return [heading](wxDialog& entry) {
            // The cast to a reference throws if another dialog is up, so the step cannot fill in
            // the wrong one.
            auto& dialog = dynamic_cast<editing::karteneingabe_neu2&>(entry);
            // ChangeValue() sets the text without a text event.
            dialog.heading()->ChangeValue(heading);
            clickButton(&dialog, wxID_OK);
        };
    };
    driver_.then(answer(front::kEdit)).then(editHeading("vorn"));
    driver_.then(answer(front::kTurn));
    // After an edit from the back the card is asked again from its front.
    driver_.then(answer(back::kEdit)).then(editHeading("hinten"));
    driver_.then(answer(front::kTurn)).then(answer(back::kKnownEnd));
    command(app::ids::kLearnTime);
    EXPECT_TRUE(driver_.finished());
    EXPECT_EQ(driver_.unexpected, 0);
    // Each dialog after an edit shows the changed card.
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"A", "vorn", "vorn", "hinten", "hinten"}));
    EXPECT_EQ(card(0).ueberschrift, "hinten");
    // The turn that was followed by an edit on the back left no answer, so only the last one
    // counts.
    ASSERT_EQ(card(0).abfrage.size(), 1u);
    EXPECT_EQ(card(0).abfrage.back().gewusst, 100);
    EXPECT_TRUE(window().modified());
}

} // namespace
} // namespace vokabrix::test
