/*
 * Checks how a typed answer is compared with the expected one and how the differences are shown.
 * fehlerFinden gives the distance and a list of differences, markDifferences turns that list into
 * a text with marked positions, and checkTypedAnswer does both after choosing the expected part
 * and trimming. A table of small cases fixes the exact results, and random texts are compared with
 * referenceCompare, which keeps the whole table in memory. The remaining tests cover the memory
 * limit, gaps and blanks.
 */
#include "learning/AnswerCheck.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace vokabrix;

namespace {

constexpr auto missing = DifferenceKind::missing;
constexpr auto extra = DifferenceKind::extra;
constexpr auto wrong = DifferenceKind::wrong;

// The comparison written out the plain way: the whole table, then the walk back.
Comparison referenceCompare(const std::string& e, const std::string& t) {
    const std::size_t n = e.size();
    const std::size_t m = t.size();
    // With one side empty the distance is the length of the other, but no single differences are
    // listed: "Haus" against "" gives 4 and an empty list.
    if (n == 0)
        return {m, {}};
    if (m == 0)
        return {n, {}};
    // d[i][j] is the least number of changes between the first i characters of e and the first j
    // of t, hence the extra row and column for the empty beginnings.
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (std::size_t i = 0; i <= n; ++i)
        d[i][0] = static_cast<int>(i);
    for (std::size_t j = 0; j <= m; ++j)
        d[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const int cost = e[i - 1] == t[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j - 1] + cost, d[i][j - 1] + 1, d[i - 1][j] + 1});
        }
    std::vector<Difference> out;
    std::size_t x = n, y = m;
    while (x >= 1) {
        if (y < 1) {
            while (x > 0)
                out.push_back({missing, --x});
            break;
        }
        const int up = d[x - 1][y], diag = d[x - 1][y - 1], left = d[x][y - 1], here = d[x][y];
        // Several shortest ways can exist, and this order decides which one is reported: the
        // diagonal wins ties, then extra wins over missing. The tests compare the lists exactly,
        // so changing the order changes the expected results.
        if (up >= diag && left >= diag) {
            --x;
            --y;
            // A diagonal step without a rise in cost means equal characters, which are not
            // reported.
            if (diag < here)
                out.push_back({wrong, x});
        } else if (up < left) {
            out.push_back({missing, --x});
        } else {
            --y;
            // Positions count in e, so an extra character carries the index of the expected
            // character it stands before. For "Haus" and "Hxaus" the walk reaches x = 1, y = 2,
            // where left is 0 and diag is 1, and records {extra, 1}.
            out.push_back({extra, x});
        }
    }
    while (y >= 1) {
        --y;
        out.push_back({extra, x});
    }
    // The walk ran from the end to the start, so the list is turned round to ascending positions.
    std::reverse(out.begin(), out.end());
    return {static_cast<std::size_t>(d[n][m]), out};
}

std::string randomText(std::mt19937& gen, std::size_t length, const char* alphabet) {
    const std::string letters(alphabet);
    // The alphabet must not be empty, or size() - 1 would wrap round to a huge upper bound.
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string s(length, ' ');
    for (auto& c : s)
        c = letters[pick(gen)];
    return s;
}

// A few edits of a text: changed, dropped and added characters.
std::string edited(std::mt19937& gen, std::string s, int edits) {
    // Stops early once everything has been erased, since the range below needs at least one
    // character.
    for (int i = 0; i < edits && !s.empty(); ++i) {
        std::uniform_int_distribution<std::size_t> at(0, s.size() - 1);
        switch (gen() % 3) {
        case 0:
            s[at(gen)] = 'X';
            break;
        case 1:
            s.erase(at(gen), 1);
            break;
        default:
            // Inserts before an existing character, so this never adds one at the very end.
            s.insert(at(gen), 1, 'Y');
        }
    }
    return s;
}

} // namespace

TEST(AnswerCheck, ShownDifferences) {
    // The positions in differences count in the expected text, while those in marks count in the
    // shown text, which is the typed one with a blank put in for each missing character. For
    // "Haus" and "xHas" the missing u is at 2 in the expected text, but the extra x moves its
    // blank to 3 in "xHa s".
    struct Case {
        const char* expected;
        const char* typed;
        std::size_t distance;
        std::vector<Difference> differences;
        const char* shown;
        std::vector<std::size_t> marks;
    };
    const Case cases[] = {
        {"Haus", "Haus", 0, {}, "Haus", {}},
        {"Haus", "Hause", 1, {{extra, 4}}, "Hause", {4}},
        {"Haus", "Hau", 1, {{missing, 3}}, "Hau ", {3}},
        {"Haus", "Maus", 1, {{wrong, 0}}, "Maus", {0}},
        {"Haus", "haus", 1, {{wrong, 0}}, "haus", {0}},
        {"Haus", "Hxaus", 1, {{extra, 1}}, "Hxaus", {1}},
        {"Haus", "aus", 1, {{missing, 0}}, " aus", {0}},
        {"Hund", "Hnud", 2, {{wrong, 1}, {wrong, 2}}, "Hnud", {1, 2}},
        {"Haus", "", 4, {}, "", {}},
        {"", "Haus", 4, {}, "Haus", {}},
        {"Haus", "us", 2, {{missing, 0}, {missing, 1}}, "  us", {0, 1}},
        {"a", "aa", 1, {{extra, 1}}, "aa", {1}},
        {"Haus", "xxHaus", 2, {{extra, 0}, {extra, 0}}, "xxHaus", {0, 1}},
        {"Ab\ncd", "Ab\r\ncd", 1, {{extra, 2}}, "Ab\r\ncd", {2}},
        {"Haus", "xHau", 2, {{extra, 0}, {missing, 3}}, "xHau ", {0, 4}},
        {"Haus", "xHas", 2, {{extra, 0}, {missing, 2}}, "xHa s", {0, 3}},
    };
    for (const auto& c : cases) {
        const auto result = fehlerFinden(c.expected, c.typed);
        ASSERT_TRUE(result) << c.expected << "/" << c.typed;
        EXPECT_EQ(result->distance, c.distance) << c.expected << "/" << c.typed;
        EXPECT_EQ(result->differences, c.differences) << c.expected << "/" << c.typed;
        const MarkedAnswer shown = markDifferences(c.typed, result->differences);
        EXPECT_EQ(shown.text, c.shown) << c.expected << "/" << c.typed;
        EXPECT_EQ(shown.marks, c.marks) << c.expected << "/" << c.typed;
    }
}

TEST(AnswerCheck, SameDifferencesAsTheWholeTable) {
    std::mt19937 gen(12345);
    struct Shape {
        std::size_t maxLength;
        const char* alphabet;
        int rounds;
    };
    // Short texts over few letters give many ties; longer ones make the band widen.
    const Shape shapes[] = {{8, "ab", 3000}, {30, "abc", 1500}, {300, "abcd", 30}};
    for (const auto& shape : shapes)
        for (int round = 0; round < shape.rounds; ++round) {
            std::uniform_int_distribution<std::size_t> len(0, shape.maxLength);
            const std::string e = randomText(gen, len(gen), shape.alphabet);
            // Odd rounds compare unrelated texts, even rounds a text with nought to eight edits of
            // itself. Round 0 makes no edit and so covers equal texts.
            const std::string t = round % 2 ? randomText(gen, len(gen), shape.alphabet)
                                            : edited(gen, e, static_cast<int>(round % 9));
            const auto result = fehlerFinden(e, t);
            ASSERT_TRUE(result);
            ASSERT_EQ(*result, referenceCompare(e, t)) << e << " / " << t;
        }
    // Texts shifted against each other: the walk strays far from the diagonal.
    for (std::size_t shift : {70u, 200u}) {
        // The three-letter ends share no letter with the common part. For a shift of 70 the texts
        // have 370 and 335 characters, and the common part starts 70 places later in e than in t.
        const std::string common = randomText(gen, 300, "abcdefgh");
        const std::string e = randomText(gen, shift, "xyz") + common;
        const std::string t = common + randomText(gen, shift / 2, "xyz");
        const auto result = fehlerFinden(e, t);
        ASSERT_TRUE(result);
        ASSERT_EQ(*result, referenceCompare(e, t)) << shift;
    }
}

TEST(AnswerCheck, LongSimilarTextsNeedLittleMemory) {
    // The fixed seed matters: if the erased character had an equal neighbour, a different position
    // could be reported for the same distance.
    std::mt19937 gen(7);
    const std::string e = randomText(gen, 100000, "abcdefghij ");
    std::string t = e;
    t[10] = 'X';          // wrong at 10
    t.erase(50000, 1);    // missing 50000
    // The erase moved the rest down by one, so index 90000 of t holds what is at 90001 in e.
    t.insert(90000, "Y"); // extra before 90001 of E
    // A table of the whole texts would take 40 GB; the band takes a few MB.
    const auto result = fehlerFinden(e, t, 32u << 20);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->distance, 3u);
    EXPECT_EQ(result->differences,
              (std::vector<Difference>{{wrong, 10}, {missing, 50000}, {extra, 90001}}));
}

TEST(AnswerCheck, TextsTooFarApartAreReportedNotRunOutOfMemory) {
    const std::string e(100000, 'a');
    const std::string t(50000, 'b');
    // No letter matches, so the distance is 100000 and the limit used by default is exceeded. The
    // result is then empty, not a partial comparison.
    EXPECT_FALSE(fehlerFinden(e, t));
    EXPECT_FALSE(fehlerFinden("Haus", "Maus", 10)); // a tiny limit

    // Even when the comparison gives up, the typed text is trimmed and shown, just without marks.
    const AnswerCheck check = checkTypedAnswer("Haus", {}, "  Maus ", 10);
    EXPECT_TRUE(check.failed);
    EXPECT_EQ(check.shown.text, "Maus");
    EXPECT_TRUE(check.shown.marks.empty());
}

TEST(AnswerCheck, ExpectedAnswerFromTheFirstGap) {
    struct Case {
        const char* what;
        std::vector<Luecke> gaps;
        const char* expected;
    };
    // Gaps run from the start up to but not including the end: {4, 8} covers the letters at 4 to
    // 7, "Hund". Bounds outside the 14 characters are cut to the text, so {-5, 3} gives "Der" and
    // {20, 30} gives nothing.
    const std::string text = "Der Hund bellt";
    const Case cases[] = {
        {"no gap: the whole text", {}, "Der Hund bellt"},
        {"first gap", {{4, 8, false}, {9, 14, true}}, "Hund"},
        {"gap with blanks is trimmed", {{3, 9, false}}, "Hund"},
        {"gap past the end is cut", {{9, 40, false}}, "bellt"},
        {"gap outside the text", {{20, 30, false}}, ""},
        {"negative start", {{-5, 3, false}}, "Der"},
        {"reversed gap", {{8, 4, false}}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expectedAnswer(text, c.gaps), c.expected) << c.what;
    EXPECT_EQ(expectedAnswer(" \r\n\tHaus \r\n", {}), "Haus");
}

TEST(AnswerCheck, TypedAnswerIsTrimmedAndMarked) {
    const AnswerCheck same = checkTypedAnswer("Haus\r\n", {}, "  Haus ");
    EXPECT_FALSE(same.failed);
    EXPECT_EQ(same.shown.text, "Haus");
    EXPECT_TRUE(same.shown.marks.empty());

    const AnswerCheck gap = checkTypedAnswer("Der Hund bellt", {{4, 8, false}}, "Hnd");
    EXPECT_EQ(gap.distance, 1u);
    // The mark counts within the gap's own text: the u missing from "Hund" is at 1, although it is
    // at 5 in the whole sentence.
    EXPECT_EQ(gap.shown, (MarkedAnswer{"H nd", {1}}));

    // With nothing expected, the typed text is shown as it is and none of it is marked as extra.
    const AnswerCheck noText = checkTypedAnswer("", {}, "Haus");
    EXPECT_EQ(noText.shown, (MarkedAnswer{"Haus", {}}));
}
