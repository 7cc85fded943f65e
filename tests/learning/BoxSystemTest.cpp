#include "learning/BoxSystem.h"

#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vokabrix;
using test::CardBuilder;

namespace {

Kartei fileWith(int count) {
    Kartei kartei;
    for (int i = 0; i < count; ++i)
        kartei.addCard(CardBuilder().name(std::to_string(i)));
    return kartei;
}

std::vector<std::size_t> picks(Kartei& kartei, Random& random, int count) {
    std::vector<std::size_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(*pickBoxCard(kartei, random));
    return out;
}

} // namespace

TEST(BoxSystem, FirstRefillOfThreeCardsTakesThemAll) {
    Kartei kartei = fileWith(3);
    Random random;
    ASSERT_TRUE(pickBoxCard(kartei, random));
    const BoxState& box = kartei.box();
    EXPECT_EQ(box.paket.size(), 3u);
    EXPECT_TRUE(box.vorrat.empty());
    EXPECT_EQ(box.durchgang, 1);
    EXPECT_EQ(box.paketPos, 0u);
}

TEST(BoxSystem, FirstPassIsShuffledWithTheSharedFormula) {
    // Pool 0..5 shuffled by the draws 41, 18467, 6334, 26500, 19169: 4 1 3 2 0 5.
    // The packet takes from the end: 5 0 2 3; shuffled by 15724, 11478, 29358: 2 5 3 0.
    Kartei kartei = fileWith(6);
    Random random;
    EXPECT_EQ(picks(kartei, random, 4), (std::vector<std::size_t>{2, 5, 3, 0}));
    EXPECT_EQ(kartei.box().vorrat, (std::vector<std::size_t>{4, 1}));
    EXPECT_EQ(kartei.box().durchgang, 1);
}

TEST(BoxSystem, TwoRightAnswersInARowLeaveThePacket) {
    Kartei kartei = fileWith(1);
    Random random;
    pickBoxCard(kartei, random);
    recordBoxAnswer(kartei, true);
    EXPECT_EQ(kartei.box().paket.size(), 1u);
    pickBoxCard(kartei, random);
    recordBoxAnswer(kartei, false); // resets the run
    pickBoxCard(kartei, random);
    recordBoxAnswer(kartei, true);
    EXPECT_EQ(kartei.box().paket.size(), 1u);
    pickBoxCard(kartei, random);
    recordBoxAnswer(kartei, true);
    EXPECT_TRUE(kartei.box().paket.empty());
    const Karte& card = kartei.cards()[0];
    EXPECT_EQ(card.richtig, 3);
    EXPECT_EQ(card.falsch, 1);
    EXPECT_EQ(card.serie, 2);
}

TEST(BoxSystem, RemovedCardsFollowerWaitsForTheNextRound) {
    Kartei kartei = fileWith(3);
    BoxState& box = kartei.box();
    box.paket = {0, 1, 2}; // A B C
    box.paketPos = 0;
    box.durchgang = 1;
    kartei.boxCounters(0).serie = 1;
    recordBoxAnswer(kartei, true); // A's second right answer
    EXPECT_EQ(box.paket, (std::vector<std::size_t>{1, 2}));
    Random random;
    EXPECT_EQ(pickBoxCard(kartei, random), 2u); // C
    // Past the end: the packet is shuffled (1 2 -> draw 41 % 2 = 1, stays) and starts again.
    EXPECT_EQ(pickBoxCard(kartei, random), 1u);
    EXPECT_EQ(box.paketPos, 0u);
}

TEST(BoxSystem, LaterPassesTakeTheWeakestCards) {
    // serie - falsch: 0:-1 (serie 2, 3 wrong)  1:2 (serie 2)  2:0  3:0  4:1
    Kartei kartei = fileWith(5);
    const int serie[] = {2, 2, 0, 0, 1};
    const int falsch[] = {3, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        kartei.boxCounters(i).serie = serie[i];
        kartei.boxCounters(i).falsch = falsch[i];
    }
    kartei.box().durchgang = 1; // the first pass has run its pool empty
    Random random;
    pickBoxCard(kartei, random);
    const BoxState& box = kartei.box();
    EXPECT_EQ(box.durchgang, 2);
    std::vector<std::size_t> packet = box.paket;
    std::sort(packet.begin(), packet.end());
    EXPECT_EQ(packet, (std::vector<std::size_t>{0, 2, 3, 4})); // card 1 (value 2) stays out
    // The pool holds every card again: the rest first, then the packet.
    ASSERT_EQ(box.vorrat.size(), 5u);
    EXPECT_EQ(box.vorrat[0], 1u);

    // From now on the pool keeps every card and the pass count stays.
    kartei.box().paket.clear();
    pickBoxCard(kartei, random);
    EXPECT_EQ(box.durchgang, 2);
    EXPECT_EQ(box.vorrat.size(), 5u);
}

TEST(BoxSystem, CardListChangeStartsAfresh) {
    Kartei kartei = fileWith(6);
    Random random;
    pickBoxCard(kartei, random);
    kartei.deleteRange(0, 4); // the card file empties its box state
    EXPECT_EQ(pickBoxCard(kartei, random), 0u);
    EXPECT_EQ(kartei.box().paket.size(), 1u);
    EXPECT_EQ(kartei.box().durchgang, 1);

    // Positions that point past the list are never followed.
    kartei.box().paket = {7, 0};
    kartei.box().paketPos = 0;
    EXPECT_EQ(pickBoxCard(kartei, random), 0u);
}

TEST(BoxSystem, NoCardNoPick) {
    Kartei kartei;
    Random random;
    EXPECT_FALSE(pickBoxCard(kartei, random));
    recordBoxAnswer(kartei, true); // nothing to count on
    EXPECT_TRUE(kartei.box().paket.empty());
}

TEST(BoxSystem, ReplacingACardKeepsThePacket) {
    Kartei kartei = fileWith(3);
    Random random;
    pickBoxCard(kartei, random);
    const BoxState before = kartei.box();
    kartei.replaceCard(1, CardBuilder().name("edited"));
    EXPECT_EQ(kartei.box(), before);
}
