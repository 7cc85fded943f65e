/*
 * Drives the card entry dialog through its controls and checks both the card it makes and the
 * files it writes. A fixture test works in a folder of its own: open() builds the dialog over it,
 * the test fills the controls by hand or with fillFromCard, and makeCard() turns them back into a
 * Karte while storing the media. Messages, previews and LaTeX jobs go to recorders that the tests
 * read afterwards. The card name has to be set before makeCard(), because the default paths are
 * built from it. The last test works without the fixture and needs real key presses.
 */
#include "CardEntrySupport.h"
#include "RealFiles.h"
#include "ScreenGrab.h"

#include "audio/SoundLoader.h"
#include "editing/CardEntryIds.h"
#include "editing/karteneingabe_neu2.h"
#include "editing/metafile/Metafile.h"
#include "editing/picturepaster.h"
#include "editing/textloader.h"
#include "gui/Encoding.h"
#include "support/GuiTestSupport.h"
#include "support/LargePng.h"
#include "support/RealKeys.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <thread>

namespace vokabrix::editing {
namespace {

using namespace vokabrix::test;
namespace fs = std::filesystem;
using namespace cardentry_ids;

// Literals here are UTF-8, while card fields and stored text files hold Windows-1252. That is why
// the same letter appears as "ä" for a control and as "\xE4" in a Karte.
wxString u8(const char* s) {
    return wxString::FromUTF8(s);
}

// The dialog gets pointers to preview and latex, which are members here, so it has to be gone
// before the fixture is.
class CardEntryDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = RealFiles::get().folder + "/entry-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
    }
    // Destroy only marks a top-level window for deletion; handling the events afterwards lets it
    // really go while the recorders still exist. A test that destroyed its dialog itself has set
    // the pointer to null.
    void TearDown() override {
        if (dialog)
            dialog->Destroy();
        processEvents();
    }
    // Overwrites the dialog pointer, so a test that opens a second dialog destroys the first one
    // beforehand.
    karteneingabe_neu2& open(CardEntryRows rows = {true, true, true, true}) {
        dialog = new karteneingabe_neu2(hostFrame(wxSize(300, 200)), rows,
                                        wxString::FromUTF8(folder), &preview, &latex);
        return *dialog;
    }
    std::string file(const std::string& relative) const { return folder + "/" + relative; }
    bool exists(const std::string& relative) const { return fs::exists(file(relative)); }
    // Sorted, because a directory is listed in no fixed order. Folders are left out: an empty
    // media folder does not count as a stored file.
    std::vector<std::string> regularFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                out.push_back(fs::relative(e.path(), folder).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Side 0 is the front and side 1 the back, here as in the other helpers. The dialog must be
    // open. A failed load ends only this helper, not the test that called it.
    void setPicture(int side) {
        wxImage image;
        ASSERT_TRUE(image.LoadFile(RealFiles::get().png));
        dialog->picture(side)->display()->setBitmap(wxBitmap(image));
    }
    void setMetafile(int side) {
        dialog->picture(side)->display()->setMetafile(
            metafile::Metafile::fromFile(RealFiles::get().emfHalves));
    }
    // The sound lies in the folder's root under a name of the test's choice, so makeCard() has to
    // copy it to reach the default path in klaenge.
    void setSound(int side, const std::string& name) {
        writeBytes(file(name), mp3);
        dialog->sound(side)->setSoundPath(wxString::FromUTF8(file(name)));
    }

    ScriptedPrompter prompter;
    RecordingPreview preview;
    RecordingLatex latex;
    karteneingabe_neu2* dialog = nullptr;
    std::string folder;
    const std::string mp3 = mp3Bytes();
};

TEST_F(CardEntryDialogTest, LayoutHoldsEveryControl) {
    open();
    EXPECT_EQ(dialog->GetId(), kDialog);
    EXPECT_EQ(dialog->GetTitle(), "Karteneingabe Neu2");
    EXPECT_TRUE(dialog->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS);
    // The labels are compared whole, with the mnemonic marks and the line feed at the end of the
    // front preview's label.
    const std::pair<int, const char*> buttons[] = {{kCardType, "Bearbeiten"},
                                                   {kPreviewFront, "Vorschau &Vorderseite\n"},
                                                   {kPreviewBack, "Vorschau &Rückseite"},
                                                   {wxID_OK, "&OK"},
                                                   {wxID_CANCEL, "&Cancel"},
                                                   {kNext, "&>>>"}};
    for (const auto& [id, label] : buttons) {
        auto* button = dynamic_cast<wxButton*>(directChild(dialog, id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetLabel(), u8(label));
    }
    EXPECT_EQ(dialog->GetDefaultItem(), directChild(dialog, wxID_OK));
    for (int id : {kHeading, kPlugin, kParam, kQuick, kFrontPicture, kBackPicture, kFrontText,
                   kBackText, kTable, kTablePanel, kFrontSound, kBackSound})
        EXPECT_NE(directChild(dialog, id), nullptr) << id;
    // The answer kind and the name field are children of the table panel, not of the dialog, and
    // so hide together with the table.
    EXPECT_NE(directChild(dialog->tablePanel(), kAnswerKind), nullptr);
    EXPECT_EQ(directChild(dialog->tablePanel(), kName), dialog->nameField());
    EXPECT_EQ(dialog->nameField()->GetValue(), "Karte");
    EXPECT_FALSE(dialog->nameField()->IsEditable());
    EXPECT_EQ(dialog->table()->GetNumberRows(), 5);
    EXPECT_EQ(dialog->table()->GetNumberCols(), 2);
    EXPECT_FALSE(dialog->quick()->GetValue());
    EXPECT_EQ(dialog->grid()->GetRows(), 10);
    EXPECT_EQ(dialog->grid()->GetCols(), 3);
    // The dialog opens at its minimum size: it can grow but not shrink below its layout.
    EXPECT_EQ(dialog->GetMinSize(), dialog->GetSize());
}

TEST_F(CardEntryDialogTest, TheOptionsHideRows) {
    const struct {
        CardEntryRows rows;
    } cases[] = {{{true, true, true, true}},  {{true, true, false, true}},
                 {{false, true, true, true}}, {{true, false, true, true}},
                 {{true, true, true, false}}, {{false, false, false, false}}};
    for (const auto& c : cases) {
        const CardEntryRows& r = c.rows;
        SCOPED_TRACE(::testing::Message() << r.pictures << r.texts << r.table << r.sounds);
        open(r);
        dialog->Show();
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(dialog->picture(side)->IsShown(), r.pictures);
            EXPECT_EQ(dialog->text(side)->IsShown(), r.texts);
            EXPECT_EQ(dialog->sound(side)->IsShown(), r.sounds);
        }
        EXPECT_EQ(dialog->table()->IsShown(), r.table);
        EXPECT_EQ(dialog->tablePanel()->IsShown(), r.table);
        // Pictures, texts and table take up extra height in grid rows 1, 3 and 5, but only while
        // shown; a hidden row that could still grow would leave a blank strip. The sound row 7
        // never grows, shown or not.
        EXPECT_EQ(dialog->grid()->IsRowGrowable(1), r.pictures);
        EXPECT_EQ(dialog->grid()->IsRowGrowable(3), r.texts);
        EXPECT_EQ(dialog->grid()->IsRowGrowable(5), r.table);
        EXPECT_FALSE(dialog->grid()->IsRowGrowable(7));
        EXPECT_EQ(dialog->GetMinSize(), dialog->GetSize());
        // In wxWidgets the order of siblings is the tab order, so these two checks fix where Tab
        // leads.
        if (r.texts) {
            // The back text follows the front text, and "&>>>" follows the back text.
            EXPECT_EQ(dialog->text(1)->GetPrevSibling(), dialog->text(0));
            EXPECT_EQ(directChild(dialog, kNext)->GetPrevSibling(), dialog->text(1));
        }
        // The pointer is cleared as well, or TearDown would destroy the last dialog a second time.
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(CardEntryDialogTest, AnEmptyCardHasItsFieldsAndNoMediaFiles) {
    open();
    dialog->setCardName("3");
    dialog->heading()->ChangeValue(u8("Verben: Präteritum"));
    dialog->plugin()->ChangeValue("plug");
    dialog->param()->ChangeValue("7");
    dialog->quick()->SetValue(true);
    const Karte card = dialog->makeCard();

    // The card is compared as a whole, so a field not set here must keep its default; that covers
    // the media paths, which stay empty.
    Karte expected;
    expected.name = "3";
    expected.ueberschrift = "Verben: Pr\xE4teritum";
    expected.kartePlugin = "plug";
    expected.karteParam = "7";
    expected.schnell = true;
    // Both columns hold five empty strings, one for each table row, and not an empty list.
    expected.frage = std::vector<std::string>(5);
    expected.feld = std::vector<std::string>(5);
    EXPECT_EQ(card, expected);
    EXPECT_TRUE(regularFiles().empty());
    EXPECT_TRUE(latex.jobs.empty());
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(CardEntryDialogTest, EveryMediumGoesToItsDefaultPath) {
    // One side holds a bitmap, the other a metafile; each case swaps them.
    for (int pictureSide = 0; pictureSide < 2; ++pictureSide) {
        SCOPED_TRACE(pictureSide);
        // The second pass writes the same names, so files left from the first could hide one that
        // was not stored.
        fs::remove_all(folder);
        fs::create_directories(folder);
        open();
        dialog->setCardName("3");
        setPicture(pictureSide);
        setMetafile(1 - pictureSide);
        dialog->text(0)->textCtrl()->ChangeValue(u8("Vorne: Bär\nzwei"));
        dialog->text(1)->textCtrl()->ChangeValue(u8("Hinten: Öl"));
        setSound(0, "chosen1.mp3");
        setSound(1, "chosen2.mp3");
        dialog->table()->SetCellValue(0, 0, "Frage");
        dialog->table()->SetCellValue(4, 1, u8("Antwort ü"));

        const Karte card = dialog->makeCard();
        // The side with the metafile gets a PNG too, and the card names only that. The metafile is
        // stored as well, but its field in the card stays empty.
        EXPECT_EQ(card.bildVorne, "bitmaps/3bild1.png");
        EXPECT_EQ(card.bildHinten, "bitmaps/3bild2.png");
        EXPECT_EQ(card.metaVorne, "");
        EXPECT_EQ(card.metaHinten, "");
        EXPECT_EQ(card.textVorne, "texte/3text1.txt");
        EXPECT_EQ(card.textHinten, "texte/3text2.txt");
        EXPECT_EQ(card.soundVorne, "klaenge/3sound1.mp3");
        EXPECT_EQ(card.soundHinten, "klaenge/3sound2.mp3");
        // Column 0 goes to frage and column 1 to feld, line by line: cell (4, 1) becomes the fifth
        // entry of feld.
        EXPECT_EQ(card.frage, (std::vector<std::string>{"Frage", "", "", "", ""}));
        EXPECT_EQ(card.feld, (std::vector<std::string>{"", "", "", "", "Antwort \xFC"}));

        // File numbers are the side plus 1. With the bitmap on side 0 the metafile is on side 1
        // and becomes 3meta2.emf, byte for byte the source file.
        const std::string metaFile =
            pictureSide == 0 ? "metafiles/3meta2.emf" : "metafiles/3meta1.emf";
        EXPECT_EQ(readBytes(file(metaFile)), readBytes(RealFiles::get().emfHalves));
        for (const char* png : {"bitmaps/3bild1.png", "bitmaps/3bild2.png"}) {
            wxImage image;
            ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(file(png)), wxBITMAP_TYPE_PNG)) << png;
        }
        // Only the bitmap side has its size checked: the PNG keeps the 200 × 100 pixels of the
        // picture that was set.
        wxImage picture(wxString::FromUTF8(
            file(pictureSide == 0 ? "bitmaps/3bild1.png" : "bitmaps/3bild2.png")));
        EXPECT_EQ(picture.GetSize(), wxSize(200, 100));
        // A line feed in the control becomes CR LF in the file, and no line end is added after the
        // last line.
        EXPECT_EQ(readBytes(file("texte/3text1.txt")), "Vorne: B\xE4r\r\nzwei");
        EXPECT_EQ(readBytes(file("texte/3text2.txt")), "Hinten: \xD6l");
        EXPECT_EQ(readBytes(file("klaenge/3sound1.mp3")), mp3);
        EXPECT_EQ(readBytes(file("klaenge/3sound2.mp3")), mp3);
        EXPECT_TRUE(prompter.texts_of("error").empty());
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(CardEntryDialogTest, AnEditedCardKeepsItsPathsAndNeverWritesOutside) {
    fs::create_directories(file("texte"));
    fs::create_directories(file("klaenge"));
    writeBytes(file("texte/7text1.txt"), "alt\r\nzwei");
    writeBytes(file("klaenge/7sound2.mp3"), mp3);
    const std::string outside = folder + "-outside.png";
    fs::copy_file(RealFiles::get().png, outside, fs::copy_options::overwrite_existing);
    const std::string outsideBefore = readBytes(outside);

    // Two paths lie inside the folder and three lead out of it: one relative, one absolute, and
    // one that enters texte before climbing two levels.
    Karte card;
    card.name = "7";
    card.textVorne = "texte/7text1.txt";
    card.soundHinten = "klaenge\\7sound2.mp3"; // written on the old platform
    card.bildVorne = "../" + fs::path(outside).filename().string();
    card.bildHinten = outside; // absolute
    card.textHinten = "texte/../../evil.txt";
    // The layouts have no control in this dialog; they must pass from fillFromCard to makeCard
    // unchanged.
    card.layoutVorne.zoom = 0.5;
    card.layoutHinten.weite = 321;
    open();
    dialog->fillFromCard(card);
    // Loading turns CR LF into a line feed, the reverse of what storing does.
    EXPECT_EQ(dialog->text(0)->text(), "alt\nzwei");
    // Reads stay inside the folder like writes: the pictures outside are not shown.
    EXPECT_FALSE(dialog->picture(0)->display()->hasBitmap);
    EXPECT_FALSE(dialog->picture(1)->display()->hasBitmap);
    // With new pictures on both sides there is something to write, so makeCard() has to decide on
    // a target although the card names paths outside.
    const wxBitmap pasted(wxImage(wxString(RealFiles::get().png)));
    dialog->picture(0)->display()->setBitmap(pasted);
    dialog->picture(1)->display()->setBitmap(pasted);
    dialog->text(0)->textCtrl()->ChangeValue("neu");
    dialog->text(1)->textCtrl()->ChangeValue(u8("böse"));

    const Karte made = dialog->makeCard();
    // A path inside the folder is kept and its file overwritten; the backslash in the sound path
    // comes back as a slash.
    EXPECT_EQ(made.textVorne, "texte/7text1.txt");
    EXPECT_EQ(readBytes(file("texte/7text1.txt")), "neu");
    EXPECT_EQ(made.soundHinten, "klaenge/7sound2.mp3");
    // The sound is stored to the very path it came from, and its bytes have to survive that.
    EXPECT_EQ(readBytes(file("klaenge/7sound2.mp3")), mp3);
    // Targets outside the folder become the default paths.
    EXPECT_EQ(made.bildVorne, "bitmaps/7bild1.png");
    EXPECT_EQ(made.bildHinten, "bitmaps/7bild2.png");
    EXPECT_EQ(made.textHinten, "texte/7text2.txt");
    EXPECT_EQ(readBytes(outside), outsideBefore);
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path() / "evil.txt"));
    EXPECT_EQ(made.layoutVorne.zoom, 0.5);
    EXPECT_EQ(made.layoutHinten.weite, 321);

    // Emptying the text leaves its file and empties the field.
    dialog->text(0)->clear();
    EXPECT_EQ(dialog->makeCard().textVorne, "");
    EXPECT_EQ(readBytes(file("texte/7text1.txt")), "neu");
    const auto refused = [](const std::string& path) {
        return wxString::FromUTF8(
            "Die Datei \"" + path +
            "\" liegt außerhalb des Kartei-Ordners und wird nicht verwendet.");
    };
    // One filling and two calls of makeCard() yield one message for each refused path, in the
    // order front picture, back picture, text.
    EXPECT_EQ(prompter.texts_of("error"),
              (std::vector<wxString>{refused(card.bildVorne), refused(outside),
                                     refused("texte/../../evil.txt")}));
}

// A symbolic link in the card file folder, as a media folder or as a media
// file, is never written through: what it names stays as it was.
TEST_F(CardEntryDialogTest, LinksInTheCardFileFolderAreNeverWrittenThrough) {
    const std::string outside = folder + "-draussen";
    // This folder lies beside the test's own, so it is cleared before use and removed again at the
    // end.
    fs::remove_all(outside);
    fs::create_directories(outside);
    writeBytes(outside + "/opfer.txt", "bleibt");
    fs::create_directory_symlink(outside, file("bitmaps"));
    fs::create_directories(file("texte"));
    fs::create_symlink(outside + "/opfer.txt", file("texte/9text1.txt"));
    open();
    dialog->setCardName("9");
    setPicture(0);
    dialog->text(0)->textCtrl()->ChangeValue("neu");
    setSound(0, "gewaehlt.mp3");

    const Karte card = dialog->makeCard();
    // A medium that could not be stored leaves its field empty, so the card names no file that was
    // not written. The sound has no link in its way and is stored as usual.
    EXPECT_EQ(card.bildVorne, "");
    EXPECT_EQ(card.textVorne, "");
    EXPECT_EQ(card.soundVorne, "klaenge/9sound1.mp3") << "the rest is stored";
    EXPECT_EQ(readBytes(file("klaenge/9sound1.mp3")), mp3);
    // The listing shows that no new file arrived through the linked folder; the bytes checked next
    // show that the linked file was not changed.
    std::vector<std::string> inOutside;
    for (const auto& e : fs::directory_iterator(outside))
        inOutside.push_back(e.path().filename().string());
    EXPECT_EQ(inOutside, std::vector<std::string>{"opfer.txt"});
    EXPECT_EQ(readBytes(outside + "/opfer.txt"), "bleibt");
    // The links themselves must stay too: replacing one by a real folder or file would also alter
    // what the user set up.
    EXPECT_TRUE(fs::is_symlink(file("bitmaps")));
    EXPECT_TRUE(fs::is_symlink(file("texte/9text1.txt")));
    EXPECT_FALSE(prompter.texts_of("error").empty());
    fs::remove_all(outside);
}

TEST_F(CardEntryDialogTest, FillingShowsTheCardAndReportsWhatDoesNotLoad) {
    Karte card;
    card.name = "12";
    card.ueberschrift = "Kopf \xE4";
    card.kartePlugin = "p";
    card.karteParam = "q";
    card.schnell = true;
    card.latexHinten = true;
    // Seven questions meet a table of five lines, and feld holds only two answers; both the
    // surplus and the shortage are checked below.
    card.frage = {"f0", "f1", "f2", "f3", "f4", "f5", "f6"};
    card.feld = {"b0", "b1"};
    card.bildVorne = "bitmaps/fehlt.png";
    card.metaHinten = "metafiles/fehlt.emf";
    card.textVorne = "texte/fehlt.txt";
    open();
    // An old value in a line for which the card has no answer: filling must empty the cell, not
    // just skip it.
    dialog->table()->SetCellValue(3, 1, "alt");
    dialog->fillFromCard(card);

    EXPECT_EQ(dialog->heading()->GetValue(), u8("Kopf ä"));
    EXPECT_EQ(dialog->plugin()->GetValue(), "p");
    EXPECT_EQ(dialog->param()->GetValue(), "q");
    EXPECT_TRUE(dialog->quick()->GetValue());
    EXPECT_FALSE(dialog->text(0)->isLatex());
    EXPECT_TRUE(dialog->text(1)->isLatex());
    EXPECT_EQ(dialog->text(1)->textCtrl()->GetFont().GetFamily(), wxFONTFAMILY_ROMAN);
    EXPECT_EQ(dialog->nameField()->GetValue(), "12");
    EXPECT_EQ(dialog->table()->GetCellValue(4, 0), "f4");
    EXPECT_EQ(dialog->table()->GetCellValue(1, 1), "b1");
    EXPECT_EQ(dialog->table()->GetCellValue(3, 1), "");
    // Each message names the path as the card stores it. For the picture a second line gives the
    // reason with the full path; the metafile and the text have the first line only.
    EXPECT_EQ(prompter.texts_of("error"),
              (std::vector<wxString>{"Fehler beim Laden von bitmaps/fehlt.png\nDie Datei \"" +
                                         wxString::FromUTF8(file("bitmaps/fehlt.png")) +
                                         "\" gibt es nicht.",
                                     "Fehler beim Laden von metafiles/fehlt.emf",
                                     "Fehler beim Laden von texte/fehlt.txt"}));
    // Stored again, only the five shown lines are kept.
    EXPECT_EQ(dialog->makeCard().frage, (std::vector<std::string>{"f0", "f1", "f2", "f3", "f4"}));

    // The next card starts with no name, an empty table and a default layout, while the heading,
    // the quick box and the LaTeX choice carry over.
    dialog->clearForNextCard();
    EXPECT_EQ(dialog->nameField()->GetValue(), "");
    EXPECT_EQ(dialog->table()->GetCellValue(0, 0), "");
    EXPECT_EQ(dialog->heading()->GetValue(), u8("Kopf ä"));
    EXPECT_TRUE(dialog->quick()->GetValue());
    EXPECT_TRUE(dialog->text(1)->isLatex());
    EXPECT_EQ(dialog->frontLayout(), SeitenLayout());
}

TEST_F(CardEntryDialogTest, APictureAboveThePixelLimitIsNamedWithItsSizeAndNotDecoded) {
    fs::create_directories(file("bitmaps"));
    ASSERT_TRUE(writeLargePng(file("bitmaps/gross.png"), 20000, 20000));
    Karte card;
    card.bildHinten = "bitmaps/gross.png";
    open().fillFromCard(card);
    // The stored path comes first, then the reason with the full path. Both sides are within
    // 20000, so it is the total of 400 million pixels that exceeds the limit.
    EXPECT_EQ(
        prompter.texts_of("error"),
        std::vector<wxString>{wxString::FromUTF8(
            "Fehler beim Laden von bitmaps/gross.png\nDas Bild \"" + file("bitmaps/gross.png") +
            "\" ist zu groß: 20000 × 20000 Pixel (höchstens 25 Millionen Pixel und 20000 "
            "Pixel je Seite).")});
    EXPECT_FALSE(dialog->picture(1)->display()->hasBitmap);
}

TEST_F(CardEntryDialogTest, ValuesOfMegabytesAreShownCutAndStoredWholeUnlessChanged) {
    const std::string value(10u << 20, 'x');
    Karte card;
    card.name = value;
    card.ueberschrift = value;
    card.kartePlugin = value;
    card.karteParam = value;
    card.frage = {value, "f1"};
    card.feld = {"b0", value};
    open().fillFromCard(card);
    processEvents();
    // Shown are the first 1000 characters and an ellipsis, 1001 in all, in the text fields as well
    // as in the table cells.
    const wxString cut = wxString(wxUniChar('x'), 1000) + wxUniChar(0x2026);
    for (const wxString& shown :
         {dialog->heading()->GetValue(), dialog->plugin()->GetValue(), dialog->param()->GetValue(),
          dialog->nameField()->GetValue(), dialog->table()->GetCellValue(0, 0),
          dialog->table()->GetCellValue(1, 1)})
        EXPECT_TRUE(shown == cut) << shown.length() << " characters";

    // The controls hold only the cut text, so unchanged fields must get their ten megabytes from
    // the card that was filled in; reading the controls would shorten them.
    Karte stored = dialog->makeCard();
    // Compared with == inside EXPECT_TRUE, so that a failure does not print megabytes.
    EXPECT_TRUE(stored.name == value && stored.ueberschrift == value &&
                stored.kartePlugin == value && stored.karteParam == value);
    EXPECT_TRUE(stored.frage[0] == value && stored.feld[1] == value);
    EXPECT_EQ(stored.frage[1], "f1");
    EXPECT_EQ(stored.feld[0], "b0");

    // A changed field stores what it shows.
    dialog->heading()->ChangeValue("neu");
    // The new text begins with the cut value but is one character longer, so it counts as changed:
    // the 1002 characters shown are stored, not the old value.
    dialog->table()->SetCellValue(0, 0, cut + "y");
    stored = dialog->makeCard();
    EXPECT_EQ(stored.ueberschrift, "neu");
    EXPECT_EQ(stored.frage[0], gui::toCp1252(cut + "y"));
    // Changes are told apart cell by cell: this one was not touched and still stores its whole
    // value.
    EXPECT_TRUE(stored.feld[1] == value);
}

TEST_F(CardEntryDialogTest, LatexSidesAreRenderedOffTheWindowThreadOverThePanelsPicture) {
    open();
    dialog->setCardName("4");
    setPicture(0);
    dialog->text(0)->setLatex(true);
    dialog->text(0)->textCtrl()->ChangeValue(u8("$\\sqrt{ä}$"));
    dialog->text(1)->setLatex(true); // no text: nothing to render
    const Karte card = dialog->makeCard();
    // Both sides are marked as LaTeX, but the back has no text, so a single job results.
    ASSERT_EQ(latex.jobs.size(), 1u);
    EXPECT_EQ(latex.jobs[0].folder, folder);
    // The target is the path of the panel's own picture. The final bytes are those of the
    // rendering, so it has to be written after the picture.
    EXPECT_EQ(latex.jobs[0].target, "bitmaps/4bild1.png");
    EXPECT_EQ(latex.jobs[0].source, "$\\sqrt{\xE4}$");
    // The job runs on another thread, yet makeCard() returns only once its result is in place, as
    // the checks of the card and the file below rely on.
    EXPECT_NE(latex.threads[0], std::this_thread::get_id());
    EXPECT_EQ(card.bildVorne, "bitmaps/4bild1.png");
    EXPECT_EQ(readBytes(file("bitmaps/4bild1.png")), "RENDERING");
    EXPECT_EQ(card.textVorne, "texte/4text1.txt");
    // The LaTeX mark is kept for both sides, even where there was nothing to render.
    EXPECT_TRUE(card.latex);
    EXPECT_TRUE(card.latexHinten);
    EXPECT_EQ(card.bildHinten, "");
}

TEST_F(CardEntryDialogTest, AFailedRenderingIsReportedAndLeavesThePicture) {
    open();
    dialog->setCardName("5");
    dialog->text(1)->setLatex(true);
    dialog->text(1)->textCtrl()->ChangeValue("\\foo");
    latex.error = "Der LaTeX-Text konnte nicht gesetzt werden: ...\n! Undefined control sequence.";
    const Karte card = dialog->makeCard();
    // A failed rendering leaves no picture and no path to one, but the source text is stored, so
    // nothing typed is lost.
    EXPECT_EQ(card.bildHinten, "");
    EXPECT_FALSE(exists("bitmaps/5bild2.png"));
    EXPECT_EQ(card.textHinten, "texte/5text2.txt");
    EXPECT_EQ(readBytes(file("texte/5text2.txt")), "\\foo");
    ASSERT_EQ(prompter.texts_of("error").size(), 1u);
    const wxString message = prompter.texts_of("error")[0];
    // The message opens with the side concerned and then passes on what the renderer reported.
    EXPECT_TRUE(message.StartsWith(u8("Das LaTeX-Bild der Rückseite wurde nicht erzeugt.")));
    EXPECT_TRUE(message.Contains("! Undefined control sequence.")) << message;
}

TEST_F(CardEntryDialogTest, APreviewShowsOneSideAndKeepsItsLayout) {
    open();
    dialog->setCardName("6");
    dialog->text(0)->setLatex(true);
    dialog->text(0)->textCtrl()->ChangeValue("$x$");
    dialog->text(1)->setLatex(true);
    dialog->text(1)->textCtrl()->ChangeValue("$y$");
    // The layout the preview hands back when it closes; the dialog takes it over for the side that
    // was shown.
    preview.answer.weite = 333;
    preview.answer.zoom = 0.25;
    // Starts as true, so the check below also fails if the hook never runs.
    bool frontBoxDuringPreview = true;
    // The front's LaTeX box is off while the back is previewed, which keeps that side from being
    // typeset, and is on again afterwards.
    preview.whileShown = [&] { frontBoxDuringPreview = dialog->text(0)->isLatex(); };
    clickButton(dialog, kPreviewBack);

    ASSERT_EQ(preview.shown.size(), 1u);
    EXPECT_EQ(preview.shown[0].side, 1);
    EXPECT_EQ(preview.shown[0].folder, wxString::FromUTF8(folder));
    EXPECT_EQ(preview.shown[0].card.bildHinten, "bitmaps/6bild2.png");
    EXPECT_FALSE(frontBoxDuringPreview);
    EXPECT_TRUE(dialog->text(0)->isLatex());
    ASSERT_EQ(latex.jobs.size(), 1u); // only the back side was typeset
    EXPECT_EQ(latex.jobs[0].target, "bitmaps/6bild2.png");
    EXPECT_EQ(dialog->backLayout(), preview.answer);
    EXPECT_EQ(dialog->frontLayout(), SeitenLayout());
    // The layout from the preview also reaches the next card made, not just the accessor.
    EXPECT_EQ(dialog->makeCard().layoutHinten.weite, 333);

    preview.answer.weite = 111;
    clickButton(dialog, kPreviewFront);
    EXPECT_EQ(preview.shown.back().side, 0);
    EXPECT_EQ(dialog->frontLayout().weite, 111);
    EXPECT_TRUE(exists("texte/6text1.txt")); // a preview writes the media already
}

TEST_F(CardEntryDialogTest, OkAndNextEndTheDialogOnlyWithStorableText) {
    open();
    // Ending a modal run does not destroy the dialog, so one dialog serves all the runs in this
    // test.
    EXPECT_EQ(runModal(dialog, [this] { clickButton(dialog, wxID_OK); }), wxID_OK);
    EXPECT_EQ(runModal(dialog, [this] { clickButton(dialog, kNext); }), kNext);
    EXPECT_EQ(runModal(dialog, [this] { dialog->Close(); }), wxID_CANCEL);
    EXPECT_TRUE(prompter.calls.empty());

    // A tag of the card file format: warned, the dialog stays open.
    const struct {
        const char* what;
        std::function<void()> set;
        const char* field;
        const char* tag;
    } cases[] = {
        {"heading", [this] { dialog->heading()->ChangeValue("a <karte> b"); }, "Überschrift",
         "<karte>"},
        {"cell", [this] { dialog->table()->SetCellValue(2, 1, "</frage>"); },
         "Tabelle, Zeile 3, Spalte 2", "</frage>"},
        {"plugin", [this] { dialog->plugin()->ChangeValue("<name>"); }, "Plugin", "<name>"},
    };
    // Each case first empties the three fields, or the tag of the case before would raise the
    // warning again. The message counts lines and columns from one: cell (2, 1) is "Zeile 3,
    // Spalte 2".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialog->heading()->ChangeValue("");
        dialog->plugin()->ChangeValue("");
        dialog->table()->ClearGrid();
        c.set();
        prompter.calls.clear();
        // Stays -1 if the callback never runs, which neither 0 nor 1 could show.
        int stillOpen = -1;
        const int result = runModal(dialog, [&] {
            // The refused OK leaves the dialog modal, so the callback has to end it itself;
            // otherwise runModal would not return.
            clickButton(dialog, wxID_OK);
            stillOpen = dialog->IsModal();
            dialog->EndModal(wxID_CANCEL);
        });
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_EQ(stillOpen, 1);
        ASSERT_EQ(prompter.calls.size(), 1u);
        EXPECT_EQ(prompter.calls[0].caption, "Achtung!");
        EXPECT_TRUE(prompter.calls[0].text.Contains(u8(c.field)));
        EXPECT_TRUE(prompter.calls[0].text.Contains(c.tag));
    }
}

TEST_F(CardEntryDialogTest, CharactersWindows1252CannotHoldAreNamedBeforeStoring) {
    open();
    dialog->heading()->ChangeValue(u8("Дом"));
    dialog->text(1)->textCtrl()->ChangeValue(u8("ä Ω Д"));
    // The first question is answered with No and the second with Yes, and confirmStorable()
    // returns just that. It does not change the fields, so both calls ask.
    prompter.answers = {wxNO, wxYES};
    EXPECT_FALSE(dialog->confirmStorable());
    EXPECT_TRUE(dialog->confirmStorable());
    const auto questions = prompter.texts_of("question");
    ASSERT_EQ(questions.size(), 2u);
    // Each character is named once, in order of appearance: the heading gives Д, о and м, the back
    // text adds Ω. Its second Д is not repeated, and ä can be stored.
    EXPECT_TRUE(questions[0].Contains(u8("Д, о, м, Ω"))) << questions[0];
    dialog->setCardName("8");
    const Karte card = dialog->makeCard();
    // After a Yes each character that cannot be held is stored as a question mark, in the card as
    // in the text file.
    EXPECT_EQ(card.ueberschrift, "???");
    EXPECT_EQ(readBytes(file("texte/8text2.txt")), "\xE4 ? ?");

    // Umlauts, ß and the euro sign all exist in Windows-1252, so no third question comes up.
    dialog->heading()->ChangeValue(u8("Grüße €"));
    dialog->text(1)->clear();
    EXPECT_TRUE(dialog->confirmStorable());
    EXPECT_EQ(prompter.texts_of("question").size(), 2u);
}

} // namespace
} // namespace vokabrix::editing

namespace vokabrix::editing {
namespace {

// Tab typed as a real key: front text, back text, "&>>>"; Shift+Tab goes back.
TEST(CardEntryKeysTest, TabGoesFromTheFrontTextToTheBackTextAndOn) {
    if (!realKeysAvailable())
        GTEST_SKIP() << "real keys run through tests/support/real_keys.sh";
    ScriptedPrompter prompter;
    // Only the focus matters here, so an empty folder and null for preview and LaTeX will do;
    // nothing in this test makes a card or opens a preview.
    auto* dialog = new karteneingabe_neu2(hostFrame(wxSize(300, 200)), CardEntryRows{}, wxString(),
                                          nullptr, nullptr);
    wxWindow* frontText = dialog->text(0)->textCtrl();
    wxWindow* backText = dialog->text(1)->textCtrl();
    wxWindow* next = directChild(dialog, cardentry_ids::kNext);
    std::vector<wxWindow*> visited;
    runModal(dialog, [&] {
        // If the window cannot be activated or focused, no key is sent: visited stays empty and
        // the comparison at the end fails instead of the run waiting.
        if (activate(*dialog) && focusInside(*frontText)) {
            for (const char* key : {"Tab", "Tab", "shift+Tab", "shift+Tab"}) {
                // The focus is noted afresh before each key, because the wait ends as soon as it
                // has moved away from there.
                wxWindow* before = wxWindow::FindFocus();
                pressKeyUntil(key, [&] { return wxWindow::FindFocus() != before; });
                visited.push_back(wxWindow::FindFocus());
            }
        }
        dialog->EndModal(wxID_CANCEL);
    });
    // The way back is not the mirror of the way forward: Tab skips the back side's LaTeX box, but
    // Shift+Tab from the back text stops at it before reaching the front.
    EXPECT_EQ(visited,
              (std::vector<wxWindow*>{backText, next, backText, dialog->text(1)->latexBox()}));
    dialog->Destroy();
}

} // namespace
} // namespace vokabrix::editing
