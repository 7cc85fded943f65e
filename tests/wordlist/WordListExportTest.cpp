// Cards out as a word list: what a row holds, quoting that spreadsheets and the
// import read back, and the round trip import - export - import.

#include "wordlist/WordListExport.h"
#include "WordListTestFolder.h"
#include "common/ProcessRunner.h"
#include "model/Kartei.h"

#include <algorithm>

namespace vokabrix::wordlist {
namespace {

// Compares exported lists with rows written out by hand, reads one with Python's csv module and
// sends one back through the import. Cards are put together in memory or by import(), which plans,
// writes the text files and then adds the cards. The text files have to be on disk before
// exportList runs, because a card holds just their paths, relative to the folder passed along.
// Kartei and folder go in as arguments, so one test can keep two card files apart.
class WordListExport : public WordListTestFolder {
protected:
    fs::path folder(const std::string& name) { return cardFolder(name); }
    static void import(Kartei& kartei, const fs::path& folder, std::string_view list,
                       CardKind kind) {
        // Separator and encoding are taken from the bytes, so the semicolon source and the
        // exported tab list can share this helper.
        ImportOptions options = suggestedOptions(list);
        options.kind = kind;
        options.duplicates = Duplicates::Add;
        ImportPlan plan =
            planImport(list, options, kartei, folder.string(), kartei.maxNumber() + 1);
        // A failed ASSERT leaves just this helper: no cards are added, and the calling test runs
        // on to its own size check.
        ASSERT_EQ(writeImportFiles(folder.string(), plan), WriteOutcome::Written);
        addImportedCards(kartei, plan);
    }
};

// Both arguments are paths below the card file folder, not the text itself.
Karte textCard(const std::string& front, const std::string& back) {
    Karte card;
    card.textVorne = front;
    card.textHinten = back;
    return card;
}

TEST_F(WordListExport, RowsHoldTextFilesAndTableLines) {
    const fs::path f = folder("k");
    writeBytes(f / "texte/1text1.txt", "Zeile eins\r\nZeile zwei\r\n");
    // FC is ü in Windows-1252; in the exported UTF-8 it has to come out as C3 BC.
    writeBytes(f / "texte/1text2.txt", "M\xfc"
                                       "tze");
    Kartei kartei;
    kartei.addCard(textCard("texte/1text1.txt", "texte/1text2.txt"));
    Karte table;
    // The empty line between two filled ones is kept, the empty ones at the end are dropped.
    table.frage = {"Haus", "", "das Haus", "", ""};
    table.feld = {"say \"hi\"", "", "", "", ""};
    kartei.addCard(table);
    // With a text file and table lines on one side, the file's text comes first and the lines
    // follow.
    Karte both = textCard("texte/1text2.txt", "");
    both.frage = {"und Tabelle"};
    both.feld = {" blank", "tab\there"};
    kartei.addCard(both);
    // This file is not there: the card still gives a row with two empty fields and counts once as
    // unreadable.
    kartei.addCard(textCard("texte/fehlt.txt", ""));

    ExportStats stats;
    const auto list = exportList(kartei, {}, f.string(), {}, &stats);
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, "\"Zeile eins\nZeile zwei\"\tM\xc3\xbctze\n"
                     "\"Haus\n\ndas Haus\"\t\"say \"\"hi\"\"\"\n"
                     "\"M\xc3\xbctze\nund Tabelle\"\t\" blank\ntab\there\"\n"
                     "\t\n");
    EXPECT_EQ(stats.cards, 4u);
    EXPECT_EQ(stats.unreadableTexts, 1u);

    // The selected cards only, in card order.
    EXPECT_EQ(exportList(kartei, {1}, f.string()).value(),
              "\"Haus\n\ndas Haus\"\t\"say \"\"hi\"\"\"\n");
    // Stopped: nothing.
    EXPECT_FALSE(exportList(kartei, {}, f.string(), [](double) { return false; }));
}

// A large export is read in parts side by side: the rows stay in card order,
// and a stop ends every part.
TEST_F(WordListExport, LargeExportsKeepTheCardOrder) {
    const fs::path f = folder("gross");
    Kartei kartei;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        Karte card;
        const std::string n = std::to_string(i);
        // Odd cards read their front from a file and even ones from the table, so neighbouring
        // rows take different ways into the list.
        if (i % 2) {
            card.textVorne = "texte/" + n + "text1.txt";
            writeBytes(f / card.textVorne, "Wort " + n);
        } else {
            card.frage = {"Wort " + n};
        }
        card.feld = {"word " + n};
        kartei.addCard(card);
        expected += "Wort " + n + "\tword " + n + "\n";
    }
    ExportStats stats;
    EXPECT_EQ(exportList(kartei, {}, f.string(), {}, &stats), expected);
    EXPECT_EQ(stats.cards, 20000u);
    // Two reports let the export go on, the third stops it. The result must be an empty optional;
    // an empty string would count as true here.
    int reports = 0;
    EXPECT_FALSE(exportList(kartei, {}, f.string(), [&](double) { return ++reports < 3; }));
}

// Python's csv module reads the export as a spreadsheet would.
TEST_F(WordListExport, ASpreadsheetReaderReadsTheFields) {
    Kartei kartei;
    Karte card;
    card.frage = {"a\"b", "c"};
    card.feld = {" x\t", ""};
    kartei.addCard(card);
    const fs::path list = root_ / "liste.tsv";
    ASSERT_TRUE(writeFileAtomically(list.string(), exportList(kartei, {}, root_.string()).value()));
    ProcessOptions options;
    options.captureOutput = true;
    // newline='' leaves the line breaks to the csv module, and repr shows tabs and line breaks as
    // escapes. The path arrives as sys.argv[1], so the script needs no quoting for it.
    const ProcessResult result = processRunner().run(
        {"python3", "-c",
         "import csv,sys\n"
         "for row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), "
         "delimiter='\\t'):\n"
         "    print(repr(row))",
         list.string()},
        options);
    ASSERT_TRUE(result.succeeded()) << result.error;
    EXPECT_EQ(result.output, "['a\"b\\nc', ' x\\t']\n");
}

TEST_F(WordListExport, ImportExportImportGivesTheSameCards) {
    const std::string list = "Deutsch;Englisch\nStra\xc3\x9f"
                             "e;street\n\"Zeile eins\nZeile zwei\";\"a; b\"\n"
                             ";nur hinten\nnur vorne;\n\"sagt \"\"hallo\"\"\";says\n  Blank ; x\n";
    for (const CardKind kind : {CardKind::Text, CardKind::Table}) {
        const fs::path first = folder(kind == CardKind::Text ? "text1" : "table1");
        const fs::path second = folder(kind == CardKind::Text ? "text2" : "table2");
        Kartei a, b;
        import(a, first, list, kind);
        const std::string exported = exportList(a, {}, first.string()).value();
        import(b, second, exported, kind);
        // Seven rows, seven cards: the heading line becomes a card too, and the quoted line break
        // does not split its row.
        ASSERT_EQ(a.size(), 7u);
        EXPECT_EQ(a.cards(), b.cards());
        // Equal cards prove equal paths only, so the text files behind them are compared byte for
        // byte.
        for (const Karte& card : a.cards()) {
            for (const std::string* path : {&card.textVorne, &card.textHinten}) {
                if (!path->empty()) {
                    EXPECT_EQ(fileBytes(first / *path), fileBytes(second / *path)) << *path;
                }
            }
        }
        // And once more out: the same list.
        EXPECT_EQ(exportList(b, {}, second.string()).value(), exported);
    }
}

} // namespace
} // namespace vokabrix::wordlist
