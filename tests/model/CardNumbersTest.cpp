/*
 * Checks how free card numbers are found and which numbers count as taken. A number can be held by
 * a card's name or by a media file whose path carries it, so a new card must avoid both. The tests
 * cover the search from a proposed number, a run of numbers taken one after another, and the
 * highest number of a file.
 */
#include "model/CardNumbers.h"

#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace vokabrix::test {
namespace {

// The name "x" is no number and is set before fill runs, so a row that only sets a path tests that
// path alone, and a row can still replace the name.
Kartei withCard(const std::function<void(Karte&)>& fill) {
    Kartei kartei;
    Karte card;
    card.name = "x";
    fill(card);
    kartei.addCard(card);
    return kartei;
}

TEST(CardNumbers, ANumberIsTakenByANameOrAMediaFileOfThatNumber) {
    struct Case {
        const char* what;
        std::function<void(Karte&)> fill;
        std::int32_t expected; // for the proposal 3
    };
    const std::vector<Case> cases = {
        {"nothing", [](Karte&) {}, 3},
        {"the name", [](Karte& c) { c.name = "3"; }, 4},
        {"a name with a leading zero", [](Karte& c) { c.name = "03"; }, 3},
        {"a name with more", [](Karte& c) { c.name = "3a"; }, 3},
        {"picture", [](Karte& c) { c.bildHinten = "bitmaps/3bild2.png"; }, 4},
        {"metafile", [](Karte& c) { c.metaVorne = "metafiles/3meta1.emf"; }, 4},
        {"text", [](Karte& c) { c.textVorne = "texte/3text1.txt"; }, 4},
        {"sound", [](Karte& c) { c.soundHinten = "klaenge/3sound2.mp3"; }, 4},
        {"old platform separator", [](Karte& c) { c.bildVorne = "bitmaps\\3bild1.png"; }, 4},
        {"dictation recording", [](Karte& c) { c.soundVorne = "klaenge/diktat3/s1.mp3"; }, 4},
        {"a picture of card 33", [](Karte& c) { c.bildVorne = "bitmaps/33bild1.png"; }, 3},
        {"a merged card's picture", [](Karte& c) { c.bildVorne = "abc/bitmaps/3bild1.png"; }, 3},
        {"a file of another name", [](Karte& c) { c.bildVorne = "bitmaps/3foto.png"; }, 3},
        {"in the wrong folder", [](Karte& c) { c.bildVorne = "texte/3bild1.png"; }, 3},
        {"3 and 4",
         [](Karte& c) {
             c.name = "4";
             c.textVorne = "texte/3text1.txt";
         },
         5},
    };
    // The proposal itself is the answer when free. In the last row the text holds 3 and the name
    // holds 4, so the search goes on to 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nextFreeCardNumber(withCard(c.fill), 3), c.expected);
    }
}

TEST(CardNumbers, TakingANumberMarksItUsed) {
    Kartei kartei;
    kartei.addCard(CardBuilder().name("2"));
    UsedCardNumbers used(kartei);
    EXPECT_EQ(used.takeFree(0), 1);
    // 1 was just taken and 2 is a card's name, which leaves 3.
    EXPECT_EQ(used.takeFree(1), 3);
    EXPECT_EQ(used.takeFree(1), 4);
    EXPECT_TRUE(used.used(2));
    // Asking about a number does not take it.
    EXPECT_FALSE(used.used(5));
}

TEST(CardNumbers, TheHighestNumberCountsNumericNames) {
    Kartei kartei;
    for (const char* name : {"1", "10", "abc7", "2"})
        kartei.addCard(CardBuilder().name(name));
    kartei.setMaxNumber(2);
    // The larger of the stored maximum and the numeric names wins. Names compare as numbers, since
    // as text "2" would come after "10".
    EXPECT_EQ(highestCardNumber(kartei), 10);
    kartei.setMaxNumber(12);
    EXPECT_EQ(highestCardNumber(kartei), 12);
    EXPECT_EQ(cardNumberOfName("2147483647"), 2147483647);
    // One above the largest 32-bit value is no card number, rather than a wrapped one.
    EXPECT_EQ(cardNumberOfName("2147483648"), std::nullopt);
    EXPECT_EQ(cardNumberOfName(""), std::nullopt);
}

} // namespace
} // namespace vokabrix::test
