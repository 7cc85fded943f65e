/*
 * Plays TimeMethodRun through scripted dialog closings at chosen instants and checks the next
 * LearningStep, the answers and layouts stored in the Kartei, and the messages and program starts
 * in the shared log. A turn begins with start() or with the closing of the previous back;
 * frontClosed() settles the time limit and the plug-in, checkAnswer() may compare a typed answer,
 * and backClosed() records the result. An edit interrupts the turn until editFinished() brings its
 * front back.
 */
#include "learning/TimeMethodRun.h"

#include "LearningFakes.h"
#include "learning/BackDialogIds.h"
#include "learning/FrontDialogIds.h"
#include "learning/LearningTexts.h"
#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vokabrix;
using test::CardBuilder;

namespace {

// The instants handed to the runs are offsets from this one, so the results do not depend on when
// the tests are run.
constexpr Millis t0 = 1'700'000'000'000;
constexpr int kClosed = 5101; // close box or Escape: the toolkit's cancel identifier

// The width takes part too: one test changes it to see that the dialog's size is stored along with
// its position.
SeitenLayout layoutAt(int x, int y, int width = 400) {
    SeitenLayout layout;
    layout.posX = x;
    layout.posY = y;
    layout.weite = width;
    return layout;
}

// The form in which FakeHost logs a message, so that expected texts can be compared with the log
// directly.
std::string messageEvent(const char* text) {
    return std::string("message: ") + text;
}

// The test framework builds a new fixture for each test, so the card file, log and generator do
// not carry over from one to the next.
class TimeMethodRunTest : public testing::Test {
protected:
    // Three new cards: a run shows them by number.
    void SetUp() override {
        for (const char* name : {"A", "B", "C"})
            kartei.addCard(CardBuilder().name(name));
    }

    // Returns a copy, so a card fetched before a closing does not show what that closing changes.
    const Karte card(std::size_t i) const { return kartei.cards()[i]; }

    // Turns the shown card and answers with back at time at.
    LearningStep answer(TimeMethodRun& run, int back, Millis at) {
        // Only a run that shows a front can be answered this way. Both closings get the same
        // instant, so the limit for quick cards is measured up to the moment of the answer.
        EXPECT_EQ(run.current().screen, Screen::front);
        run.frontClosed(front_dialog::kTurn, at, layoutAt(1, 2));
        return run.backClosed(back, at, layoutAt(3, 4));
    }

    Kartei kartei;
    test::RunWorld world;
};

} // namespace

TEST_F(TimeMethodRunTest, BackResults) {
    struct Case {
        int button;
        std::optional<int> recorded; // gewusst, or nothing recorded
        Screen next;
    };
    // Known is recorded as 100 and not known as 0. An identifier that belongs to no button is
    // treated like the close box: a wrong answer, then the end.
    const Case cases[] = {
        {back_dialog::kKnown, 100, Screen::front},
        {back_dialog::kNotKnown, 0, Screen::front},
        {back_dialog::kKnownEnd, 100, Screen::end},
        {back_dialog::kNotKnownEnd, 0, Screen::end},
        {back_dialog::kEdit, std::nullopt, Screen::edit},
        {kClosed, 0, Screen::end},
        {12345, 0, Screen::end},
    };
    for (const auto& c : cases) {
        // The card starts without history each time, so one entry at index 0 is the exact result
        // of this button.
        kartei.clear();
        kartei.addCard(CardBuilder().name("only"));
        TimeMethodRun run(kartei, world.services());
        run.start(t0);
        run.frontClosed(front_dialog::kTurn, t0 + kSecond, layoutAt(10, 20));
        const LearningStep next = run.backClosed(c.button, t0 + 2 * kSecond, layoutAt(30, 40));
        EXPECT_EQ(next.screen, c.next) << c.button;
        if (c.recorded) {
            // Stops before the next line would read an entry that is not there.
            ASSERT_EQ(card(0).abfrage.size(), 1u) << c.button;
            // The recorded instant is that of the back's closing, one second after the front's.
            EXPECT_EQ(card(0).abfrage[0], (Abfrage{t0 + 2 * kSecond, *c.recorded})) << c.button;
        } else {
            EXPECT_TRUE(card(0).abfrage.empty()) << c.button;
        }
        // Both layouts are stored whatever the button.
        EXPECT_EQ(card(0).layoutVorne, layoutAt(10, 20)) << c.button;
        EXPECT_EQ(card(0).layoutHinten, layoutAt(30, 40)) << c.button;
    }
}

TEST_F(TimeMethodRunTest, FrontResults) {
    struct Case {
        int button;
        Screen next;
    };
    // An identifier other than turn or edit ends the run, even one that has a name among the
    // front's identifiers.
    const Case cases[] = {{front_dialog::kTurn, Screen::back},
                          {front_dialog::kEdit, Screen::edit},
                          {kClosed, Screen::end},
                          {front_dialog::kPosition, Screen::end}};
    for (const auto& c : cases) {
        Kartei file;
        file.addCard(CardBuilder().name("only"));
        TimeMethodRun run(file, world.services());
        run.start(t0);
        const LearningStep next = run.frontClosed(c.button, t0, layoutAt(7, 8));
        EXPECT_EQ(next.screen, c.next) << c.button;
        EXPECT_EQ(file.cards()[0].layoutVorne, layoutAt(7, 8)) << c.button;
        // Leaving the front is not an answer, so ending here records nothing, whereas closing the
        // back counts as not known.
        EXPECT_TRUE(file.cards()[0].abfrage.empty()) << c.button;
    }
}

TEST_F(TimeMethodRunTest, WholeRunWithScriptedButtons) {
    TimeMethodRun run(kartei, world.services());
    LearningStep step = run.start(t0);
    EXPECT_EQ(step.screen, Screen::front);
    EXPECT_EQ(step.title, "Vorderseite:");
    EXPECT_TRUE(step.newDialog);
    // The front is to be centred here, while a box run's first front is placed at a position.
    EXPECT_EQ(step.placement, Placement::centredOnParent);

    // Each turn begins as the back closes: after C nothing is due yet (A in 5 min,
    // B in 30 s), so the learner is told and A, due first, is shown anyway. At 40 s
    // the missed B is due and comes before everything else.
    struct Turn {
        const char* shown;
        int back;
        Millis at;
    };
    // The offsets are traced like this: the wrong answer at 1 s makes B due at 31 s, so B is not
    // due after C at 2 s but is due when A is answered at 40 s.
    const Turn turns[] = {
        {"A", back_dialog::kKnown, t0},
        {"B", back_dialog::kNotKnown, t0 + kSecond},
        {"C", back_dialog::kKnown, t0 + 2 * kSecond},
        {"A", back_dialog::kNotKnown, t0 + 40 * kSecond},
        {"B", back_dialog::kKnownEnd, t0 + 6 * kMinute},
    };
    for (const auto& turn : turns) {
        ASSERT_EQ(run.current().screen, Screen::front) << turn.shown;
        EXPECT_EQ(run.current().card.name, turn.shown);
        step = answer(run, turn.back, turn.at);
    }
    EXPECT_EQ(step.screen, Screen::end);
    EXPECT_EQ(card(0).abfrage, (std::vector<Abfrage>{{t0, 100}, {t0 + 40 * kSecond, 0}}));
    EXPECT_EQ(card(1).abfrage, (std::vector<Abfrage>{{t0 + kSecond, 0}, {t0 + 6 * kMinute, 100}}));
    EXPECT_EQ(card(2).abfrage, (std::vector<Abfrage>{{t0 + 2 * kSecond, 100}}));
    // The only message of the run, from the moment after C; the later choice of B at 40 s finds a
    // due card and tells nothing.
    EXPECT_EQ(world.log.events, std::vector<std::string>{messageEvent(texts::kNoCardDue)});

    // Calls that do not fit the state change nothing.
    EXPECT_EQ(run.backClosed(back_dialog::kKnown, t0, {}).screen, Screen::end);
    EXPECT_EQ(card(1).abfrage.size(), 2u);
}

TEST_F(TimeMethodRunTest, NothingDueAtTheStart) {
    kartei.clear();
    // A right answer at t0 makes the card due five minutes later, so at one minute it is still
    // waiting.
    kartei.addCard(CardBuilder().name("X").answers({{t0, true}}));
    TimeMethodRun run(kartei, world.services());
    const LearningStep step = run.start(t0 + kMinute);
    EXPECT_EQ(step.screen, Screen::front);
    EXPECT_EQ(step.card.name, "X");
    EXPECT_EQ(world.log.events, std::vector<std::string>{messageEvent(texts::kNoCardDue)});

    Kartei empty;
    TimeMethodRun none(empty, world.services());
    // Showing a card that is not due needs a card; an empty file ends the run at once.
    EXPECT_EQ(none.start(t0).screen, Screen::end);
}

TEST_F(TimeMethodRunTest, QuickCardsMustBeTurnedWithinFiveSeconds) {
    struct Case {
        Millis closedAfter;
        int back;
        int recorded;
        bool tooSlow;
    };
    // The limit itself is already too slow: 4 s passes, 5 s does not. A late turn is recorded as 0
    // even if the learner then chooses known, but the chosen button still decides whether the run
    // ends.
    const Case cases[] = {
        {4 * kSecond, back_dialog::kKnown, 100, false},
        {4 * kSecond, back_dialog::kKnownEnd, 100, false},
        {5 * kSecond, back_dialog::kKnown, 0, true},
        {5 * kSecond, back_dialog::kKnownEnd, 0, true},
        {5 * kSecond, back_dialog::kNotKnown, 0, true},
    };
    for (const auto& c : cases) {
        Kartei file;
        file.addCard(CardBuilder().name("Q").quick());
        // Each case needs its own log, because the number of events is checked.
        test::RunWorld w;
        TimeMethodRun run(file, w.services());
        run.start(t0);
        const LearningStep back =
            run.frontClosed(front_dialog::kTurn, t0 + c.closedAfter, layoutAt(0, 0));
        // The message comes as the front closes, before the back is shown.
        EXPECT_EQ(back.screen, Screen::back);
        EXPECT_EQ(w.log.events.size(), c.tooSlow ? 1u : 0u);
        if (c.tooSlow) {
            EXPECT_EQ(w.log.events[0], messageEvent(texts::kTooSlow));
        }
        // However long the back takes.
        run.backClosed(c.back, t0 + kHour, layoutAt(0, 0));
        ASSERT_EQ(file.cards()[0].abfrage.size(), 1u);
        EXPECT_EQ(file.cards()[0].abfrage[0].gewusst, c.recorded) << c.closedAfter;
    }
}

TEST_F(TimeMethodRunTest, EditDuringATurn) {
    kartei.clear();
    // History, gap and input check are set so that the test can see them survive an edit whose
    // dialog returns a card without them.
    Karte original = CardBuilder().name("Q").quick().checkInput().answers({{t0 - kHour, false}});
    original.luecken = {{0, 4, false}};
    kartei.addCard(original);
    TimeMethodRun run(kartei, world.services());
    run.start(t0);

    // From the front: the entry dialog gets the card; cancelling shows the open front again.
    LearningStep step = run.frontClosed(front_dialog::kEdit, t0 + kSecond, layoutAt(5, 5));
    ASSERT_EQ(step.screen, Screen::edit);
    EXPECT_EQ(step.title, "Karteneingabe Neu2");
    EXPECT_EQ(step.card.name, "Q");
    // The dialog was cancelled, so the card handed over is dropped and the stored one keeps its
    // name.
    step = run.editFinished(false, CardBuilder().name("ignored"));
    EXPECT_EQ(step.screen, Screen::front);
    EXPECT_FALSE(step.newDialog);
    EXPECT_EQ(step.title, "Vorderseite:");
    EXPECT_EQ(kartei.cards()[0].name, "Q");

    // Accepted: the card is replaced, keeping what the entry dialog does not show,
    // and a new front dialog gets the title with the trailing blank.
    run.frontClosed(front_dialog::kEdit, t0 + 2 * kSecond, layoutAt(5, 5));
    // Carries neither history nor gaps nor the input check; these must be taken over from the
    // stored card.
    Karte fromDialog = CardBuilder().name("Q2").quick();
    step = run.editFinished(true, fromDialog);
    EXPECT_EQ(step.screen, Screen::front);
    EXPECT_TRUE(step.newDialog);
    EXPECT_EQ(step.title, "Vorderseite: ");
    EXPECT_EQ(step.card.name, "Q2");
    // A reference into the card list, so the checks further down see the card as it is after each
    // later step.
    const Karte& stored = kartei.cards()[0];
    EXPECT_EQ(stored.name, "Q2");
    EXPECT_EQ(stored.abfrage, original.abfrage);
    EXPECT_EQ(stored.luecken, original.luecken);
    EXPECT_TRUE(stored.PruefeEingabe);
    EXPECT_EQ(stored.nummer, 0);

    // From the back, then on: the turn's start instant stays, so the quick card
    // closed at 6 s is now too slow.
    run.frontClosed(front_dialog::kTurn, t0 + 3 * kSecond, layoutAt(5, 5));
    step = run.backClosed(back_dialog::kEdit, t0 + 4 * kSecond, layoutAt(6, 6));
    ASSERT_EQ(step.screen, Screen::edit);
    EXPECT_EQ(stored.abfrage.size(), 1u); // nothing recorded
    step = run.editFinished(false, {});
    EXPECT_EQ(step.screen, Screen::front);
    EXPECT_FALSE(step.newDialog);
    // Cancelling shows the dialog opened after the accepted edit, so its title with the trailing
    // blank stays, too.
    EXPECT_EQ(step.title, "Vorderseite: ");
    EXPECT_TRUE(world.log.events.empty());
    // Only three seconds have passed since the front was last closed; the message proves that time
    // is counted from t0, across both edits.
    run.frontClosed(front_dialog::kTurn, t0 + 6 * kSecond, layoutAt(5, 5));
    EXPECT_EQ(world.log.events, std::vector<std::string>{messageEvent(texts::kTooSlow)});
    run.backClosed(back_dialog::kKnownEnd, t0 + 7 * kSecond, layoutAt(6, 6));
    // The button said known, but the late turn is what counts, so 0 is recorded.
    EXPECT_EQ(kartei.cards()[0].abfrage.back(), (Abfrage{t0 + 7 * kSecond, 0}));
}

TEST_F(TimeMethodRunTest, PluginRunsWhenTheFrontClosesWhateverTheButton) {
    kartei.clear();
    Karte card = CardBuilder().name("P").quick();
    card.kartePlugin = "quiz";
    card.karteParam = "--level 2";
    kartei.addCard(card);
    // Makes the start fail, so that the order of all three events can be seen in one log.
    world.processes.missing.insert("quiz");
    TimeMethodRun run(kartei, world.services());
    run.start(t0);
    // Closed without turning, and the plug-in is still started. A change that ties the start to
    // the turn button would fail here.
    const LearningStep step = run.frontClosed(kClosed, t0 + 9 * kSecond, layoutAt(0, 0));
    EXPECT_EQ(step.screen, Screen::end);
    // Too slow first, then the plug-in, whose failure is told; the run goes on to its end.
    EXPECT_EQ(world.log.events,
              (std::vector<std::string>{messageEvent(texts::kTooSlow), "run: [quiz] [--level] [2]",
                                        "message: Das Programm \"quiz\" konnte nicht gestartet "
                                        "werden."}));
}

TEST_F(TimeMethodRunTest, RefusedPluginIsSkippedAndTheCardTurns) {
    kartei.clear();
    Karte card = CardBuilder().name("P");
    card.kartePlugin = "quiz";
    kartei.addCard(card);
    world.host.refused.insert("quiz");
    TimeMethodRun run(kartei, world.services());
    run.start(t0);
    const LearningStep step = run.frontClosed(front_dialog::kTurn, t0 + kSecond, layoutAt(0, 0));
    EXPECT_EQ(step.screen, Screen::back);
    // Asked once, and the refusal does not hold up the turn: the back follows as if the card had
    // no plug-in.
    EXPECT_EQ(world.host.asked, std::vector<std::string>{"quiz"});
    EXPECT_TRUE(world.log.events.empty()); // nothing started, nothing told
}

TEST_F(TimeMethodRunTest, TypedAnswerIsComparedOnTheBack) {
    kartei.clear();
    Karte card = CardBuilder().name("T").checkInput();
    // The gap runs from 4 up to but not including 8, which cuts "Hund" out of "Der Hund bellt".
    card.luecken = {{4, 8, false}};
    kartei.addCard(card);
    kartei.addCard(CardBuilder().name("plain"));
    TimeMethodRun run(kartei, world.services());
    run.start(t0);
    // The blanks in front and the line end behind must be trimmed away, leaving "Hnd" to compare.
    const LearningStep back = run.frontClosed(front_dialog::kTurn, t0, layoutAt(0, 0), "  Hnd\r\n");
    EXPECT_TRUE(back.compareAnswer);
    EXPECT_EQ(back.title, "Rückseite:");
    const AnswerCheck check = run.checkAnswer("Der Hund bellt");
    EXPECT_FALSE(check.failed);
    // Against "Hund" the typed "Hnd" lacks the u: a blank is put in at index 1 and that index is
    // marked.
    EXPECT_EQ(check.shown, (MarkedAnswer{"H nd", {1}}));

    // A mistake in the typed answer is shown by the marks alone, not by a message.
    EXPECT_TRUE(world.log.events.empty());

    const LearningStep next = run.backClosed(back_dialog::kKnown, t0, layoutAt(0, 0));
    EXPECT_EQ(next.card.name, "plain");
    // The second card does not ask for an input check, so the wish to compare must not linger from
    // the first.
    EXPECT_FALSE(run.frontClosed(front_dialog::kTurn, t0, layoutAt(0, 0)).compareAnswer);
}

TEST_F(TimeMethodRunTest, FailedComparisonIsToldAndMarksNothing) {
    kartei.clear();
    kartei.addCard(CardBuilder().name("T").checkInput());
    TimeMethodRun run(kartei, world.services());
    run.start(t0);
    // Sizes far beyond a normal answer, chosen to make the comparison give up.
    const std::string typed(100000, 'b');
    run.frontClosed(front_dialog::kTurn, t0, layoutAt(0, 0), typed);
    const AnswerCheck failed = run.checkAnswer(std::string(200000, 'a'));
    EXPECT_TRUE(failed.failed);
    // The learner still sees the typed text in full, just without marks.
    EXPECT_EQ(failed.shown, (MarkedAnswer{typed, {}}));
    EXPECT_EQ(world.log.events, std::vector<std::string>{messageEvent(texts::kCompareFailed)});
    // The run goes on.
    EXPECT_EQ(run.backClosed(back_dialog::kKnown, t0, layoutAt(0, 0)).screen, Screen::front);
}

TEST_F(TimeMethodRunTest, DialogsArePlacedFromTheStoredLayouts) {
    kartei.clear();
    Karte card = CardBuilder().name("L");
    // This stored position is not taken over: the front comes at 0, 0. The stored width of 400 is
    // kept all the same.
    card.layoutVorne = layoutAt(600, -5);
    card.layoutHinten = layoutAt(500, 400);
    kartei.addCard(card);
    TimeMethodRun run(kartei, world.services());
    const LearningStep front = run.start(t0);
    EXPECT_EQ(front.x, 0);
    EXPECT_EQ(front.y, 0);
    EXPECT_EQ(front.card.layoutVorne.weite, 400);
    // The position at which the front closes differs by one from the back's stored one, so a
    // mix-up of the two layouts would show in x and y.
    const LearningStep back = run.frontClosed(front_dialog::kTurn, t0, layoutAt(501, 401, 321));
    EXPECT_EQ(back.placement, Placement::atPosition);
    EXPECT_EQ(back.x, 500);
    EXPECT_EQ(back.y, 400);
    // The width at closing replaces the stored 400, so the next front can open at the size the
    // learner left.
    EXPECT_EQ(kartei.cards()[0].layoutVorne.weite, 321);
}
