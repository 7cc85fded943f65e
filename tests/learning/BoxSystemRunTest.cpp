/*
 * Plays BoxSystemRun through scripted dialog closings and checks both the LearningStep that comes
 * back and what is left in the Kartei. Each test fills a card file, takes the services from a
 * test::RunWorld whose fakes write to a shared log, and calls start() before anything else. After
 * that frontClosed() leads to the back, backClosed() to the next front, and editFinished() answers
 * a step whose screen is edit. The generator in a new RunWorld starts from a fixed state, so the
 * order of the cards is the same each time.
 */
#include "learning/BoxSystemRun.h"

#include "LearningFakes.h"
#include "learning/BackDialogIds.h"
#include "learning/BoxSystem.h"
#include "learning/FrontDialogIds.h"
#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vokabrix;
using test::CardBuilder;

namespace {

// Not one of the named dialog buttons, so it exercises the path for a window that is closed
// without an answer.
constexpr int kClosed = 5101; // close box or Escape

// Differing coordinates let a test tell the front's layout from the back's once both are stored in
// the card.
SeitenLayout layoutAt(int x, int y) {
    SeitenLayout layout;
    layout.posX = x;
    layout.posY = y;
    return layout;
}

// Names follow the position in the file: 'A' is card 0, 'B' card 1. Tests read the shown order
// from these letters, so the count has to stay within the alphabet.
Kartei fileWith(int count) {
    Kartei kartei;
    for (int i = 0; i < count; ++i)
        kartei.addCard(CardBuilder().name(std::string(1, static_cast<char>('A' + i))));
    return kartei;
}

} // namespace

TEST(BoxSystemRun, BackResults) {
    struct Case {
        int button;
        std::optional<bool> known; // what is counted, if anything
        Screen next;
    };
    // Closing the back without a button counts as a wrong answer and ends the run; only the edit
    // button leaves both counters alone.
    const Case cases[] = {
        {back_dialog::kKnown, true, Screen::front},
        {back_dialog::kNotKnown, false, Screen::front},
        {back_dialog::kKnownEnd, true, Screen::end},
        {back_dialog::kNotKnownEnd, false, Screen::end},
        {back_dialog::kEdit, std::nullopt, Screen::edit},
        {kClosed, false, Screen::end},
    };
    for (const auto& c : cases) {
        // A new card file for each case keeps the counters at 0 before the answer, so 1 or 0 is
        // the exact result of this one button.
        Kartei kartei = fileWith(1);
        test::RunWorld world;
        BoxSystemRun run(kartei, world.services());
        run.start();
        run.frontClosed(front_dialog::kTurn, layoutAt(1, 2));
        const LearningStep next = run.backClosed(c.button, layoutAt(3, 4));
        EXPECT_EQ(next.screen, c.next) << c.button;
        const Karte& card = kartei.cards()[0];
        // An empty optional equals neither true nor false, so the edit case expects 0 in richtig
        // here and 0 in falsch below.
        EXPECT_EQ(card.richtig, c.known == true ? 1 : 0) << c.button;
        EXPECT_EQ(card.falsch, c.known == false ? 1 : 0) << c.button;
        EXPECT_EQ(card.layoutVorne, layoutAt(1, 2));
        EXPECT_EQ(card.layoutHinten, layoutAt(3, 4));
        EXPECT_TRUE(card.abfrage.empty()); // the time-method history is not touched
    }
}

TEST(BoxSystemRun, FrontResultsAndThePlugin) {
    struct Case {
        int button;
        Screen next;
        bool pluginRuns;
    };
    // Only turning the card starts its plug-in. Editing or closing the front leaves the log empty,
    // unlike in a time-method run, where the button makes no difference.
    const Case cases[] = {{front_dialog::kTurn, Screen::back, true},
                          {front_dialog::kEdit, Screen::edit, false},
                          {kClosed, Screen::end, false}};
    for (const auto& c : cases) {
        Kartei kartei;
        // The card is marked quick so that a time limit would have something to act on; a too-slow
        // message would show up as an extra event in the log.
        Karte card = CardBuilder().name("P").quick();
        card.kartePlugin = "quiz";
        kartei.addCard(card);
        test::RunWorld world;
        BoxSystemRun run(kartei, world.services());
        const LearningStep front = run.start();
        EXPECT_EQ(front.placement, Placement::atPosition);
        EXPECT_EQ(front.x, 0);
        EXPECT_EQ(front.title, "Vorderseite:");
        // Long after the turn began: the box system has no quick-card limit.
        const LearningStep next = run.frontClosed(c.button, layoutAt(9, 9));
        EXPECT_EQ(next.screen, c.next) << c.button;
        EXPECT_EQ(kartei.cards()[0].layoutVorne, layoutAt(9, 9));
        // One event is the "run:" line of a successful start. The host allows the plug-in because
        // its refused set is empty, and asking is noted in asked, not in the log.
        EXPECT_EQ(world.log.events.size(), c.pluginRuns ? 1u : 0u) << c.button;
        if (next.screen == Screen::back) {
            EXPECT_FALSE(next.compareAnswer);
            EXPECT_EQ(next.title, "Rückseite:");
        }
    }
}

TEST(BoxSystemRun, RefusedPluginIsSkippedAndTheCardTurns) {
    Kartei kartei;
    Karte card = CardBuilder().name("P");
    card.kartePlugin = "quiz";
    kartei.addCard(card);
    test::RunWorld world;
    // The refusal must be in place before the front closes, because that is when the host is
    // asked.
    world.host.refused.insert("quiz");
    BoxSystemRun run(kartei, world.services());
    run.start();
    EXPECT_EQ(run.frontClosed(front_dialog::kTurn, layoutAt(0, 0)).screen, Screen::back);
    // The question is put exactly once. The empty log below then shows that neither a program was
    // started nor a message told about the refusal.
    EXPECT_EQ(world.host.asked, std::vector<std::string>{"quiz"});
    EXPECT_TRUE(world.log.events.empty());
}

TEST(BoxSystemRun, WholeRunDrillsThePacketAndCarriesOverToTheNextRun) {
    // Six cards, a fresh generator: the first packet is shown as C F D A (see the
    // box system's own tests).
    Kartei kartei = fileWith(6);
    // Both runs share this world and so one generator: the first run uses up eight draws (five for
    // the pool, three for the packet), and the second goes on with the ninth. A fresh world would
    // shuffle differently.
    test::RunWorld world;
    BoxSystemRun run(kartei, world.services());
    LearningStep step = run.start();
    struct Turn {
        char shown;
        int back;
    };
    const Turn turns[] = {
        {'C', back_dialog::kKnown},
        {'F', back_dialog::kNotKnown},
        {'D', back_dialog::kKnown},
        {'A', back_dialog::kKnownEnd},
    };
    for (const auto& turn : turns) {
        // A step other than a front would make the remaining turns meaningless, so the test stops
        // here.
        ASSERT_EQ(step.screen, Screen::front);
        EXPECT_EQ(step.card.name, std::string(1, turn.shown));
        run.frontClosed(front_dialog::kTurn, layoutAt(0, 0));
        step = run.backClosed(turn.back, layoutAt(0, 0));
    }
    EXPECT_EQ(step.screen, Screen::end);
    // The last of the four places, since ending does not move on. No card has left the packet,
    // because each has at most one right answer and it takes two in a row.
    EXPECT_EQ(kartei.box().paketPos, 3u);

    // A new run goes on with the same packet: the packet has been run through, so it
    // is shuffled (draws 26962, 24464, 5705 on C F D A -> F A D C) and starts again.
    BoxSystemRun again(kartei, world.services());
    step = again.start();
    EXPECT_EQ(step.card.name, "F");
    EXPECT_EQ(kartei.box().paketPos, 0u);
}

TEST(BoxSystemRun, EditReplacesTheCardAndTheTurnsCopy) {
    Kartei kartei = fileWith(2);
    test::RunWorld world;
    BoxSystemRun run(kartei, world.services());
    LearningStep step = run.start();
    // Which card comes first depends on the shuffle, so the position is taken from the step rather
    // than assumed.
    const std::size_t position = step.position;
    // Set after the card was picked: one earlier right answer means that the next one makes two in
    // a row.
    kartei.boxCounters(position).serie = 1;
    kartei.boxCounters(position).falsch = 2;

    step = run.frontClosed(front_dialog::kEdit, layoutAt(4, 4));
    ASSERT_EQ(step.screen, Screen::edit);
    EXPECT_EQ(step.card.layoutVorne, layoutAt(4, 4)); // the card in the card file
    // Cancelling brings back the front that was open, so no new dialog is asked for and the empty
    // card passed here is not used.
    step = run.editFinished(false, {});
    EXPECT_FALSE(step.newDialog);
    EXPECT_EQ(step.card.layoutVorne, SeitenLayout{}); // the turn's copy, as picked

    run.frontClosed(front_dialog::kTurn, layoutAt(0, 0));
    step = run.backClosed(back_dialog::kEdit, layoutAt(0, 0));
    ASSERT_EQ(step.screen, Screen::edit);
    step = run.editFinished(true, CardBuilder().name("neu"));
    EXPECT_TRUE(step.newDialog);
    EXPECT_EQ(step.title, "Vorderseite: ");
    EXPECT_EQ(step.card.name, "neu");
    EXPECT_EQ(kartei.cards()[position].name, "neu");
    EXPECT_EQ(kartei.cards()[position].serie, 1); // the box counters stay with the card

    // A second right answer in a row now takes it out of the packet.
    run.frontClosed(front_dialog::kTurn, layoutAt(0, 0));
    run.backClosed(back_dialog::kKnownEnd, layoutAt(0, 0));
    // Both cards were in the packet; serie went from 1 to 2, so the edited card has left and the
    // other one remains. Had the edit reset serie, the packet would still hold two.
    EXPECT_EQ(kartei.box().paket.size(), 1u);
    EXPECT_EQ(kartei.cards()[position].serie, 2);
}

TEST(BoxSystemRun, EmptyCardFileEndsAtOnce) {
    Kartei kartei;
    test::RunWorld world;
    BoxSystemRun run(kartei, world.services());
    EXPECT_EQ(run.start().screen, Screen::end);
    // With no card there is no turn to close, so a late front result must leave the run at its end
    // instead of reaching for a card.
    EXPECT_EQ(run.frontClosed(front_dialog::kTurn, {}).screen, Screen::end);
}
