/*
 * Pins down how a Kartei keeps its cards, numbers, clipboard, browse cursor and box state
 * consistent while the card list changes. Short lists come from a helper that adds named cards in
 * order, and two more helpers flatten a list into names or numbers so that it can be compared as a
 * whole. Deleting leaves the numbers of the remaining cards alone, whereas cutting and pasting
 * count them anew from 0. The due counts run under a fixed clock, so they do not depend on the
 * time of the run.
 */
#include "model/Kartei.h"

#include "support/CardBuilder.h"

#include <gtest/gtest.h>

using namespace vokabrix;
using test::CardBuilder;

namespace {

Kartei withCards(std::initializer_list<const char*> names) {
    Kartei k;
    for (const char* n : names)
        k.addCard(CardBuilder().name(n));
    return k;
}

std::vector<std::string> names(const Kartei& k) {
    std::vector<std::string> out;
    for (const auto& c : k.cards())
        out.push_back(c.name);
    return out;
}

std::vector<int> numbers(const Kartei& k) {
    std::vector<int> out;
    for (const auto& c : k.cards())
        out.push_back(c.nummer);
    return out;
}

} // namespace

TEST(Kartei, AddAndDeleteKeepNumbering) {
    Kartei k = withCards({"A", "B", "C"});
    EXPECT_EQ(numbers(k), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(k.maxNumber(), 3);
    // Ranges include both ends. A reversed range such as 2 to 1, or one that runs past the last
    // card such as 0 to 5, removes nothing instead of being trimmed to fit.
    k.deleteRange(2, 1);
    EXPECT_EQ(k.size(), 3u);
    k.deleteRange(0, 0);
    EXPECT_EQ(names(k), (std::vector<std::string>{"B", "C"}));
    k.deleteRange(0, 5);
    EXPECT_EQ(k.size(), 2u);
    k.deleteRange(0, 1);
    EXPECT_TRUE(k.empty());
    // Deletion does not lower the counter: D gets number 3 although the list is empty by then.
    EXPECT_EQ(k.maxNumber(), 3);
    k.addCard(CardBuilder().name("D"));
    EXPECT_EQ(k.cards()[0].nummer, 3);
}

TEST(Kartei, CutCopyPaste) {
    Kartei k = withCards({"A", "B", "C"});
    k.cutRange(0, 1);
    EXPECT_EQ(names(k), (std::vector<std::string>{"C"}));
    EXPECT_EQ(numbers(k), (std::vector<int>{0}));
    EXPECT_EQ(k.clipboard().size(), 2u);

    Kartei p = withCards({"A", "B", "C"});
    p.copyRange(0, 0);
    p.copyRange(1, 2); // replaces the clipboard
    EXPECT_EQ(p.clipboard().size(), 2u);
    // Pasting inserts before the given index: B, C at 1 gives A, [B, C], B, C. Inserting behind it
    // would give A, B, B, C, C.
    p.paste(1);
    EXPECT_EQ(names(p), (std::vector<std::string>{"A", "B", "C", "B", "C"}));
    EXPECT_EQ(numbers(p), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(p.maxNumber(), 5);
    p.paste(100); // past the end: appended
    EXPECT_EQ(names(p).back(), "C");
    p.paste(-3); // at the start
    EXPECT_EQ(names(p).front(), "B");
    EXPECT_EQ(p.size(), 9u);

    // An invalid cut still renumbers.
    Kartei r = withCards({"A", "B"});
    // Leaves B with its old number 1, so the cut that follows has something to renumber although
    // its range matches no card.
    r.deleteRange(0, 0);
    EXPECT_EQ(numbers(r), (std::vector<int>{1}));
    r.cutRange(3, 4);
    EXPECT_EQ(numbers(r), (std::vector<int>{0}));
}

TEST(Kartei, PasteIntoEmptyAndClipboardSurvivesClear) {
    Kartei k = withCards({"A"});
    k.copyRange(0, 0);
    k.clear();
    EXPECT_TRUE(k.empty());
    EXPECT_EQ(k.maxNumber(), 0);
    k.paste(5);
    EXPECT_EQ(names(k), (std::vector<std::string>{"A"}));
}

TEST(Kartei, AddReversed) {
    Kartei k;
    k.addCard(CardBuilder().name("A").front("a.png"));
    k.addCard(CardBuilder().name("B").front("b.png"));
    // Appends a copy of each card with its sides swapped, keeping the order: A at index 0 returns
    // at index 2 with a.png on the back.
    k.addReversed();
    ASSERT_EQ(k.size(), 4u);
    EXPECT_EQ(k.cards()[2].name, "A");
    EXPECT_EQ(k.cards()[2].bildHinten, "a.png");
    EXPECT_EQ(k.cards()[3].bildHinten, "b.png");
    EXPECT_EQ(k.cards()[0].bildVorne, "a.png");
    EXPECT_EQ(k.maxNumber(), 4);
    EXPECT_EQ(numbers(k), (std::vector<int>{0, 1, 2, 3}));
}

TEST(Kartei, BrowseCursor) {
    Kartei k = withCards({"A", "B", "C"});
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back(k.nextCard()->name);
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "A", "B"}));
    // Going back stops at the first card, while going forward wraps round from C to A.
    k.resetCursor();
    k.nextCard();
    k.nextCard();
    k.nextCard(); // C
    EXPECT_EQ(k.previousCard()->name, "B");
    EXPECT_EQ(k.previousCard()->name, "A");
    EXPECT_EQ(k.previousCard()->name, "A");
    Kartei empty;
    EXPECT_EQ(empty.nextCard(), nullptr);
    EXPECT_EQ(empty.previousCard(), nullptr);
}

TEST(Kartei, CardAccess) {
    Kartei k = withCards({"A"});
    EXPECT_EQ(k.cardAt(-1), nullptr);
    EXPECT_EQ(k.cardAt(1), nullptr);
    EXPECT_EQ(k.cardCopyAt(7), Karte{});
    EXPECT_EQ(k.cardCopyAt(0).name, "A");
    Karte edited = CardBuilder().name("X").number(99);
    EXPECT_TRUE(k.replaceCard(0, edited));
    EXPECT_EQ(k.cards()[0].name, "X");
    // The edited card carries number 99, but the replaced card's own number wins, so an edit
    // cannot disturb the numbering.
    EXPECT_EQ(k.cards()[0].nummer, 0);
    EXPECT_FALSE(k.replaceCard(3, edited));
}

TEST(Kartei, DueCountsAndReset) {
    constexpr Millis t = 1'700'000'000'000;
    ScopedClock clock(t);
    Kartei k;
    k.addCard(Karte{});
    k.addCard(CardBuilder().answers({{t, true}}));
    EXPECT_EQ(k.dueCounts(), (DueCounts{0, 1, 0, 0, 1}));

    k.addCard(CardBuilder().answers({{t - kHour, false}})); // due now
    k.addCard(CardBuilder().answers({{t, true},
                                     {t + 5 * kMinute, true},
                                     {t + 20 * kMinute, true},
                                     {t + 24 * kHour, true}}));             // 24 h + span
    // The gap of 400 h exceeds 14 days (336 h), so the card lands in the fourth count and not in
    // the third.
    k.addCard(CardBuilder().answers({{t - 400 * kHour, true}, {t, true}})); // 400 h later
    k.addCard(CardBuilder().answers({{t, false}}));                         // 30 s: not "now"
    EXPECT_EQ(k.dueCounts(), (DueCounts{1, 2, 1, 1, 1}));
    // With the answers forgotten, the six cards all move to the last count, the one for cards
    // never asked.
    k.resetTimeMethod();
    EXPECT_EQ(k.dueCounts(), (DueCounts{0, 0, 0, 0, 6}));
}

TEST(Kartei, BoxReferencesResetWhenTheCardListChanges) {
    Kartei k = withCards({"A", "B", "C"});
    auto fill = [&] {
        k.box().paket = {0, 1, 2};
        k.box().vorrat = {2};
        k.box().paketPos = 1;
        k.box().durchgang = 1;
    };
    // The box refers to cards by index, so a change that moves, adds or removes cards would leave
    // it pointing at the wrong ones.
    const BoxState empty{};
    fill();
    k.replaceCard(1, CardBuilder().name("B2"));
    EXPECT_EQ(k.box().paket.size(), 3u) << "an edit keeps the packet";
    k.updateCard(0, [](Karte& card) { card.countRight(); });
    EXPECT_EQ(k.box().paket.size(), 3u);

    for (auto change : std::initializer_list<void (*)(Kartei&)>{
             [](Kartei& x) { x.deleteRange(2, 2); },
             [](Kartei& x) { x.cutRange(0, 0); },
             [](Kartei& x) { x.paste(0); },
             [](Kartei& x) { x.addCard(Karte{}); },
             [](Kartei& x) { x.addReversed(); },
             [](Kartei& x) { x.loadFromBytes("<karte></karte>"); },
             [](Kartei& x) { x.clear(); },
         }) {
        // Some changes shrink the list, and the indices 0 to 2 set by fill need three cards to be
        // valid before the next change.
        if (k.size() < 3)
            k = withCards({"A", "B", "C"});
        // Gives the paste case something to insert, also when the list has just been rebuilt.
        k.copyRange(0, 0);
        fill();
        change(k);
        EXPECT_EQ(k.box(), empty);
        for (std::size_t i : k.box().paket)
            EXPECT_LT(i, k.size());
    }
}
