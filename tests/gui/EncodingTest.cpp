/*
 * Checks the conversion between Windows-1252 bytes and wxString in both directions, and how a text
 * file's bytes are recognised as UTF-8 or Windows-1252.
 */
#include "gui/Encoding.h"

#include <gtest/gtest.h>

using namespace vokabrix::gui;

TEST(Encoding, Cp1252RoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    wxString shown = fromCp1252(all);
    // The string starts at byte 1, so byte 0x80, the euro sign, sits at index 0x7F.
    EXPECT_EQ(shown[0x80 - 1], wxUniChar(0x20AC));
    wxString bad;
    EXPECT_EQ(toCp1252(shown, &bad), all);
    EXPECT_TRUE(bad.empty());
}

TEST(Encoding, UnrepresentableCharactersAreListed) {
    wxString bad;
    std::string out = toCp1252(wxString::FromUTF8("Stra\xc3\x9f"
                                                  "e \xd0\x94\xd0\x94\xd0\xb0"),
                               &bad);
    EXPECT_EQ(out, "Stra\xdf"
                   "e ???");
    // Each unknown character becomes its own question mark, but a repeated one is listed once.
    EXPECT_EQ(bad, wxString::FromUTF8("\xd0\x94\xd0\xb0"));
}

TEST(Encoding, TextFilesAreDetected) {
    EXPECT_EQ(decodeTextFile("\xEF\xBB\xBF\xC3\xA4"), wxString::FromUTF8("\xC3\xA4"));
    EXPECT_EQ(decodeTextFile("\xC3\xA4"), wxString::FromUTF8("\xC3\xA4"));
    EXPECT_EQ(decodeTextFile("\xE4"), wxString::FromUTF8("\xC3\xA4"));
    // A lone lead byte is not valid UTF-8, so it is read as the single character U+00C3.
    EXPECT_EQ(decodeTextFile("\xC3"), wxString::FromUTF8("\xC3\x83"));
    EXPECT_EQ(decodeTextFile(""), wxString());
}
