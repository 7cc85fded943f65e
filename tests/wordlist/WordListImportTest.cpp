// Word lists into cards: real list files, the cards and text files they give,
// duplicates, free numbers, characters the card file cannot hold, and an
// import stopped half-way.

#include "wordlist/WordListImport.h"
#include "WordListTestFolder.h"
#include "model/Kartei.h"

#include <algorithm>

namespace vokabrix::wordlist {
namespace {

// Sends word lists through planImport, writeImportFiles and addImportedCards and checks the cards,
// the files on disk and what the plan reports. The fixture's import() runs the three steps in that
// order on one Kartei and one card folder, both fresh for each test; tests about a plan, a stop or
// a failed write call the steps themselves. Cards and text files left by one import count for the
// next, as duplicates or as used numbers, so tests that import repeatedly reset the Kartei or
// start at another number.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // With the error code a missing folder gives an empty list instead of an exception; the test
    // of the stopped write relies on that.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    // A directory is read in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

class WordListImport : public WordListTestFolder {
protected:
    void SetUp() override {
        // The base class makes root_, and cardFolder() builds below it, so this call has to come
        // first.
        WordListTestFolder::SetUp();
        folder_ = cardFolder("k");
    }

    // The whole import as the window and the command line run it.
    ImportPlan import(std::string_view bytes, const ImportOptions& options,
                      std::int32_t firstNumber = 1) {
        ImportPlan plan = planImport(bytes, options, kartei_, folder_.string(), firstNumber);
        std::string error;
        // ASSERT cannot be used in a function that returns a value. After a failed write the cards
        // are therefore still added, and the test goes on.
        EXPECT_EQ(writeImportFiles(folder_.string(), plan, {}, &error), WriteOutcome::Written)
            << error;
        addImportedCards(kartei_, plan);
        return plan;
    }

    // Each card's front and back as stored: its text files' bytes.
    std::vector<std::pair<std::string, std::string>> textSides() {
        // A side without a text file gives an empty string, just as an empty file would; tests
        // that care about the difference look at the paths.
        std::vector<std::pair<std::string, std::string>> sides;
        for (const Karte& card : kartei_.cards())
            sides.emplace_back(card.textVorne.empty() ? "" : fileBytes(folder_ / card.textVorne),
                               card.textHinten.empty() ? "" : fileBytes(folder_ / card.textHinten));
        return sides;
    }

    static std::string fixture(const std::string& name) {
        return fileBytes(fs::path(VOKABRIX_TEST_DATA) / "wordlists" / name);
    }

    fs::path folder_;
    // planImport looks here for fronts that exist already and for numbers in use.
    Kartei kartei_;
};

using Sides = std::vector<std::pair<std::string, std::string>>;

// The lists of spreadsheets (semicolon, UTF-8 and Windows-1252, as Calc
// saves them), an editor's UTF-16 with its mark, a UTF-8 mark, quoting by
// Python's csv module and an unclosed quote: each gives its cards, in
// Windows-1252 text files with CR LF.
TEST_F(WordListImport, RealListsGiveTheirCards) {
    // Both Calc files must give these sides. Literals are split where a hex digit follows the
    // escape: \xdf and a following e would be read as one number.
    const Sides calc = {{"Haus", "house"},
                        {"Stra\xdf"
                         "e",
                         "street"},
                        {"B\xe4r", "bear"},
                        {"Ja; nein", "yes; no"},
                        {"K\xe4se", ""},
                        {"Zeile eins\r\nZeile zwei", "line one\r\nline two"},
                        {"\xdc"
                         "bung",
                         "exercise"}};
    struct Case {
        const char* file;
        ListEncoding encoding;
        char separator;
        bool header;
        Sides sides;
        // Rows that give no card, with their number and fault. In the last case row 3 is refused
        // and four other rows still become cards.
        std::vector<RowRefusal> refused;
    };
    const Case cases[] = {
        {"calc-semikolon-utf8.csv", ListEncoding::Utf8, ';', true, calc, {}},
        {"calc-semikolon-1252.csv", ListEncoding::Cp1252, ';', true, calc, {}},
        {"utf16le-mark.txt",
         ListEncoding::Utf16LE,
         '\t',
         false,
         {{"Apfel", "apple"}, {"Birne", "pear"}, {"M\xfctze", "cap"}, {"\xc4rger", "anger"}},
         {}},
        {"utf8-mark.tsv",
         ListEncoding::Utf8,
         '\t',
         false,
         {{"T\xfcr", "door"}, {"Fenster", "window"}},
         {}},
        {"quoted-comma.csv",
         ListEncoding::Utf8,
         ',',
         false,
         {{"Satz, kurz", "say \"hi\""},
          {"zwei\r\nZeilen", "two\r\nlines"},
          {"", "nur hinten"},
          {"nur vorne", ""},
          {"Ende", "end"}},
         {}},
        {"unclosed-quote.csv",
         ListEncoding::Utf8,
         ';',
         false,
         {{"Hund", "dog"}, {"Katze", "cat"}, {"Vogel", "bird"}, {"Fisch", "fish"}},
         {{3, RowFault::UnclosedQuote}}},
    };
    for (const Case& c : cases) {
        kartei_.clear();
        // Without the old text files the numbers start at 1 again for each list; the write makes
        // the folder anew.
        fs::remove_all(folder_ / "texte");
        const std::string bytes = fixture(c.file);
        ImportOptions options = suggestedOptions(bytes);
        EXPECT_EQ(options.encoding, c.encoding) << c.file;
        EXPECT_EQ(options.separator, c.separator) << c.file;
        // Whether there is a heading is set by hand and the suggestion for it is not checked,
        // unlike encoding and separator.
        options.header = c.header;
        const ImportPlan plan = import(bytes, options);
        EXPECT_EQ(textSides(), c.sides) << c.file;
        EXPECT_EQ(plan.refused, c.refused) << c.file;
        EXPECT_TRUE(plan.unstorable.empty()) << c.file;
    }
}

TEST_F(WordListImport, AsTextTheCardsAreThoseOfTheCardEntry) {
    ImportOptions options;
    options.separator = ';';
    options.typedAnswer = true;
    import("Haus;house\n;nur hinten\n", options, 7);
    ASSERT_EQ(kartei_.size(), 2u);
    const Karte& first = kartei_.cards()[0];
    // The card is named by its number, and the same number begins its file names: text1 for the
    // front, text2 for the back.
    EXPECT_EQ(first.name, "7");
    EXPECT_EQ(first.textVorne, "texte/7text1.txt");
    EXPECT_EQ(first.textHinten, "texte/7text2.txt");
    // A text card still has its five table lines on both sides, all empty.
    EXPECT_EQ(first.frage, std::vector<std::string>(5));
    EXPECT_EQ(first.feld, std::vector<std::string>(5));
    EXPECT_TRUE(first.PruefeEingabe);
    EXPECT_EQ(first.layoutVorne, SeitenLayout{});
    // An empty side has no text file, as the text panel writes none.
    const Karte& second = kartei_.cards()[1];
    // The number 8 is used up even though the card has a back file only.
    EXPECT_EQ(second.textVorne, "");
    EXPECT_EQ(second.textHinten, "texte/8text2.txt");
    EXPECT_EQ(filesIn(folder_ / "texte"),
              (std::vector<std::string>{"7text1.txt", "7text2.txt", "8text2.txt"}));

    // Saved and read again, the card file holds the same cards.
    const std::string path = (folder_ / "k.lrn").string();
    ASSERT_TRUE(kartei_.save(path));
    Kartei again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(again.cards(), kartei_.cards());
    EXPECT_EQ(again.toBytes(), kartei_.toBytes());
    // The highest number is found again from the loaded cards, so a later import can go on at 9.
    EXPECT_EQ(again.maxNumber(), 8);
}

TEST_F(WordListImport, AsTableSidesAreTableLines) {
    ImportOptions options;
    options.separator = ';';
    options.kind = CardKind::Table;
    import("Haus;house;das Haus\n\"eins\nzwei\";one\n", options);
    ASSERT_EQ(kartei_.size(), 2u);
    // The third column, "das Haus", appears on neither side: with the default options two columns
    // are used.
    EXPECT_EQ(kartei_.cards()[0].frage, (std::vector<std::string>{"Haus", "", "", "", ""}));
    EXPECT_EQ(kartei_.cards()[0].feld, (std::vector<std::string>{"house", "", "", "", ""}));
    EXPECT_EQ(kartei_.cards()[0].textVorne, "");
    // A line break inside a quoted field starts the next table line.
    EXPECT_EQ(kartei_.cards()[1].frage, (std::vector<std::string>{"eins", "zwei", "", "", ""}));
    EXPECT_TRUE(filesIn(folder_ / "texte").empty());

    // More columns: further lines of a side, or left out.
    struct Case {
        ExtraColumns extra;
        // Columns count from 0, so 1 is "b" and 2 is "c" in the row below.
        std::size_t back;
        std::vector<std::string> frage, feld;
    };
    // "a" is the front throughout. With back column 2 and LeaveOut, "c" is the back while "b" and
    // "d" are dropped. With kNoColumn no column is the back by itself, and Back puts "b", "c" and
    // "d" there as further columns.
    const Case cases[] = {
        {ExtraColumns::Front, 1, {"a", "c", "d", "", ""}, {"b", "", "", "", ""}},
        {ExtraColumns::Back, 1, {"a", "", "", "", ""}, {"b", "c", "d", "", ""}},
        {ExtraColumns::LeaveOut, 2, {"a", "", "", "", ""}, {"c", "", "", "", ""}},
        {ExtraColumns::Back, kNoColumn, {"a", "", "", "", ""}, {"b", "c", "d", "", ""}},
    };
    for (const Case& c : cases) {
        // Each case imports the front "a" again, which would be skipped as a duplicate if the last
        // card were still there.
        kartei_.clear();
        options.extraColumns = c.extra;
        options.backColumn = c.back;
        import("a;b;c;d\n", options);
        ASSERT_EQ(kartei_.size(), 1u);
        EXPECT_EQ(kartei_.cards()[0].frage, c.frage);
        EXPECT_EQ(kartei_.cards()[0].feld, c.feld);
    }
}

TEST_F(WordListImport, DuplicatesOfTheFileAndOfTheListAreSkippedOrAdded) {
    // Kept apart from kartei_ and copied into it before each import, so both runs meet the same
    // two cards.
    Kartei existing;
    Karte table;
    table.frage = {"Haus", "", "", "", ""};
    existing.addCard(table);
    Karte text;
    text.textVorne = "texte/2text1.txt";
    existing.addCard(text);
    // The front of this card stands in its file. Its first line without the blanks around it,
    // "Baum", is what the list is compared with.
    writeBytes(folder_ / "texte/2text1.txt", "  Baum \r\nzweite Zeile\r\n");
    const std::string list = "Haus;house\nBaum;tree\nHund;dog\nHund;hound\n\"Hund\nmehr\";x\n";

    ImportOptions options;
    options.separator = ';';
    kartei_ = existing;
    ImportPlan plan = import(list, options, 3);
    // "Haus" matches the table card and "Baum" the text card. The first "Hund" is made, the second
    // repeats it, and "Hund" with a second line is skipped too, since its first line is the same.
    EXPECT_EQ(plan.made, 1u);
    EXPECT_EQ(plan.skipped, 4u);
    // Skipped rows use no number: the third row of the list gets 3, the first number offered.
    EXPECT_EQ(fileBytes(folder_ / "texte/3text2.txt"), "dog");

    options.duplicates = Duplicates::Add;
    kartei_ = existing;
    plan = import(list, options, 10);
    EXPECT_EQ(plan.made, 5u);
    EXPECT_EQ(plan.skipped, 0u);
}

TEST_F(WordListImport, NumbersPassOverTextFilesThatAreThere) {
    writeBytes(folder_ / "texte/3text1.txt", "alt");
    writeBytes(folder_ / "texte/4text2.txt", "auch alt");
    ImportOptions options;
    options.separator = ';';
    const ImportPlan plan = import("a;b\nc;d\n", options, 3);
    ASSERT_EQ(kartei_.size(), 2u);
    // One file of either side is enough to block a number: 3 has a front file and 4 a back file,
    // so the two cards become 5 and 6.
    EXPECT_EQ(kartei_.cards()[0].name, "5");
    EXPECT_EQ(kartei_.cards()[1].name, "6");
    EXPECT_EQ(plan.nextNumber, 7);
    EXPECT_EQ(kartei_.maxNumber(), 6);
    EXPECT_EQ(fileBytes(folder_ / "texte/3text1.txt"), "alt");
    EXPECT_EQ(fileBytes(folder_ / "texte/4text2.txt"), "auch alt");
}

// Numbers another card of the file goes by, or whose files it names, are
// passed over too, whether or not those files are on disk.
TEST_F(WordListImport, NumbersPassOverNumbersCardsOfTheFileUse) {
    Karte seven;
    seven.name = "7";
    Karte named;
    named.name = "Haus";
    // The name is no number, but the path takes 8 out of use, though no such file exists.
    named.textHinten = "texte/8text2.txt";
    kartei_.addCard(seven);
    kartei_.addCard(named);
    ImportOptions options;
    options.separator = ';';
    const ImportPlan plan = import("a;b\nc;d\ne;f\n", options, 6);
    ASSERT_EQ(kartei_.size(), 5u);
    // Starting at 6: 6 is free, 7 is a card's name, 8 is in a card's path, so the rows get 6, 9
    // and 10. The first two cards are those added above.
    EXPECT_EQ(kartei_.cards()[2].name, "6");
    EXPECT_EQ(kartei_.cards()[3].name, "9");
    EXPECT_EQ(kartei_.cards()[4].name, "10");
    EXPECT_EQ(plan.nextNumber, 11);
    EXPECT_FALSE(fs::exists(folder_ / "texte/8text2.txt"));
}

TEST_F(WordListImport, CharactersTheCardFileCannotHoldAreNamedOnce) {
    ImportOptions options;
    options.separator = ';';
    options.kind = CardKind::Table;
    // Duplicates are compared before the conversion: "Да" and "да" differ.
    const ImportPlan plan =
        planImport("Привет;hallo €\nДа;ja\nда;ja\n", options, kartei_, folder_.string(), 1);
    // In order of first appearance, each character once: of the last row only the small "д" is
    // new. The euro sign is missing here because Windows-1252 has it, as byte 80.
    EXPECT_EQ(plan.unstorable, "ПриветДад");
    ASSERT_EQ(plan.cards.size(), 3u);
    // One question mark for each character, not for each UTF-8 byte: six letters, six marks.
    EXPECT_EQ(plan.cards[0].frage[0], "??????");
    EXPECT_EQ(plan.cards[0].feld[0], "hallo \x80");
}

TEST_F(WordListImport, AStoppedWriteLeavesNoFileBehind) {
    std::string list;
    for (int i = 0; i < 1000; ++i)
        list += "Wort" + std::to_string(i) + ";word\n";
    ImportOptions options;
    options.separator = ';';
    // The run with the folder in place has to come first, since the second one removes it.
    for (const bool folderThere : {true, false}) {
        if (!folderThere)
            fs::remove_all(folder_ / "texte");
        // The cards of a stopped import are not added, so the second plan again finds no
        // duplicates and gives two files for each of the 1000 rows.
        const ImportPlan plan = planImport(list, options, kartei_, folder_.string(), 1);
        ASSERT_EQ(plan.files.size(), 2000u);
        int reports = 0;
        const auto stopAtTheThird = [&](double) { return ++reports < 3; };
        EXPECT_EQ(writeImportFiles(folder_.string(), plan, stopAtTheThird),
                  WriteOutcome::Cancelled);
        // A folder that was there stays; one made by the write itself is taken away again.
        EXPECT_EQ(fs::exists(folder_ / "texte"), folderThere);
        EXPECT_TRUE(filesIn(folder_ / "texte").empty());
    }
}

TEST_F(WordListImport, AFailedWriteSaysWhyAndLeavesNoFileBehind) {
    fs::remove_all(folder_ / "texte");
    // Nothing can be created below a plain file, so the write fails whatever rights the user has.
    writeBytes(folder_ / "texte", "keine Ordner"); // "texte" as a file
    ImportOptions options;
    options.separator = ';';
    const ImportPlan plan = planImport("a;b\n", options, kartei_, folder_.string(), 1);
    std::string error;
    EXPECT_EQ(writeImportFiles(folder_.string(), plan, {}, &error), WriteOutcome::Failed);
    EXPECT_NE(error.find("texte/1text1.txt"), std::string::npos) << error;
    // These four names and no more: no half-written file is left beside them. "texte" is the plain
    // file from above.
    EXPECT_EQ(filesIn(folder_),
              (std::vector<std::string>{"bitmaps", "klaenge", "metafiles", "texte"}));
    EXPECT_EQ(fileBytes(folder_ / "texte"), "keine Ordner");
}

TEST_F(WordListImport, NoTextFileIsWrittenThroughALinkedTextFolder) {
    const fs::path outside = root_ / "aussen";
    fs::create_directories(outside);
    fs::remove_all(folder_ / "texte");
    // The link leads to an ordinary folder where writing would succeed, so the refusal must come
    // from the link itself.
    fs::create_directory_symlink(outside, folder_ / "texte");
    ImportOptions options;
    options.separator = ';';
    const ImportPlan plan = planImport("a;b\n", options, kartei_, folder_.string(), 1);
    std::string error;
    EXPECT_EQ(writeImportFiles(folder_.string(), plan, {}, &error), WriteOutcome::Failed);
    EXPECT_NE(error.find("symbolische Verknüpfung"), std::string::npos) << error;
    EXPECT_TRUE(filesIn(outside).empty());
    EXPECT_TRUE(fs::is_symlink(folder_ / "texte"));
}

// A NUL is no character of any card text: a row holding one is listed, not
// made into a card whose text file no text panel opens. A UTF-16 list
// without its mark, read as detected, has one in every row.
TEST_F(WordListImport, RowsWithNulBytesAreRefusedAndWriteNothing) {
    // The lengths are given because a string made from a plain literal would end at its first NUL:
    // 11 characters of two bytes, then 10.
    const std::string utf16 = std::string("H\0a\0u\0s\0\t\0h\0o\0u\0s\0e\0\n\0", 22) +
                              std::string("B\0a\0u\0m\0\t\0t\0r\0e\0e\0\n\0", 20);
    const ImportPlan all = import(utf16, suggestedOptions(utf16));
    // Taken byte by byte, each LF ends a row and the NUL after it opens the next one, so every row
    // holds a NUL and none becomes a card.
    EXPECT_EQ(all.made, 0u);
    EXPECT_EQ(all.refused.size(), 3u); // the last "\0" is a row of its own
    EXPECT_TRUE(filesIn(folder_ / "texte").empty());
    EXPECT_NE(importSummary(all).find("Zeile 1: enthält Nullbytes"), std::string::npos)
        << importSummary(all);

    for (const CardKind kind : {CardKind::Text, CardKind::Table}) {
        kartei_ = Kartei();
        ImportOptions options;
        options.separator = ';';
        options.kind = kind;
        // 14 bytes, with the NUL inside row 2. The rows before and after it still become cards.
        const ImportPlan plan = import(std::string("a;b\nc;d\0e\nf;g\n", 14), options, 10);
        EXPECT_EQ(plan.made, 2u);
        EXPECT_EQ(plan.refused, (std::vector<RowRefusal>{{2, RowFault::NulByte}}));
        // This checks the table cards; text cards have empty lines here, and their files are
        // looked at after the loop.
        for (const Karte& card : kartei_.cards())
            for (const std::string& line : card.feld)
                EXPECT_EQ(line.find('\0'), std::string::npos);
    }
    for (const std::string& name : filesIn(folder_ / "texte"))
        EXPECT_EQ(fileBytes(folder_ / "texte" / name).find('\0'), std::string::npos) << name;
}

TEST_F(WordListImport, TheSummaryCountsAndListsLines) {
    ImportOptions options;
    options.separator = ';';
    std::string list = "a;b\na;c\n\"offen\n";
    const ImportPlan plan = planImport(list, options, kartei_, folder_.string(), 1);
    // "a;c" repeats the front "a" and the third row is never closed, so each count is 1. No line
    // break follows the last line.
    EXPECT_EQ(importSummary(plan), "Angelegte Karten: 1\n"
                                   "Übersprungen (gleiche Vorderseite): 1\n"
                                   "Nicht lesbare Zeilen: 1\n"
                                   "Zeile 3: ein Anführungszeichen wird nicht geschlossen");
    // The summary needs nothing but the plan, so one filled by hand will do. Of 25 refused rows 20
    // are listed, and the other 5 are given as a number.
    ImportPlan many;
    for (std::size_t line = 1; line <= 25; ++line)
        many.refused.push_back({line, RowFault::TooLong});
    const std::string text = importSummary(many);
    EXPECT_NE(text.find("Zeile 20: zu lang (mehr als 64 KB)\n… und 5 weitere"), std::string::npos)
        << text;
}

} // namespace
} // namespace vokabrix::wordlist
