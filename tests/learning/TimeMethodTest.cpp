/*
 * Checks the order in which a card file's cards come up at a given time, and the choice of the
 * next one. The helpers place a card's last answer so that it falls due at a chosen distance from
 * one fixed time. The rules are tested pair by pair, then through the sort key, then as the order
 * of a whole file. The single pick is held against the first card of that order, and it must leave
 * the random generator in the same state, on drawn card files and after changes to them.
 */
#include "learning/TimeMethod.h"

#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace vokabrix;
using test::CardBuilder;

namespace {

constexpr Millis tNow = 1'700'000'000'000;

// Cards of every group, named after it. Known cards' last answers are known,
// missed cards' last answers missed.
Karte missedDue(const std::string& name, Millis ago) {
    // After a single miss a card is due 30 seconds later, after a single known answer 5 minutes
    // later. Setting the answer back by that span puts the due time at exactly tNow - ago, so ago
    // = 0 means due at tNow itself.
    return CardBuilder().name(name).answers({{tNow - 30 * kSecond - ago, false}});
}
Karte knownDue(const std::string& name, Millis ago) {
    return CardBuilder().name(name).answers({{tNow - 5 * kMinute - ago, true}});
}
Karte knownLater(const std::string& name, Millis ahead) {
    return CardBuilder().name(name).answers({{tNow - 5 * kMinute + ahead, true}});
}
Karte missedLater(const std::string& name, Millis ahead) {
    // With ahead = 0 the due time is exactly tNow, the same as missedDue with 0.
    return CardBuilder().name(name).answers({{tNow - 30 * kSecond + ahead, false}});
}

// Gives the order as card names, with "-" after a card that is not available, so one comparison
// covers both place and availability.
std::vector<std::string> names(const Kartei& kartei, const std::vector<OrderedCard>& order) {
    std::vector<std::string> out;
    for (const auto& c : order)
        out.push_back(kartei.cards()[c.position].name + (c.available ? "" : "-"));
    return out;
}

// Adds the cards in the order given, so a card's place in the list is its position in the file.
Kartei fileOf(std::initializer_list<Karte> cards) {
    Kartei kartei;
    for (const auto& c : cards)
        kartei.addCard(c);
    return kartei;
}

} // namespace

// Asks timeMethodBefore about one pair per row. The boundary is tNow itself: a known card due then
// still goes before a new one, while a missed card due then counts as not yet due and goes behind
// a known card due in an hour.
TEST(TimeMethod, OrderRules) {
    struct Case {
        const char* rule;
        Karte a;
        Karte b;
        bool before;
    };
    const Karte newCard = CardBuilder().number(5);
    const Case cases[] = {
        {"both new: by number", CardBuilder().number(3), newCard, true},
        {"both new: by number (reverse)", newCard, CardBuilder().number(3), false},
        {"new before a card due later", newCard, knownLater("b", kSecond), true},
        {"new not before a card due tNow", newCard, knownDue("b", 0), false},
        {"due tNow before new", knownDue("a", 0), newCard, true},
        {"due later not before new", knownLater("a", kSecond), newCard, false},
        {"both known: earlier due first", knownDue("a", kMinute), knownLater("b", kMinute), true},
        {"both missed: earlier due first", missedLater("a", kMinute), missedDue("b", 0), false},
        {"missed due before known", missedDue("a", kSecond), knownDue("b", kHour), true},
        {"missed not yet due after known", missedLater("a", kSecond), knownLater("b", kHour),
         false},
        {"known before missed not yet due", knownLater("a", kHour), missedLater("b", 0), true},
        {"known after missed due", knownDue("a", kHour), missedDue("b", kSecond), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeMethodBefore(c.a, c.b, tNow), c.before) << c.rule;
}

// The groups in order are missed and due, known and due, new, known and due later, missed and due
// later. Cards are added out of order so that the file's own order cannot pass for the right one.
// "2b" is due at tNow exactly: it keeps its place among the due cards but is marked unavailable.
TEST(TimeMethod, OrderFormsFiveGroups) {
    Kartei kartei = fileOf({
        knownLater("4b", 2 * kMinute),
        missedLater("5a", kSecond),
        CardBuilder().name("3b"),
        knownDue("2b", 0),
        missedDue("1b", kSecond),
        knownLater("4a", kMinute),
        CardBuilder().name("3a"),
        missedDue("1a", kMinute),
        knownDue("2a", kMinute),
        missedLater("5b", kMinute),
    });
    // "3b" was added before "3a", so its number is lower.
    Random random;
    EXPECT_EQ(names(kartei, timeMethodOrder(kartei, tNow, random)),
              (std::vector<std::string>{"1a", "1b", "2a", "2b-", "3b", "3a", "4a-", "4b-", "5a-",
                                        "5b-"}));
}

TEST(TimeMethod, KeyOrderAgreesWithThePairwiseRules) {
    // Every kind of card, with due times around tNow; the one card without a
    // consistent place (missed, due exactly tNow) is left out.
    std::vector<Karte> cards;
    // Each d is a due time relative to tNow, hence the sign change in the calls below. Writing 0 *
    // kSecond gives the zero the type of its neighbours, as a braced list in a range-for needs a
    // single type.
    for (Millis d : {-kHour, -kSecond, 0 * kSecond, kSecond, kHour}) {
        cards.push_back(knownDue("k", -d));
        if (d != 0)
            cards.push_back(missedDue("m", -d));
    }
    cards.push_back(CardBuilder().number(1));
    cards.push_back(CardBuilder().number(2));
    for (std::size_t i = 0; i < cards.size(); ++i)
        for (std::size_t j = 0; j < cards.size(); ++j) {
            if (i == j)
                continue;
            // The key gets the card's index as its position. The two new cards were added in the
            // order of their numbers, so index and number agree on which comes first.
            const bool byKey = timeOrderKey(cards[i], i, tNow) < timeOrderKey(cards[j], j, tNow);
            EXPECT_EQ(byKey, timeMethodBefore(cards[i], cards[j], tNow)) << i << " " << j;
        }
}

TEST(TimeMethod, CardDueExactlyNowIsNotAvailableButComesBeforeNewCards) {
    Kartei kartei = fileOf({CardBuilder().name("new"), knownDue("known", 0)});
    Random random;
    const auto pick = pickTimeMethodCard(kartei, tNow, random);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->position, 1u);
    // anyAvailable speaks for the whole file, not for the picked card: the pick here is "known",
    // which is itself unavailable.
    EXPECT_TRUE(pick->anyAvailable); // the new card is
    EXPECT_EQ(names(kartei, timeMethodOrder(kartei, tNow, random)),
              (std::vector<std::string>{"known-", "new"}));
}

// The known card due in an hour wins over the missed one due in a minute, because the group counts
// before the due time. Only an empty card file gives no pick.
TEST(TimeMethod, NothingAvailableStillPicksTheFirstCard) {
    Kartei kartei = fileOf({missedLater("m", kMinute), knownLater("k", kHour)});
    Random random;
    const auto pick = pickTimeMethodCard(kartei, tNow, random);
    ASSERT_TRUE(pick);
    EXPECT_FALSE(pick->anyAvailable);
    EXPECT_EQ(pick->position, 1u);

    EXPECT_FALSE(pickTimeMethodCard(Kartei{}, tNow, random));
}

TEST(TimeMethod, RandomOrderShufflesOnlyTheNewCards) {
    Kartei kartei;
    kartei.addCard(knownDue("due", 0));
    for (const char* n : {"n0", "n1", "n2", "n3", "n4"})
        kartei.addCard(CardBuilder().name(n));
    kartei.addCard(knownLater("later", kHour));
    kartei.setRandomOrder(true);
    // The run n0..n4 shuffled as in Random.ClassicShuffleOfFiveItems: 4 1 3 2 0.
    Random random;
    // Cards outside the run of new ones keep their places. With random order off, the second half
    // expects the generator to stay at its starting state 1, so no number may be drawn then.
    EXPECT_EQ(names(kartei, timeMethodOrder(kartei, tNow, random)),
              (std::vector<std::string>{"due-", "n4", "n1", "n3", "n2", "n0", "later-"}));
    // The next pick goes on with the same generator: different draws.
    EXPECT_EQ(random.state(), 3884216597u);

    kartei.setRandomOrder(false);
    Random fresh;
    EXPECT_EQ(names(kartei, timeMethodOrder(kartei, tNow, fresh)),
              (std::vector<std::string>{"due-", "n0", "n1", "n2", "n3", "n4", "later-"}));
    EXPECT_EQ(fresh.state(), 1u);
}

// A run of one card has nothing to shuffle, so the state must stay at 1 even with random order on.
// An extra draw would change the shuffles that follow.
TEST(TimeMethod, ASingleNewCardDrawsNothing) {
    Kartei kartei = fileOf({CardBuilder().name("n"), missedDue("m", 0)});
    kartei.setRandomOrder(true);
    Random random;
    pickTimeMethodCard(kartei, tNow, random);
    EXPECT_EQ(random.state(), 1u);
}

// The reset drops the differences between due, missed and later cards: "c", due only in an hour
// before, is now available and all three follow their numbers.
TEST(TimeMethod, AfterResetCardsComeByNumber) {
    Kartei kartei = fileOf({knownDue("a", 0), missedDue("b", 0), knownLater("c", kHour)});
    kartei.resetTimeMethod();
    Random random;
    EXPECT_EQ(names(kartei, timeMethodOrder(kartei, tNow, random)),
              (std::vector<std::string>{"a", "b", "c"}));
}

// Only the last answer decides between missed and known, and its time sets the place. "negative"
// and "weak" end in a miss and are long due, so they lead by due time. "zero" fell due 5 minutes
// after the start of 1970 and "fifty" 55 minutes before tNow. "future" is due in 24 hours and 5
// minutes, ahead of "huge", whose last answer lies one hour before tNow. "extreme" must stay last:
// a due time that wrapped to a negative value would put it among the due cards.
TEST(TimeMethod, OddHistoriesKeepTheirPlace) {
    Karte huge = CardBuilder().name("huge");
    for (int i = 0; i < 20000; ++i)
        huge.recordAnswer(true, tNow - 20000 * kHour + i * kHour); // long run, due far ahead
    Kartei kartei = fileOf({
        huge, CardBuilder().name("zero").answer(0, 100),                // 1970: long due
        CardBuilder().name("negative").answer(-5 * kHour, 0),           // before 1970
        CardBuilder().name("future").answer(tNow + 24 * kHour, 100),    // clock went back
        CardBuilder().name("extreme").answer(INT64_MAX - kSecond, 100), // saturates
        CardBuilder().name("weak").answer(tNow - kHour, 1).answer(tNow - kHour, -3), // -3: missed
        CardBuilder().name("fifty").answer(tNow - kHour, 50),                        // 50: known
    });
    Random random;
    EXPECT_EQ(names(kartei, timeMethodOrder(kartei, tNow, random)),
              (std::vector<std::string>{"negative", "weak", "zero", "fifty", "future-", "huge-",
                                        "extreme-"}));
}

// The limit for quick cards is 5 seconds, exclusive: 4999 ms is in time, 5000 ms is not. A
// negative span, as after a clock set back, counts as in time, and cards that are not quick have
// no limit.
TEST(TimeMethod, QuickCardLimit) {
    struct Case {
        bool quick;
        Millis elapsed;
        bool inTime;
    };
    const Case cases[] = {
        {false, 60 * kSecond, true}, {true, 4 * kSecond, true}, {true, 4999, true},
        {true, 5 * kSecond, false},  {true, 9 * kHour, false},  {true, -kMinute, true},
    };
    for (const auto& c : cases) {
        const Karte card = CardBuilder().quick(c.quick);
        EXPECT_EQ(answeredInTime(card, tNow, tNow + c.elapsed), c.inTime) << c.elapsed;
    }
    // This span does not fit in a signed 64-bit value. Wrapped around it would be -1, which would
    // pass as in time.
    EXPECT_FALSE(answeredInTime(CardBuilder().quick(), INT64_MIN, INT64_MAX));
}

TEST(TimeMethod, PickIsTheFirstCardOfTheOrder) {
    // Random card files, the pick against the whole order, with the same generator
    // state afterwards.
    std::mt19937 gen(5);
    // Each file has 1 to 12 cards with 0 to 3 answers, a minute apart, so new cards occur too. At
    // least one card is needed for order.front() to exist.
    for (int round = 0; round < 300; ++round) {
        Kartei kartei;
        const int count = 1 + static_cast<int>(gen() % 12);
        for (int i = 0; i < count; ++i) {
            CardBuilder card;
            const int answers = static_cast<int>(gen() % 4);
            Millis at = tNow - static_cast<Millis>(gen() % 20) * kMinute;
            for (int a = 0; a < answers; ++a, at += kMinute)
                card.answer(at, gen() % 3 == 0 ? 0 : 100);
            kartei.addCard(card);
        }
        kartei.setRandomOrder(round % 2 == 1);
        Random forOrder;
        Random forPick;
        // Moves both generators on by the same 0 to 4 draws, so that the comparison does not rest
        // on the starting state alone.
        for (int skip = round % 5; skip > 0; --skip) {
            forOrder.next();
            forPick.next();
        }
        const auto order = timeMethodOrder(kartei, tNow, forOrder);
        const auto pick = pickTimeMethodCard(kartei, tNow, forPick);
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->position, order.front().position) << round;
        EXPECT_EQ(pick->anyAvailable, std::any_of(order.begin(), order.end(),
                                                  [](const OrderedCard& c) { return c.available; }))
            << round;
        EXPECT_EQ(forPick.state(), forOrder.state()) << round;
    }
}

TEST(TimeMethod, PickFollowsEveryChangeOfTheCardFile) {
    // The card file keeps the order's index up to date with each answer, edit,
    // renumbering and reset: after every change the pick is the first card of
    // the whole order, computed afresh.
    std::mt19937 gen(7);
    for (int round = 0; round < 40; ++round) {
        Kartei kartei;
        for (int i = 0; i < 30; ++i)
            kartei.addCard(gen() % 2 ? CardBuilder().answer(tNow - kHour, 100) : CardBuilder());
        kartei.setRandomOrder(round % 2 == 1);
        Millis t = tNow;
        // A step of 7 minutes is longer than the 5 minutes after a first known answer, so cards
        // fall due between steps and the index must follow the time as well as the changes.
        for (int step = 0; step < 60; ++step, t += 7 * kMinute) {
            Random forOrder;
            Random forPick;
            const auto order = timeMethodOrder(kartei, t, forOrder);
            const auto pick = pickTimeMethodCard(kartei, t, forPick);
            ASSERT_TRUE(pick);
            ASSERT_EQ(pick->position, order.front().position) << round << " " << step;
            ASSERT_EQ(forPick.state(), forOrder.state());
            // Needs a card left in the file. Case 3 can remove cards, but with none left the
            // ASSERT_TRUE above ends the test first.
            const auto at = static_cast<std::int64_t>(gen() % kartei.size());
            switch (gen() % 8) {
            case 0:
                kartei.replaceCard(at, CardBuilder().answer(t - kMinute, 0));
                break;
            case 1:
                kartei.updateCard(at, [](Karte& k) { k.abfrage.clear(); });
                break;
            case 2:
                // Draws from only 0 to 8, so several cards can be given the same number.
                kartei.updateCard(at, [&](Karte& k) { k.nummer = static_cast<int>(gen() % 9); });
                break;
            case 3:
                kartei.deleteRange(at, at);
                break;
            default:
                // Half of the drawn values end here and answer the picked card rather than the one
                // at the drawn position, as in a real run of questions.
                kartei.recordAnswer(static_cast<std::int64_t>(pick->position), gen() % 3 != 0, t);
            }
            // Reset once, late enough to meet a mixed history; steps 46 to 59 then check the picks
            // after it.
            if (step == 45)
                kartei.resetTimeMethod();
        }
    }
}
