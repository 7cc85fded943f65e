// The list reader: fields and their lines as spreadsheets write them, rows it
// cannot read, and the separator it finds.

#include "wordlist/ListReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vokabrix::wordlist {
namespace {

// What one run of readList delivered: rows with the line each starts on, the refusals, and the
// return value as complete.
struct Read {
    std::vector<std::pair<std::size_t, std::vector<std::string>>> rows;
    std::vector<RowRefusal> refused;
    bool complete = false;
};

// Collects everything for comparison. The row handler copies the fields and returns true, so it
// does not end the reading; the progress handler stays unset, which readList has to accept.
Read read(std::string_view text, char separator = ';', ListLimits limits = {}) {
    Read out;
    ListHandlers handlers;
    handlers.row = [&](const ListRow& row) {
        out.rows.emplace_back(row.line, row.fields);
        return true;
    };
    handlers.refused = [&](const RowRefusal& r) { out.refused.push_back(r); };
    out.complete = readList(text, separator, handlers, limits);
    return out;
}

using Rows = std::vector<std::pair<std::size_t, std::vector<std::string>>>;

struct Case {
    const char* what;
    std::string text;
    char separator;
    Rows rows;
    std::vector<RowRefusal> refused;
};

TEST(ListReader, RowsFieldsAndLines) {
    const std::vector<Case> cases = {
        {"LF", "a;b\nc;d\n", ';', {{1, {"a", "b"}}, {2, {"c", "d"}}}, {}},
        {"CR LF, no end at the end", "a;b\r\nc;d", ';', {{1, {"a", "b"}}, {2, {"c", "d"}}}, {}},
        {"lone CR", "a;b\rc;d\r", ';', {{1, {"a", "b"}}, {2, {"c", "d"}}}, {}},
        {"empty lines count but give no row",
         "\na\n\r\n  \nb\n",
         ';',
         {{2, {"a"}}, {5, {"b"}}},
         {}},
        {"empty fields", ";x;\n;;\n", ';', {{1, {"", "x", ""}}, {2, {"", "", ""}}}, {}},
        {"blanks around a field go, inside quotes they stay",
         " a ; \" b \" \n",
         ';',
         {{1, {"a", " b "}}},
         {}},
        {"separator and doubled quote inside quotes",
         "\"x;y\";\"sagt \"\"hi\"\"\"\n",
         ';',
         {{1, {"x;y", "sagt \"hi\""}}},
         {}},
        {"line breaks inside quotes: the next row's line counts them",
         "\"eins\nzwei\r\ndrei\";b\nc;d\n",
         ';',
         {{1, {"eins\nzwei\r\ndrei", "b"}}, {4, {"c", "d"}}},
         {}},
        {"tab as separator keeps its empty fields",
         "a\t\tb\n\t\n",
         '\t',
         {{1, {"a", "", "b"}}, {2, {"", ""}}},
         {}},
        {"a quote inside an unquoted field is a character",
         "5\" Diskette;floppy\n",
         ';',
         {{1, {"5\" Diskette", "floppy"}}},
         {}},
        {"a quote never closed: its row is refused, the lines after it are read",
         "a;b\n\"offen;x\nc;d\ne;f",
         ';',
         {{1, {"a", "b"}}, {3, {"c", "d"}}, {4, {"e", "f"}}},
         {{2, RowFault::UnclosedQuote}}},
        {"the open quote after a closed one in the same row",
         "\"z1\nz2\";\"offen\nnach;x\n",
         ';',
         {{3, {"nach", "x"}}},
         {{1, RowFault::UnclosedQuote}}},
        {"an open quote on the last line",
         "a;b\n\"x",
         ';',
         {{1, {"a", "b"}}},
         {{2, RowFault::UnclosedQuote}}},
    };
    for (const Case& c : cases) {
        const Read r = read(c.text, c.separator);
        EXPECT_EQ(r.rows, c.rows) << c.what;
        EXPECT_EQ(r.refused, c.refused) << c.what;
        // A refused row does not make the reading incomplete; only a handler that stops it does,
        // as HandlersStopTheReading shows.
        EXPECT_TRUE(r.complete) << c.what;
    }
}

TEST(ListReader, RowsOverTheLimitAreRefusedAndReadingGoesOn) {
    ListLimits limits;
    // The limit is inclusive and counts separators but not the line end: 12345;12345 is 5 + 1 + 5
    // = 11 bytes and passes, 123456;12345 is 12 and does not. The last row holds nothing but
    // separators, so a count of field contents alone would let it through.
    limits.maxRowBytes = 11;
    const Read r = read("12345;12345\n123456;12345\nok;ja\n;;;;;;;;;;;;\n", ';', limits);
    EXPECT_EQ(r.rows, (Rows{{1, {"12345", "12345"}}, {3, {"ok", "ja"}}}));
    EXPECT_EQ(r.refused, (std::vector<RowRefusal>{{2, RowFault::TooLong}, {4, RowFault::TooLong}}));
}

TEST(ListReader, TenMegabytesInOneLine) {
    // One field of 10 MB, then one of many short fields, then a normal row.
    std::string text(10u << 20, 'x');
    text += "\n";
    // 5 << 20 rounds of two bytes make another 10 MB line. Its fields are tiny, so it is refused
    // only if the limit applies to the row as a whole and not to single fields.
    for (int i = 0; i < (5 << 20); ++i)
        text += "a;";
    text += "\nHaus;house\n";
    const Read r = read(text);
    EXPECT_EQ(r.rows, (Rows{{3, {"Haus", "house"}}}));
    EXPECT_EQ(r.refused, (std::vector<RowRefusal>{{1, RowFault::TooLong}, {2, RowFault::TooLong}}));
    // Within the limit, one long line is read whole.
    ListLimits wide;
    // One megabyte above the long field, which leaves room for the separator and the z.
    wide.maxRowBytes = 11u << 20;
    const Read whole = read(std::string(10u << 20, 'y') + ";z", ';', wide);
    ASSERT_EQ(whole.rows.size(), 1u);
    EXPECT_EQ(whole.rows[0].second[0].size(), 10u << 20);
    EXPECT_EQ(whole.rows[0].second[1], "z");
}

TEST(ListReader, ManyOpenQuotesAreReadAgainOnlyWithinBounds) {
    // Every line opens a quote that none closes: each would have the rest
    // read again. The reader refuses the rest once it has read enough again.
    std::string text;
    // Each line is 3 bytes, so the text is 1.2 MB. Reading the whole rest again for every line
    // would come to about 240 GB, and the test would practically never end.
    for (int i = 0; i < 400000; ++i)
        text += "\"x\n";
    const Read r = read(text);
    EXPECT_TRUE(r.rows.empty());
    ASSERT_GT(r.refused.size(), 1u);
    // Fewer refusals than lines shows that the reader gave up early and did not refuse each line
    // by itself.
    EXPECT_LT(r.refused.size(), 400000u);
    EXPECT_EQ(r.refused.back().fault, RowFault::NotRead);
    // The closing NotRead entry stands for all remaining lines. It must name the line right after
    // the last one refused singly, so that no line goes unreported in between.
    EXPECT_EQ(r.refused.back().line, r.refused[r.refused.size() - 2].line + 1);
}

TEST(ListReader, HandlersStopTheReading) {
    int seen = 0;
    ListHandlers handlers;
    // True for the first row, false for the second: c is never delivered and seen stays at 2.
    handlers.row = [&](const ListRow&) { return ++seen < 2; };
    EXPECT_FALSE(readList("a\nb\nc\n", ';', handlers));
    EXPECT_EQ(seen, 2);

    std::string big;
    for (int i = 0; i < 100000; ++i)
        big += "Wort;word\n";
    ListHandlers stopping;
    int rows = 0;
    // The comma expression counts the row and yields true, so only the progress handler can stop
    // this run.
    stopping.row = [&](const ListRow&) { return ++rows, true; };
    // Progress arrives as a share of the whole, and false stops the reading. How often it is
    // reported is left open, so the test only asks that some rows, but not all 100000, came before
    // the stop.
    stopping.progress = [](double done) { return done < 0.5; };
    EXPECT_FALSE(readList(big, ';', stopping));
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 100000);
}

TEST(ListReader, FirstRowsForThePreview) {
    const auto rows = firstRows("a;b\n\"x\ny\";z\nc\nd\n", ';', 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"x\ny", "z"}));
    EXPECT_EQ(rows[2].line, 4u);
}

TEST(ListReader, DetectsTheSeparator) {
    // In the second case semicolon and comma both occur once on each line, and the semicolon wins.
    // In the fourth the semicolons stand inside quotes and must not count, which leaves the comma.
    // With no candidate at all, even in an empty text, the answer is the tab.
    const std::pair<const char*, char> cases[] = {
        {"Haus\thouse\nBaum\ttree\n", '\t'},
        {"Haus;house, home\nBaum;tree, wood\n", ';'},
        {"Haus,house\nBaum,tree\n", ','},
        {"\"a;b\",c\n\"d;e\",f\n\"g\",h\n", ','},
        {"Haus\nBaum\n", '\t'},
        {"", '\t'},
    };
    for (const auto& [text, separator] : cases)
        EXPECT_EQ(detectSeparator(text), separator) << text;
}

} // namespace
} // namespace vokabrix::wordlist
