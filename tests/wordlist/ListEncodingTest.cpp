// Which encoding a list is in, and its text in UTF-8.

#include "wordlist/ListEncoding.h"

#include <gtest/gtest.h>

namespace vokabrix::wordlist {
namespace {

TEST(ListEncoding, DetectsByMarkElseByValidUtf8) {
    const std::pair<std::string, DetectedEncoding> cases[] = {
        {"\xEF\xBB\xBFHaus;house\n", {ListEncoding::Utf8, true}},
        {"\xFF\xFEH\0a\0", {ListEncoding::Utf16LE, true}},
        {"\xFE\xFF\0H\0a", {ListEncoding::Utf16BE, true}},
        // One umlaut in a short list: a letter-statistics guesser (uchardet)
        // names this IBM852; it is UTF-8.
        {"Haus;house\nStra\xC3\x9F"
         "e;street\n",
         {ListEncoding::Utf8, false}},
        {"Haus;house\nStra\xDF"
         "e;street\n",
         {ListEncoding::Cp1252, false}},
        {"caf\xE9;coffee\n", {ListEncoding::Cp1252, false}},
        {"Haus;house\n", {ListEncoding::Utf8, false}},
        {"", {ListEncoding::Utf8, false}},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(detectEncoding(bytes), expected) << bytes;
}

TEST(ListEncoding, DecodesEachEncodingAndMarksWhatItCannot) {
    struct Case {
        std::string bytes;
        ListEncoding encoding;
        std::string utf8;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "T\xC3\xBCr",
         ListEncoding::Utf8, "T\xC3\xBCr"},
        {"a\xFF"
         "b\xC3",
         ListEncoding::Utf8,
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
        {std::string("\xFF\xFET\0\xFC\0r\0", 8), ListEncoding::Utf16LE, "T\xC3\xBCr"},
        {std::string("\xFE\xFF\0T\0\xFC\0r", 8), ListEncoding::Utf16BE, "T\xC3\xBCr"},
        // A pair of surrogates, a lone one, and an odd byte at the end.
        {std::string("\x3D\xD8\x00\xDE\x00\xDCx", 7), ListEncoding::Utf16LE,
         "\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"Stra\xDF"
         "e \x80",
         ListEncoding::Cp1252,
         "Stra\xC3\x9F"
         "e \xE2\x82\xAC"},
        // The user's choice wins: a mark of another encoding is just bytes.
        {"\xEF\xBB\xBFx", ListEncoding::Cp1252, "\xC3\xAF\xC2\xBB\xC2\xBFx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeList(c.bytes, c.encoding), c.utf8) << c.bytes;
}

TEST(ListEncoding, TheStartOfALargeListCutsNoCharacter) {
    EXPECT_EQ(decodeListStart("ab\xC3\xBC"
                              "c",
                              ListEncoding::Utf8, 3),
              "ab");
    EXPECT_EQ(decodeListStart(std::string("a\0\x3D\xD8\x00\xDE", 6), ListEncoding::Utf16LE, 5),
              "a");
    EXPECT_EQ(decodeListStart(std::string("\0a\xD8\x3D\xDE\x00", 6), ListEncoding::Utf16BE, 4),
              "a");
    EXPECT_EQ(decodeListStart("abc", ListEncoding::Cp1252, 2), "ab");
}

TEST(ListEncoding, NamesAsTheCommandLineGivesThem) {
    EXPECT_EQ(encodingByName("UTF-8"), ListEncoding::Utf8);
    EXPECT_EQ(encodingByName("utf-16le"), ListEncoding::Utf16LE);
    EXPECT_EQ(encodingByName("UTF16BE"), ListEncoding::Utf16BE);
    EXPECT_EQ(encodingByName("cp1252"), ListEncoding::Cp1252);
    EXPECT_EQ(encodingByName("latin9"), std::nullopt);
}

} // namespace
} // namespace vokabrix::wordlist
