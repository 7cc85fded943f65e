// vokabrix-cli import and export as scripts run them: the card file made or
// added to, the options, the exit codes.

#include "CliRun.h"
#include "common/AtomicFile.h"
#include "common/ProcessRunner.h"
#include "model/Kartei.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

using namespace vokabrix;
namespace fs = std::filesystem;
using test::cli;

namespace {

// Gives each test its own empty folder under root_, so card files and their media folders cannot
// collide between tests or between parallel runs.
class CliWordList : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vokabrix-cli-words-XXXXXX").string();
        // mkdtemp replaces the six X in place and creates the folder, so it needs the writable
        // buffer of a string; root_ is taken from the changed text afterwards.
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        root_ = pattern;
    }
    void TearDown() override {
        // With an error_code, a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string list(const std::string& name, const std::string& bytes) {
        const fs::path path = root_ / name;
        // Binary mode writes the bytes unchanged. The unnamed stream is closed at the end of this
        // statement, so the list is complete on disk before a command reads it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string read(const fs::path& path) {
        std::string bytes;
        // The result is not checked: a file that cannot be read shows up in the comparisons of the
        // callers, not here.
        readWholeFile(path.string(), bytes);
        return bytes;
    }
    static Kartei load(const fs::path& path) {
        Kartei kartei;
        EXPECT_TRUE(kartei.load(path.string()));
        return kartei;
    }
    fs::path root_;
};

TEST_F(CliWordList, ImportMakesTheCardFileWithItsFolders) {
    // Four rows, of which the third opens a quote that is never closed. Only that row is lost: the
    // row after it, "Baum", still becomes a card, which makes three.
    const std::string words = list("w.csv", "Haus;house\nStra\xc3\x9f"
                                            "e;street\n\"offen;x\nBaum;tree\n");
    const fs::path cardFile = root_ / "neu/k.lrn";
    const ProcessResult r = cli({"import", words, cardFile.string()});
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.output, "Angelegte Karten: 3\n"
                        "Übersprungen (gleiche Vorderseite): 0\n"
                        "Nicht lesbare Zeilen: 1\n"
                        "Zeile 3: ein Anführungszeichen wird nicht geschlossen\n");
    // All four media folders are made, although this import puts files only into texte.
    for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
        EXPECT_TRUE(fs::is_directory(root_ / "neu" / sub)) << sub;
    const Kartei kartei = load(cardFile);
    ASSERT_EQ(kartei.size(), 3u);
    // File names carry the card number and the side: 2text1 is the front of card 2, and 4text2
    // further down is the back of card 4.
    EXPECT_EQ(kartei.cards()[1].textVorne, "texte/2text1.txt");
    // The two UTF-8 bytes of ß become the single byte DF in the text file.
    EXPECT_EQ(read(root_ / "neu/texte/2text1.txt"), "Stra\xdf"
                                                    "e");
    // The unreadable row used up no number, so three cards end at 3 and the next import starts at
    // 4.
    EXPECT_EQ(kartei.maxNumber(), 3);

    // Added to: the cards stay, the new ones take the next numbers.
    const ProcessResult more =
        cli({"import", list("mehr.csv", "Hund;dog\nHaus;home\n"), cardFile.string()});
    ASSERT_EQ(more.exitCode, 0) << more.error;
    const Kartei after = load(cardFile);
    // Only "Hund" is added. "Haus" is skipped because its front side exists already, even though
    // its back side is a different word.
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after.cards()[3].name, "4");
    EXPECT_EQ(read(root_ / "neu/texte/4text2.txt"), "dog");
}

TEST_F(CliWordList, OptionsOfTheImport) {
    const std::string latin = list("l.txt", "Wort\tBedeutung\nK\xe4se\tcheese\nK\xe4se\tcurd\n");
    const fs::path table = root_ / "t/k.lrn";
    // The header row makes no card, and "--duplicates add" keeps both rows with the front "Käse",
    // so two cards are expected.
    ProcessResult r = cli({"import", latin, table.string(), "--header", "--table", "--typed",
                           "--duplicates", "add", "--encoding", "windows-1252", "--sep", "TAB"});
    ASSERT_EQ(r.exitCode, 0) << r.error;
    Kartei kartei = load(table);
    ASSERT_EQ(kartei.size(), 2u);
    // With --table the words go into the card itself, the front into frage, filled up to five
    // entries, and the back into feld. No text file is named then.
    EXPECT_EQ(kartei.cards()[0].frage, (std::vector<std::string>{"K\xe4se", "", "", "", ""}));
    EXPECT_EQ(kartei.cards()[1].feld[0], "curd");
    EXPECT_TRUE(kartei.cards()[0].PruefeEingabe);
    EXPECT_TRUE(kartei.cards()[0].textVorne.empty());

    // The separator given wins over the one found; UTF-8 read as Windows-1252
    // gives what the learner asked for.
    const std::string utf8 = list("u.txt", "a;b\tc\nd;e\tf\n");
    r = cli({"import", utf8, (root_ / "s/k.lrn").string(), "--sep", ";", "--table"});
    ASSERT_EQ(r.exitCode, 0) << r.error;
    // Split at ";" the first row "a;b\tc" gives the front "a" and the back "b\tc"; the tab is
    // ordinary text.
    EXPECT_EQ(load(root_ / "s/k.lrn").cards()[0].feld[0], "b\tc");
    r = cli({"import", list("x.txt", "T\xc3\xbcr\tdoor\n"), (root_ / "e/k.lrn").string(),
             "--encoding", "cp1252", "--table"});
    ASSERT_EQ(r.exitCode, 0) << r.error;
    // Read as Windows-1252, the two bytes of ü are two characters, and each is stored again as the
    // same byte. The text therefore looks unchanged here, although it now has four characters
    // instead of three.
    EXPECT_EQ(load(root_ / "e/k.lrn").cards()[0].frage[0], "T\xc3\xbcr");
}

// A file of 10 MB in one line (no line end the list knows) is one row: it is
// refused, and the line after it still becomes a card.
TEST_F(CliWordList, TenMegabytesInOneLine) {
    std::string bytes(10u << 20, 'x');
    // A tab at every hundredth position also gives the one row more than 100,000 fields, so both
    // its length and its number of fields are extreme.
    for (std::size_t i = 100; i < bytes.size(); i += 100)
        bytes[i] = '\t';
    bytes += "\nHaus\thouse\n";
    const ProcessResult r =
        cli({"import", list("lang.txt", bytes), (root_ / "l/k.lrn").string(), "--table"});
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_NE(r.output.find("Angelegte Karten: 1\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Zeile 1: zu lang (mehr als 64 KB)"), std::string::npos) << r.output;
    // at() throws when no card was made, where [] would read past the end.
    EXPECT_EQ(load(root_ / "l/k.lrn").cards().at(0).frage[0], "Haus");
}

TEST_F(CliWordList, CharactersTheCardFileCannotHoldAreNamed) {
    const ProcessResult r =
        cli({"import", list("r.txt", "Да\tja\n"), (root_ / "r/k.lrn").string(), "--table"});
    // Characters that cannot be stored are a warning on the error output and no failure: the card
    // is still made.
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.error, "Diese Zeichen können nicht gespeichert werden: Да\n"
                       "Sie werden als \"?\" gespeichert.\n");
    // One "?" stands for each character, not for each byte: the two letters take four bytes in
    // UTF-8.
    EXPECT_EQ(load(root_ / "r/k.lrn").cards()[0].frage[0], "??");
}

TEST_F(CliWordList, ExportThenImportGivesTheSameCards) {
    const fs::path first = root_ / "a/k.lrn";
    // The rows cover a plain pair, a quoted front with a line break, a quoted back that contains
    // the separator, and an empty front.
    ASSERT_EQ(
        cli({"import", list("w.csv", "Haus;house\n\"zwei\nZeilen\";\"two; lines\"\n;hinten\n"),
             first.string()})
            .exitCode,
        0);
    const fs::path exported = root_ / "liste.tsv";
    const ProcessResult out = cli({"export", first.string(), exported.string()});
    ASSERT_EQ(out.exitCode, 0) << out.error;
    EXPECT_EQ(out.output, "Exportierte Karten: 3\n");
    // The exported list is separated by tabs, so "two; lines" no longer needs quotes, while the
    // field with the line break keeps them. The empty front leaves a leading tab.
    EXPECT_EQ(read(exported), "Haus\thouse\n\"zwei\nZeilen\"\ttwo; lines\n\thinten\n");
    const fs::path second = root_ / "b/k.lrn";
    ASSERT_EQ(cli({"import", exported.string(), second.string()}).exitCode, 0);
    EXPECT_EQ(load(first).cards(), load(second).cards());
    // The cards hold only the names of their text files, so equal cards do not prove equal texts;
    // the contents of one file are compared as well.
    EXPECT_EQ(read(root_ / "a/texte/2text1.txt"), read(root_ / "b/texte/2text1.txt"));
}

// A program file chosen by mistake: rows with NUL bytes make no card, so no
// text file is written that the card view would refuse.
TEST_F(CliWordList, RowsOfABinaryFileWithNulBytesAreListedNotImported) {
    const fs::path cardFile = root_ / "bin/bin.lrn";
    const ProcessResult r = cli({"import", "/usr/bin/true", cardFile.string()});
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_NE(r.output.find("enthält Nullbytes"), std::string::npos) << r.output;
    for (const auto& entry : fs::directory_iterator(root_ / "bin/texte"))
        EXPECT_EQ(read(entry.path()).find('\0'), std::string::npos) << entry.path();
    EXPECT_EQ(read(cardFile).find('\0'), std::string::npos);
}

// Cards of a hostile card file name one large text file each: the list is
// written as it is made, so memory does not grow with it.
TEST_F(CliWordList, ExportTakesBoundedMemoryHoweverLargeTheListIs) {
    const fs::path cardFile = root_ / "gross/gross.lrn";
    fs::create_directories(root_ / "gross/texte");
    std::ofstream(root_ / "gross/texte/gross.txt") << std::string(8u << 20, 'w');
    Kartei kartei;
    // All 64 cards name the same 8 MiB file, which keeps the input small while the list grows to
    // 512 MiB.
    for (int i = 0; i < 64; ++i) {
        Karte card;
        card.name = std::to_string(i + 1);
        card.textVorne = "texte/gross.txt";
        card.feld = {"word"};
        kartei.addCard(card);
    }
    ASSERT_TRUE(kartei.save(cardFile.string()));
    const fs::path list = root_ / "liste.tsv";
    const auto [exit, peak] = test::measuredCli({"export", cardFile.string(), list.string()});
    ASSERT_EQ(exit, 0);
    // Each row is 8,388,608 bytes of text plus the 6 bytes of "\tword\n", so the list has
    // 536,871,296 bytes.
    EXPECT_EQ(fs::file_size(list), 64 * ((8u << 20) + std::string("\tword\n").size()));
    // The peak is in KiB, so the limit is 160 MiB: room for several copies of one text, but far
    // less than the whole list.
    EXPECT_LT(peak, 160 * 1024) << "KiB for a list of 512 MiB";
}

TEST_F(CliWordList, WrongCallsAndFailures) {
    const std::string words = list("w.csv", "a;b\n");
    const fs::path target = root_ / "k/k.lrn";
    for (const std::vector<std::string>& call : std::vector<std::vector<std::string>>{
             {"import", words},
             {"import", words, target.string(), "--sep", "|"},
             {"import", words, target.string(), "--encoding", "latin9"},
             {"import", words, target.string(), "--duplicates", "maybe"},
             {"import", words, target.string(), "--bunt"},
             {"export", target.string()},
         }) {
        const ProcessResult r = cli(call);
        EXPECT_EQ(r.exitCode, 2) << call.back();
    }
    // None of the wrong calls may have created the card file, not even those with a valid list and
    // target and just one bad option.
    EXPECT_FALSE(fs::exists(target));

    ProcessResult missing = cli({"import", (root_ / "fehlt.csv").string(), target.string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.error.find("gibt es nicht"), std::string::npos) << missing.error;
    // A folder that holds another card file gets no second one.
    fs::create_directories(root_ / "andere/bitmaps");
    // The bitmaps folder alone is enough for the folder to count as taken; no card file lies in
    // it.
    ProcessResult taken = cli({"import", words, (root_ / "andere/neu.lrn").string()});
    EXPECT_EQ(taken.exitCode, 1);
    EXPECT_NE(taken.error.find("schon eine Kartei"), std::string::npos) << taken.error;
    EXPECT_FALSE(fs::exists(root_ / "andere/neu.lrn"));
    ProcessResult noCards =
        cli({"export", (root_ / "fehlt.lrn").string(), (root_ / "l.tsv").string()});
    EXPECT_EQ(noCards.exitCode, 1);
}

} // namespace
