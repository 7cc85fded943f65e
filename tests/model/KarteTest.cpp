/*
 * Checks how a card turns its answers into a due time, and how cards swap sides, copy and write
 * their records as tag text. The due time is the newest answer plus a wait: thirty seconds after a
 * miss, otherwise the longer of a fixed step for the current run of known answers and the time
 * since the miss before that run, or since the first answer if there was none. Expected values are
 * offsets from t0, so a changed step shows up directly.
 */
#include "model/Karte.h"

#include "support/CardBuilder.h"

#include <gtest/gtest.h>

using namespace vokabrix;
using test::CardBuilder;

namespace {
constexpr Millis t0 = 1'700'000'000'000;
}

TEST(Karte, DueTimeTable) {
    struct Case {
        const char* what;
        Karte card;
        Millis due;
        int vserie;
    };
    // In the third case a run of two has a fixed step of 15 minutes, but 20 minutes have passed
    // since the miss at t0, so the card is due at 20 + 20 = 40 minutes. With three known answers
    // within 20 minutes the 12-hour step is longer and wins.
    const Case cases[] = {
        {"known once", CardBuilder().answers({{t0, true}}), t0 + 5 * kMinute, 1},
        {"missed once", CardBuilder().answers({{t0, false}}), t0 + 30 * kSecond, 0},
        {"miss then two known",
         CardBuilder().answers({{t0, false}, {t0 + 10 * kMinute, true}, {t0 + 20 * kMinute, true}}),
         t0 + 40 * kMinute, 2},
        {"first answer adds no span", CardBuilder().answers({{t0, true}, {t0 + kHour, true}}),
         t0 + 2 * kHour, 2},
        {"three known",
         CardBuilder().answers({{t0, true}, {t0 + 5 * kMinute, true}, {t0 + 20 * kMinute, true}}),
         t0 + 20 * kMinute + 12 * kHour, 3},
        {"missed then known: span beats base",
         CardBuilder().answers({{t0, false}, {t0 + 10 * kMinute, true}}), t0 + 20 * kMinute, 1},
        {"newest wrong resets",
         CardBuilder().answers({{t0, true}, {t0 + kHour, true}, {t0 + 2 * kHour, false}}),
         t0 + 2 * kHour + 30 * kSecond, 0},
        {"gewusst 1 and 50 count as known, -3 as missed",
         CardBuilder().answer(t0, -3).answer(t0 + kMinute, 1).answer(t0 + 2 * kMinute, 50),
         t0 + 2 * kMinute + 15 * kMinute, 2},
    };
    for (const auto& c : cases) {
        // The time passed in matters for a card without answers; if it leaked into these results,
        // the 0 would put them far from t0.
        EXPECT_EQ(c.card.dueTime(0), c.due) << c.what;
        EXPECT_EQ(c.card.vserie(), c.vserie) << c.what;
    }
}

TEST(Karte, IntervalsGrowAlongAPerfectRun) {
    // Each answer comes exactly when the card falls due. At the sixth the time since t0, 84 hours
    // 20 minutes, passes the 48-hour step for the first time.
    const Millis at[] = {t0,
                         t0 + 5 * kMinute,
                         t0 + 20 * kMinute,
                         t0 + 12 * kHour + 20 * kMinute,
                         t0 + 36 * kHour + 20 * kMinute,
                         t0 + 84 * kHour + 20 * kMinute};
    const Millis intervals[] = {5 * kMinute, 15 * kMinute, 12 * kHour,
                                24 * kHour,  48 * kHour,   84 * kHour + 20 * kMinute};
    Karte card;
    for (int i = 0; i < 6; ++i) {
        card.recordAnswer(true, at[i]);
        EXPECT_EQ(card.dueTime(0) - at[i], intervals[i]) << i;
    }
    // A seventh known answer uses the 48-hour row or the span, whichever is longer.
    card.recordAnswer(true, at[5] + 1000);
    EXPECT_EQ(card.dueTime(0) - (at[5] + 1000), 84 * kHour + 20 * kMinute + 1000);
}

TEST(Karte, NewCardIsDueThirtySecondsFromNow) {
    Karte card;
    EXPECT_TRUE(card.isNew());
    EXPECT_EQ(card.dueTime(t0), t0 + 30 * kSecond);
    // Holds the clock at t0, so the two calls below without a time argument have fixed results.
    ScopedClock clock(t0);
    EXPECT_EQ(card.dueTime(), t0 + 30 * kSecond);
    card.recordAnswer(true);
    EXPECT_EQ(card.abfrage.back(), (Abfrage{t0, 100}));
}

TEST(Karte, ExtremeTimesDoNotOverflow) {
    // Both times are cut to whole seconds. Their distance does not fit in a signed 64-bit value,
    // and even 15 minutes added to the newer one would pass the top, so the due time has to stop
    // at INT64_MAX.
    Karte card =
        CardBuilder().answer(INT64_MIN / 1000 * 1000, 100).answer(INT64_MAX / 1000 * 1000, 100);
    EXPECT_EQ(card.dueTime(0), INT64_MAX);
}

TEST(Karte, ReverseSidesTwiceIsIdentity) {
    Karte card = CardBuilder()
                     .name("7")
                     .front("bitmaps/7bild1.png", "texte/7text1.txt")
                     .table({"a", "b"}, {"c"})
                     .answers({{t0, true}});
    card.metaHinten = "m";
    card.soundVorne = "s";
    card.latex = true;
    card.layoutVorne.zoom = 2;
    Karte reversed = card;
    reversed.reverseSides();
    EXPECT_EQ(reversed.bildHinten, "bitmaps/7bild1.png");
    EXPECT_EQ(reversed.textHinten, "texte/7text1.txt");
    EXPECT_EQ(reversed.metaVorne, "m");
    EXPECT_EQ(reversed.soundHinten, "s");
    EXPECT_EQ(reversed.frage, (std::vector<std::string>{"c"}));
    EXPECT_TRUE(reversed.latexHinten);
    EXPECT_FALSE(reversed.latex);
    EXPECT_EQ(reversed.layoutHinten.zoom, 2);
    EXPECT_EQ(reversed.name, "7");
    EXPECT_EQ(reversed.abfrage, card.abfrage);
    reversed.reverseSides();
    EXPECT_EQ(reversed, card);
}

TEST(Karte, CopiesAreIndependent) {
    Karte a = CardBuilder().table({"x"}, {}).answers({{t0, true}});
    Karte b = a;
    b.frage.push_back("y");
    b.abfrage.clear();
    EXPECT_EQ(a.frage.size(), 1u);
    EXPECT_EQ(a.abfrage.size(), 1u);
}

TEST(Karte, BoxCounters) {
    Karte card;
    card.countRight();
    card.countRight();
    // The miss sets serie back to 0 but leaves richtig alone, so the next known answer gives 1 and
    // 3.
    card.countWrong();
    card.countRight();
    EXPECT_EQ(card.richtig, 3);
    EXPECT_EQ(card.falsch, 1);
    EXPECT_EQ(card.serie, 1);
}

TEST(Records, TagTexts) {
    EXPECT_EQ(Abfrage({5000, 100}).toTagText(), "<zeit>\n5\n</zeit>\n<gewusst>\n100\n</gewusst>\n");
    EXPECT_EQ(Luecke({1, 4, true}).toTagText(),
              "<start>\n1\n</start>\n<end>\n4\n</end>\n<verdecken>\n1\n</verdecken>\n");
    EXPECT_EQ(SeitenLayout{}.toTagText(),
              "<zoom>\n1\n</zoom>\n<aussensplit>\n400\n</aussensplit>\n<hoehe>\n600\n</hoehe>\n"
              "<weite>\n400\n</weite>\n<originX>\n0\n</originX>\n<originY>\n0\n</originY>\n"
              "<innensplit>\n200\n</innensplit>\n<posX>\n0\n</posX>\n<posY>\n0\n</posY>\n");
    // Seconds before 1970 are stored as -1, after 2038 as they are.
    EXPECT_EQ(Abfrage({-5000, 0}).toTagText().substr(0, 12), "<zeit>\n-1\n</");
    // 4102444800 seconds do not fit in a signed 32-bit integer, so this fails if writing or
    // reading narrows the time.
    Abfrage late;
    late.fromTagText(Abfrage({4102444800000, 100}).toTagText());
    EXPECT_EQ(late.zeit, 4102444800000);
}
