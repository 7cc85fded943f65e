/*
 * Checks how a text with gaps becomes cards, and how that text is stored. Cloze and dictation
 * cards are built from a list of gaps and share one text file, while the caller's number counter
 * moves on by one for each card made. Gaps can also be derived from the lines of a text.
 */
#include "model/GapCards.h"

#include "common/Cp1252.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <stdlib.h>

using namespace vokabrix;

TEST(GapCards, ClozeMakesOneCardPerGapAndOneWithAll) {
    std::int32_t next = 5;
    const std::vector<Luecke> gaps = {{3, 8, false}, {20, 26, false}};
    const auto cards = clozeCards(gapTextPath(5), "Kopf", gaps, next);
    EXPECT_EQ(next, 8);
    ASSERT_EQ(cards.size(), 3u);
    // One gap per card in order, then a last card with both. The names run 5, 6, 7, but the three
    // cards point to the text of number 5.
    const std::vector<std::vector<Luecke>> expected = {{gaps[0]}, {gaps[1]}, gaps};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i].name, std::to_string(5 + i));
        EXPECT_EQ(cards[i].textVorne, "texte/5text1.txt");
        EXPECT_EQ(cards[i].textHinten, "texte/5text1.txt");
        EXPECT_EQ(cards[i].ueberschrift, "Kopf");
        EXPECT_EQ(cards[i].luecken, expected[i]);
        EXPECT_TRUE(cards[i].soundVorne.empty());
    }
}

TEST(GapCards, ClozeWithoutGapsMakesOneCard) {
    std::int32_t next = 1;
    const auto cards = clozeCards("texte/1text1.txt", "", {}, next);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_TRUE(cards[0].luecken.empty());
    EXPECT_EQ(next, 2);
}

// A gap is a start and an exclusive end, counted in wide characters. In "ab", empty line, "cde"
// the breaks sit at 2 and 3, so the next gap starts at 4.
TEST(GapCards, LineGapsSkipEmptyLinesButCountTheirBreaks) {
    struct Case {
        std::wstring text;
        std::vector<Luecke> gaps;
    };
    const std::vector<Case> cases = {
        {L"ab\n\ncde", {{0, 2, true}, {4, 7, true}}},
        {L"", {}},
        {L"\n\n", {}},
        {L"eins\n", {{0, 4, true}}},
        {L"\u00e4\u00f6\n\u00fc", {{0, 2, true}, {3, 4, true}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineGaps(c.text), c.gaps) << c.text.size();
}

TEST(GapCards, DictationCardsTakeTheSoundsThatExist) {
    std::int32_t next = 20;
    const std::vector<Luecke> gaps = {{0, 7, true}, {6, 18, true}, {17, 18, true}};
    // Three gaps meet two sounds: the empty second entry and the absent third both leave the card
    // without a sound. Unlike cloze cards, no extra card with all gaps is added, and overlapping
    // gaps are kept as given.
    const auto cards =
        dictationCards("texte/20text1.txt", gaps, {"klaenge/diktat20/sound0.mp3", ""}, next);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(next, 23);
    EXPECT_EQ(cards[0].name, "20");
    EXPECT_EQ(cards[0].soundVorne, "klaenge/diktat20/sound0.mp3");
    EXPECT_EQ(cards[1].soundVorne, "");
    EXPECT_EQ(cards[2].soundVorne, "");
    EXPECT_EQ(cards[2].luecken, std::vector<Luecke>{gaps[2]});
    EXPECT_TRUE(cards[1].soundHinten.empty());
}

TEST(GapCards, TextIsWrittenWithCrLf) {
    // A lone LF, a lone CR and a CR LF pair each become one CR LF; the pair must not be doubled.
    EXPECT_EQ(toCrLf("a\nb\r\nc\rd\n"), "a\r\nb\r\nc\r\nd\r\n");
    std::string pattern = (std::filesystem::temp_directory_path() / "vokabrix-gap-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // buffer.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    // A card file folder without "texte" gets it.
    ASSERT_TRUE(writeCardText(dir.string(), "texte/t.txt", "Gr\xfc\xdf\n\nx"));
    // Binary mode keeps the line ends as they are in the file.
    std::ifstream in(dir / "texte" / "t.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "Gr\xfc\xdf\r\n\r\nx");
    std::filesystem::remove_all(dir);
}
