// "Neuer Lückentext": the dialog and the cards and text file it leads to.

#include "GapCardFixture.h"

#include "editing/EingabeLueckentext.h"
#include "editing/TextLoaderIds.h"
#include "editing/textloader.h"
#include "gui/Encoding.h"
#include "model/Kartei.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <fstream>

#include <sys/stat.h>

namespace vokabrix::test {
namespace {

using editing::EingabeLueckentext;
namespace textloader_ids = editing::textloader_ids;
namespace cloze = editing::cloze_ids;
// Passed to runCommand to open the dialog; the dialog window has an id of its own, 10022, which
// the first test checks.
constexpr int kNewCloze = 10026;

// "Der " then the gap " Hund" (3, 8); line two holds the gap (20, 26).
const char* const kText = "Der Hund bellt.\nDie Katze schläft süß.";
// The bytes kText must have on disk: Windows-1252 with CR LF, so ä is E4, ü is FC and ß is DF. The
// literal is split after \xe4 because the following "f" is a hex digit and would be read as part
// of the escape.
const std::string kTextBytes = "Der Hund bellt.\r\nDie Katze schl\xe4"
                               "ft s\xfc\xdf.";

// Each test drives the dialog through a callback handed to runCommand, then checks what is left
// behind: the cards in the window's Kartei, the bytes in the "texte" folder and the messages the
// prompter recorded. Gap positions are half-open and count characters of the edited text, where a
// line break is one character although it takes two bytes in the stored file.
class ClozeCommandTest : public GapCardFixture {
protected:
    static wxTextCtrl* text(EingabeLueckentext& d) { return d.textPanel()->textCtrl(); }
    // Adds one gap over [from, to). The selection has to be set before the click, because the
    // button is disabled while nothing is selected.
    static void select(EingabeLueckentext& d, long from, long to) {
        text(d)->SetSelection(from, to);
        click(&d, cloze::kAdd);
    }
    static std::vector<wxString> listLines(EingabeLueckentext& d) {
        std::vector<wxString> out;
        for (unsigned i = 0; i < d.gapList()->GetCount(); ++i)
            out.push_back(d.gapList()->GetString(i));
        return out;
    }
    // Builds the path from the card number, so 5 gives texte/5text1.txt. The content comes back as
    // stored, which lets the tests compare encoding and line ends.
    std::string textFile(std::int32_t number) {
        return readFile(folder_ / "texte" / (std::to_string(number) + "text1.txt"));
    }
};

TEST_F(ClozeCommandTest, GapsBySelectionMakeOneCardEachAndOneWithAll) {
    openCardFile(5);
    // Filled inside the callback and compared after it, since the dialog is at hand only while the
    // callback runs.
    std::vector<wxString> lines;
    wxTextAttr marked;
    // The result tells whether the dialog came up at all, not whether cards were made: it is also
    // true after Cancel and after a failed save.
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze, [&](EingabeLueckentext& d) {
        EXPECT_EQ(d.GetId(), 10022);
        EXPECT_EQ(d.GetTitle(), wxString::FromUTF8("Neue Lückentextkarte"));
        EXPECT_EQ(d.headingText()->GetId(), cloze::kHeading);
        EXPECT_EQ(d.textPanel()->GetId(), cloze::kTextPanel);
        d.headingText()->SetValue(wxString::FromUTF8("Überschrift"));
        text(d)->SetValue(wxString::FromUTF8(kText));
        select(d, 3, 8);
        select(d, 20, 26);
        lines = listLines(d);
        // Position 5 lies inside the first gap (3, 8), so its style shows how a gap is marked in
        // the text.
        text(d)->GetStyle(5, marked);
        click(&d, wxID_OK);
    }));
    EXPECT_EQ(lines, (std::vector<wxString>{"3; 8", "20; 26"}));
    EXPECT_EQ(marked.GetTextColour(), wxColour(255, 0, 0));
    EXPECT_EQ(marked.GetBackgroundColour(), wxColour(0, 255, 255));

    const auto& cards = window().kartei().cards();
    ASSERT_EQ(cards.size(), 3u);
    const Luecke first{3, 8, false}, second{20, 26, false};
    // Two gaps give three cards: one for each gap in the order they were added, then one holding
    // both. The third member of Luecke is false here and true for gaps made by the all-lines
    // button.
    const std::vector<std::vector<Luecke>> gaps = {{first}, {second}, {first, second}};
    for (std::size_t i = 0; i < 3; ++i) {
        // Names go on from the number given to openCardFile: 5, 6, 7. All three cards share the
        // text file of the first number, so 6 and 7 get no file and the next free number is 8.
        EXPECT_EQ(cards[i].name, std::to_string(5 + i));
        EXPECT_EQ(cards[i].textVorne, "texte/5text1.txt");
        EXPECT_EQ(cards[i].textHinten, "texte/5text1.txt");
        // The heading is held in Windows-1252, where Ü is DC. The split keeps the "b", a hex
        // digit, out of the escape.
        EXPECT_EQ(cards[i].ueberschrift, "\xdc"
                                         "berschrift");
        EXPECT_EQ(cards[i].luecken, gaps[i]);
    }
    EXPECT_EQ(window().nextCardNumber(), 8);
    EXPECT_TRUE(window().modified());
    EXPECT_EQ(gridColumn(0).size(), 3u);
    EXPECT_EQ(textFile(5), kTextBytes);
    // The one text file is all that was written.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "texte"), fs::directory_iterator()),
              1);
    EXPECT_TRUE(prompter_.calls.empty());
}

TEST_F(ClozeCommandTest, AllLinesMarksEachNonEmptyLine) {
    openCardFile(1);
    std::vector<wxString> lines;
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze, [&](EingabeLueckentext& d) {
        text(d)->SetValue("ab\n\ncde");
        click(&d, cloze::kAllLines);
        lines = listLines(d);
        click(&d, wxID_OK);
    }));
    // "ab" covers 0 to 2, its line break is at 2, the empty line is just the break at 3, and "cde"
    // covers 4 to 7. The empty line gives no gap but still counts in the positions.
    EXPECT_EQ(lines, (std::vector<wxString>{"0; 2", "4; 7"}));
    const auto& cards = window().kartei().cards();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].luecken, (std::vector<Luecke>{{0, 2, true}}));
    EXPECT_EQ(cards[1].luecken, (std::vector<Luecke>{{4, 7, true}}));
    EXPECT_EQ(cards[2].luecken, (std::vector<Luecke>{{0, 2, true}, {4, 7, true}}));
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(textFile(1), "ab\r\n\r\ncde");
}

TEST_F(ClozeCommandTest, ATextFileAnotherCardNamesIsNeverWrittenOver) {
    openCardFile(1);
    // A card merged in by an earlier version took number 1's text file.
    window().kartei().addCard(CardBuilder().name("alt").front("", "texte/1text1.txt"));
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before the command runs.
    std::ofstream(folder_ / "texte" / "1text1.txt", std::ios::binary) << "alter Text";
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze, [&](EingabeLueckentext& d) {
        text(d)->SetValue("ab");
        click(&d, cloze::kAllLines);
        click(&d, wxID_OK);
    }));
    EXPECT_EQ(textFile(1), "alter Text");
    EXPECT_EQ(textFile(2), "ab");
    // Number 1 is passed over for the cards as well as for the file, so card name and text file
    // stay in step. A single gap still gives two cards, one for the gap and one with all gaps,
    // hence 2 and 3.
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"alt", "2", "3"}));
    EXPECT_EQ(window().kartei().cards()[1].textVorne, "texte/2text1.txt");
}

// A "texte" folder that is a link leading outside is not gone through: the
// file there stays byte for byte, and no card names a text that was not written.
TEST_F(ClozeCommandTest, TheTextIsNeverWrittenThroughALinkedTextFolder) {
    openCardFile(5);
    const fs::path outside = linkOutside("texte", "5text1.txt", "fremder Text\r\n");
    // Taken before the command so that any change behind the link shows up in the comparison.
    const auto before = contents(outside);
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze, [&](EingabeLueckentext& d) {
        text(d)->SetValue("ab");
        click(&d, cloze::kAllLines);
        click(&d, wxID_OK);
    }));
    EXPECT_EQ(contents(outside), before);
    // The link must also survive as a link; replacing it with a real folder would leave the
    // outside file untouched and yet change the user's folder.
    EXPECT_TRUE(fs::is_symlink(folder_ / "texte"));
    EXPECT_TRUE(window().kartei().cards().empty());
    EXPECT_EQ(prompter_.texts_of("error"),
              (std::vector<wxString>{wxString::FromUTF8(
                  "Fehler beim Speichern von texte/5text1.txt\nDer Weg zu \"texte/5text1.txt\" "
                  "führt über eine symbolische Verknüpfung oder etwas anderes als einen Ordner; "
                  "dort schreibt Vokabrix nicht.")}));
}

TEST_F(ClozeCommandTest, AddIsDisabledWithoutASelection) {
    openCardFile(1);
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze, [&](EingabeLueckentext& d) {
        text(d)->SetValue("Haus und Hof");
        // Sets a bare caret, which is a position without a selected range, so there is nothing to
        // make a gap from.
        text(d)->SetInsertionPoint(4);
        EXPECT_FALSE(isEnabled(&d, cloze::kAdd));
        click(&d, cloze::kAdd);
        EXPECT_EQ(d.gapList()->GetCount(), 0u);
        text(d)->SetSelection(0, 4);
        EXPECT_TRUE(isEnabled(&d, cloze::kAdd));
        click(&d, wxID_OK);
    }));
    // Without gaps: one card with none.
    ASSERT_EQ(window().kartei().cards().size(), 1u);
    EXPECT_TRUE(window().kartei().cards()[0].luecken.empty());
}

TEST_F(ClozeCommandTest, CancelAndAnEmptyTextAddNothing) {
    openCardFile(5);
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze, [&](EingabeLueckentext& d) {
        text(d)->SetValue("Text");
        // A gap is added before Cancel, so the test shows that finished work in the dialog is
        // dropped too.
        select(d, 0, 2);
        click(&d, wxID_CANCEL);
    }));
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze,
                                               [&](EingabeLueckentext& d) { click(&d, wxID_OK); }));
    EXPECT_TRUE(window().kartei().cards().empty());
    // Neither the cancelled nor the failed attempt uses up a number; the next card is still 5.
    EXPECT_EQ(window().nextCardNumber(), 5);
    EXPECT_TRUE(fs::is_empty(folder_ / "texte"));
    // One error for two runs: the empty text causes it, while Cancel is silent.
    EXPECT_EQ(prompter_.texts_of("error"),
              (std::vector<wxString>{"Fehler beim Speichern von texte/5text1.txt"}));
}

TEST_F(ClozeCommandTest, CharactersWindows1252CannotHoldAreNamedBeforeStoring) {
    openCardFile(1);
    // One answer for each click on OK: the first sends the user back to the text, the second
    // stores it with replacements.
    prompter_.answers = {wxNO, wxYES};
    bool stayedOpen = false;
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze, [&](EingabeLueckentext& d) {
        text(d)->SetValue(wxString::FromUTF8("Мир – Frieden"));
        click(&d, wxID_OK); // "No": back to the text
        // The relative path depends on the working directory being the card file's folder at this
        // moment. Nothing may have been written yet after the "No".
        stayedOpen = d.IsModal() && fs::is_empty(fs::path("texte"));
        click(&d, wxID_OK);
    }));
    EXPECT_TRUE(stayedOpen);
    const auto questions = prompter_.texts_of("question");
    ASSERT_EQ(questions.size(), 2u);
    // The question lists the characters that would be lost, separated by spaces.
    EXPECT_NE(questions[0].Find(wxString::FromUTF8("М и р")), wxNOT_FOUND) << questions[0];
    EXPECT_EQ(questions[0].Find(wxString::FromUTF8("–")), wxNOT_FOUND) << "the dash is in 1252";
    // Each of the three Cyrillic letters becomes one question mark, while the dash is kept as byte
    // 96.
    EXPECT_EQ(textFile(1), "??? \x96 Frieden");
    EXPECT_EQ(window().kartei().cards().size(), 1u);
}

TEST_F(ClozeCommandTest, TextIsLoadedFromUtf8FilesAndOnlyFromPlainFiles) {
    openCardFile(1);
    const fs::path utf8 = root_ / "gedicht.txt";
    {
        std::ofstream out(utf8, std::ios::binary);
        // Starts with a UTF-8 byte order mark, which must not end up in the text or shift the gap
        // positions.
        out << "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
               "e\nZeile";
    }
    const fs::path fifo = root_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Handed out in this order, one path for each click on the file button.
    prompter_.files = {wx(utf8), wx(fifo), wx(root_)};
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze, [&](EingabeLueckentext& d) {
        click(&d, textloader_ids::kFileButton);
        EXPECT_EQ(text(d)->GetValue(), wxString::FromUTF8("Grüße\nZeile"));
        click(&d, textloader_ids::kFileButton); // a FIFO would never end
        click(&d, textloader_ids::kFileButton); // a folder
        // A failed load leaves the earlier text in place.
        EXPECT_EQ(text(d)->GetValue(), wxString::FromUTF8("Grüße\nZeile"));
        click(&d, cloze::kAllLines);
        click(&d, wxID_OK);
    }));
    EXPECT_EQ(prompter_.texts_of("error"), (std::vector<wxString>{"Fehler beim Laden der Datei!",
                                                                  "Fehler beim Laden der Datei!"}));
    EXPECT_EQ(textFile(1), "Gr\xfc\xdf"
                           "e\r\nZeile");
    ASSERT_EQ(window().kartei().cards().size(), 3u);
    // Positions count characters, not UTF-8 bytes: "Grüße" is 5 long although it takes 7 bytes in
    // the loaded file, so "Zeile" starts at 6.
    EXPECT_EQ(window().kartei().cards()[2].luecken,
              (std::vector<Luecke>{{0, 5, true}, {6, 11, true}}));
}

TEST_F(ClozeCommandTest, WithoutACardFileNewComesFirst) {
    // No card file is open here, so this path answers the question for a new one, which comes
    // before the dialog.
    prompter_.files = {wx(root_ / "neu" / "neu.lrn")};
    fs::create_directories(root_ / "neu");
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze, [&](EingabeLueckentext& d) {
        text(d)->SetValue("eins");
        click(&d, wxID_OK);
    }));
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(readFile(root_ / "neu" / "texte" / "1text1.txt"), "eins");

    // "Neu" cancelled: no dialog.
    closeWindow();
    // The callback closes the dialog should it open after all, so a failure is reported instead of
    // leaving the test waiting in a modal dialog.
    EXPECT_FALSE(runCommand<EingabeLueckentext>(
        kNewCloze, [](EingabeLueckentext& d) { d.EndModal(wxID_CANCEL); }));
}

TEST_F(ClozeCommandTest, AHeadingWithATagOfTheCardFileIsRefusedAsInTheCardEntry) {
    openCardFile(1);
    bool stayedOpen = false;
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze, [&](EingabeLueckentext& d) {
        // Stored as typed, this closing tag would end the heading field early when the card file
        // is read back.
        d.headingText()->SetValue("x</ueberschrift>y");
        text(d)->SetValue("Text");
        click(&d, wxID_OK);
        stayedOpen = d.IsModal();
        // The same dialog is corrected and confirmed again, which shows that the refusal keeps the
        // input.
        d.headingText()->SetValue("x y");
        click(&d, wxID_OK);
    }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompter_.texts_of("message"),
              std::vector<wxString>{wxString::FromUTF8(
                  "Das Feld „Überschrift“ enthält „</ueberschrift>“. Die Kartei kann diesen Text "
                  "nicht speichern, weil er ein Kennzeichen ihres Dateiformats ist. Bitte ändern "
                  "Sie den Text.")});
    // What is stored reads back as it was typed.
    command(app::ids::kSave);
    // A separate Kartei reads the saved file, so the check covers what is on disk and not the
    // window's cards in memory.
    Kartei reread;
    ASSERT_TRUE(reread.load((folder_ / "k.lrn").string()));
    ASSERT_EQ(reread.cards().size(), 1u);
    EXPECT_EQ(reread.cards()[0].ueberschrift, "x y");
}

TEST_F(ClozeCommandTest, LinesEndingInACarriageReturnAloneAreLinesToo) {
    // A text file of an old Mac: lines end in CR only.
    openCardFile(1);
    const fs::path old = root_ / "alt.txt";
    // Each CR counts as one line break, giving the same positions as "ab\n\ncde". The last CR ends
    // the final line and adds no further gap.
    std::ofstream(old, std::ios::binary) << "ab\r\rcde\r";
    prompter_.files = {wx(old)};
    std::vector<wxString> lines;
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze, [&](EingabeLueckentext& d) {
        click(&d, textloader_ids::kFileButton);
        click(&d, cloze::kAllLines);
        lines = listLines(d);
        click(&d, wxID_OK);
    }));
    EXPECT_EQ(lines, (std::vector<wxString>{"0; 2", "4; 7"}));
    // Saving turns each lone CR into CR LF, the one at the end included.
    EXPECT_EQ(textFile(1), "ab\r\n\r\ncde\r\n");
    ASSERT_EQ(window().kartei().cards().size(), 3u);
    EXPECT_EQ(window().kartei().cards()[2].luecken,
              (std::vector<Luecke>{{0, 2, true}, {4, 7, true}}));
}

TEST_F(ClozeCommandTest, ACardFileFolderWithoutTexteGetsIt) {
    openCardFile(4);
    // openCardFile leaves a "texte" folder behind, so it has to be taken away to set up this case.
    fs::remove_all(folder_ / "texte");
    ASSERT_TRUE(runCommand<EingabeLueckentext>(kNewCloze, [&](EingabeLueckentext& d) {
        text(d)->SetValue("Haus und Hof");
        select(d, 0, 4);
        click(&d, wxID_OK);
    }));
    // The folder is made without a question or an error.
    EXPECT_TRUE(prompter_.calls.empty());
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(textFile(4), "Haus und Hof");
}

} // namespace
} // namespace vokabrix::test
