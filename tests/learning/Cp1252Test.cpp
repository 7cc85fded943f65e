/*
 * Checks that the two CP1252 conversions undo each other for all 256 byte values, and that the way
 * back gives no result for characters outside CP1252 or malformed UTF-8.
 */
#include "common/Cp1252.h"

#include <gtest/gtest.h>

using namespace vokabrix;

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = cp1252ToUtf8(all);
    EXPECT_EQ(utf8ToCp1252(utf8), all);
    EXPECT_EQ(cp1252ToUtf8("\x80 \xE4\xF6\xFC\xDF \x9C"), "€ äöüß œ");
}

TEST(Cp1252, RejectsWhatItCannotHold) {
    // The literal is split so that the letter e is not read as another hex digit.
    EXPECT_EQ(utf8ToCp1252("Grüße €"), "Gr\xFC\xDF"
                                       "e \x80");
    EXPECT_FALSE(utf8ToCp1252("Привет"));   // Cyrillic
    EXPECT_FALSE(utf8ToCp1252("\xC3"));     // cut off
    EXPECT_FALSE(utf8ToCp1252("\xC0\xAF")); // overlong
    EXPECT_FALSE(utf8ToCp1252("a\xFF"
                              "b")); // not UTF-8
}
