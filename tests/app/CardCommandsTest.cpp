// "&Neue Karte(n) eingeben" and "Karten > Bearbeiten" with the real card entry
// dialog, driven through its buttons from inside its modal loop.

#include "CardEntrySupport.h"
#include "MainWindowFixture.h"
#include "RealFiles.h"

#include "app/CardEditing.h"
#include "app/CardEntryDialog.h"
#include "audio/SoundLoader.h"
#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "display/karteanschauen_neu.h"
#include "editing/CardEntryIds.h"
#include "editing/karteneingabe_neu2.h"
#include "editing/picturepaster.h"
#include "editing/textloader.h"
#include "learning/EditedCard.h"
#include "model/CardNumbers.h"
#include "model/GapCards.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace vokabrix::test {
namespace {

using namespace editing::cardentry_ids;
using editing::karteneingabe_neu2;

// The literals here are UTF-8; a plain conversion from const char* would go by the locale and
// could lose the umlauts.
wxString u8(const char* s) {
    return wxString::FromUTF8(s);
}

// Looks through wxWidgets' own list of top-level windows. A dialog that exists but is not in a
// modal loop is passed over; nullptr when there is none.
karteneingabe_neu2* shownEntryDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<karteneingabe_neu2*>(w); d && d->IsModal())
            return d;
    return nullptr;
}

// Runs action with the card entry dialog once it is shown modally (again).
// With the name it shows (the dialog stays modal until its loop has ended, so
// the next card of a series is known by its name). Polled by a timer, which
// lets the toolkit map the dialog in between; gives up after 20 s.
void whenEntryShown(std::function<void(karteneingabe_neu2&)> action, wxString name = {}) {
    // On the heap, because it outlives this call: the function only arms the timer and returns,
    // before the command that opens the dialog has been given.
    auto* timer = new wxTimer();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Captures by value, since the arguments are gone when the timer fires. What the action itself
    // refers to must live until the dialog has been answered.
    timer->Bind(wxEVT_TIMER, [=](wxTimerEvent&) {
        karteneingabe_neu2* d = shownEntryDialog();
        // Without a name the first modal entry dialog will do; with one, polling goes on while the
        // dialog before it is still up.
        const bool ready = d && (name.empty() || d->nameField()->GetValue() == name);
        if (!ready && std::chrono::steady_clock::now() < deadline)
            return;
        // Stopped before the action runs: the action may open a modal loop of its own, in which
        // the timer would fire again.
        timer->Stop();
        // The timer owns the handler that is running, so it is deleted in a later pass of the
        // event loop and not here.
        wxTheApp->CallAfter([timer] { delete timer; });
        // After the deadline the action is left out.
        if (ready)
            action(*d);
    });
    timer->Start(10);
}

class CardCommandsTest : public MainWindowFixture {
protected:
    // The base class comes first, as root_ is used right after it. The card file starts with the
    // cards 1 and 2, so the next number is 3, and the media folders exist before a test puts files
    // there.
    void SetUp() override {
        MainWindowFixture::SetUp();
        folder_ = root_ / "kartei";
        ASSERT_TRUE(writeCardFile(folder_ / "k.lrn", {"1", "2"}));
        for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
            fs::create_directories(folder_ / sub);
        // Only the address is handed over. TearDown takes it back before latex_ is destroyed with
        // the fixture.
        app::setCardLatexRenderer(&latex_);
    }
    void TearDown() override {
        app::setCardLatexRenderer(nullptr);
        MainWindowFixture::TearDown();
    }
    // Clears the modified mark after opening, so that modified() later tells what the command
    // under test did.
    void open() {
        window().openCardFile(wx(folder_ / "k.lrn"));
        window().forgetChanges();
    }
    // The second argument of SelectRow adds to the selection, which is why the old one is cleared
    // first. An empty list leaves no row selected.
    void selectRows(std::initializer_list<int> rows) {
        window().grid()->ClearSelection();
        for (int r : rows)
            window().grid()->SelectRow(r, true);
    }

    // "Bearbeiten" on the card in row: check sees the dialog, then OK stores.
    void editWithOk(int row, std::function<void(karteneingabe_neu2&)> check) {
        // The action is armed before the command, which blocks in the dialog's modal loop until OK
        // is pressed. The check may also change the fields: it runs before the click.
        selectRows({row});
        whenEntryShown([check](karteneingabe_neu2& d) {
            check(d);
            clickButton(&d, wxID_OK);
        });
        command(app::ids::kEditCard);
    }

    fs::path folder_;
    RecordingLatex latex_;
};

TEST_F(CardCommandsTest, ASeriesSharesHeadingAndFlagsAndNumbersTheCards) {
    open();
    ASSERT_EQ(window().nextCardNumber(), 3);
    wxString secondName;
    bool secondQuick = false;
    wxString secondHeading;
    whenEntryShown([&](karteneingabe_neu2& d) {
        EXPECT_EQ(d.nameField()->GetValue(), "3");
        d.heading()->ChangeValue(u8("Tiere äö"));
        d.quick()->SetValue(true);
        d.text(0)->textCtrl()->ChangeValue("Hund");
        // Armed before "next" is clicked. The first dialog is still modal at that moment, so the
        // second one is recognised by its name "4"; without the name the action would run on the
        // first dialog again.
        whenEntryShown(
            [&](karteneingabe_neu2& d2) {
                secondName = d2.nameField()->GetValue();
                secondHeading = d2.heading()->GetValue();
                secondQuick = d2.quick()->GetValue();
                // Heading and flags go over to the next card, the text does not.
                EXPECT_EQ(d2.text(0)->text(), "");
                d2.text(0)->textCtrl()->ChangeValue("Katze");
                clickButton(&d2, wxID_OK);
            },
            "4");
        clickButton(&d, kNext);
    });
    command(app::ids::kEnterCards);

    EXPECT_EQ(secondName, "4");
    EXPECT_EQ(secondHeading, u8("Tiere äö"));
    EXPECT_TRUE(secondQuick);
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "2", "3", "4"}));
    const Karte& third = window().kartei().cards()[2];
    // The card holds Windows-1252: ä is the byte E4 and ö is F6, one byte each, where the dialog's
    // text is Unicode.
    EXPECT_EQ(third.ueberschrift, "Tiere \xE4\xF6");
    EXPECT_TRUE(third.schnell);
    // Named after the card's number: card 3, text, side 1.
    EXPECT_EQ(third.textVorne, "texte/3text1.txt");
    EXPECT_EQ(readFile(folder_ / "texte/4text1.txt"), "Katze");
    EXPECT_EQ(window().kartei().cards()[3].ueberschrift, "Tiere \xE4\xF6");
    // Cards 3 and 4 are stored, so 5 is proposed next.
    EXPECT_EQ(window().nextCardNumber(), 5);
    EXPECT_EQ(window().grid()->GetNumberRows(), 4);
    EXPECT_TRUE(window().modified());
    EXPECT_EQ(shownEntryDialog(), nullptr);
}

// "Next" stores card 3 although nothing was typed into it; Cancel then drops only card 4, the one
// being entered.
TEST_F(CardCommandsTest, CancelEndsTheSeriesAndKeepsTheCardsBefore) {
    open();
    whenEntryShown([&](karteneingabe_neu2& d) {
        whenEntryShown(
            [&](karteneingabe_neu2& d2) {
                d2.text(0)->textCtrl()->ChangeValue("verworfen");
                clickButton(&d2, wxID_CANCEL);
            },
            "4");
        clickButton(&d, kNext);
    });
    command(app::ids::kEnterCards);
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "2", "3"}));
    // The number of the dropped card is free again.
    EXPECT_EQ(window().nextCardNumber(), 4);
    EXPECT_FALSE(fs::exists(folder_ / "texte/4text1.txt"));
}

// The preview works on files, so the text is on disk before the preview is shown. Cancel
// afterwards leaves that file but stores no card.
TEST_F(CardCommandsTest, PreviewThenCancelKeepsTheFilesAndAddsNoCard) {
    open();
    bool previewShown = false;
    whenEntryShown([&](karteneingabe_neu2& d) {
        d.text(0)->textCtrl()->ChangeValue("Vorschau");
        // Queued before the click, because the click on the preview button does not return while
        // the preview is modal. The call runs inside the preview's own loop and ends it; only then
        // does the action go on to Cancel.
        wxTheApp->CallAfter([&] {
            wxWindow* preview = wxWindow::FindWindowById(kPreviewDialog);
            previewShown = preview && dynamic_cast<wxDialog*>(preview)->IsModal();
            if (previewShown)
                dynamic_cast<wxDialog*>(preview)->EndModal(wxID_OK);
        });
        clickButton(&d, kPreviewFront);
        clickButton(&d, wxID_CANCEL);
    });
    command(app::ids::kEnterCards);
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(window().kartei().size(), 2u);
    EXPECT_EQ(readFile(folder_ / "texte/3text1.txt"), "Vorschau");
    // The number stays 3 even though a file with that number now lies in the folder: no card uses
    // it.
    EXPECT_EQ(window().nextCardNumber(), 3);
}

TEST_F(CardCommandsTest, WithoutACardFileItAsksForANewOne) {
    // Cancelled: no dialog, only the modified mark.
    command(app::ids::kEnterCards);
    EXPECT_TRUE(window().modified());
    EXPECT_TRUE(window().kartei().empty());
    // No file was queued for the prompter, which counts as cancelling the question. It was asked
    // once.
    EXPECT_EQ(prompter_.texts_of("file").size(), 1u);

    // The second attempt gets a name to answer with. The folder has to exist before the command
    // creates the card file in it.
    prompter_.files.push_back(wx(root_ / "neu" / "karten.lrn"));
    fs::create_directories(root_ / "neu");
    whenEntryShown([&](karteneingabe_neu2& d) {
        // A new card file is empty, so its numbers begin at 1.
        EXPECT_EQ(d.nameField()->GetValue(), "1");
        clickButton(&d, wxID_OK);
    });
    command(app::ids::kEnterCards);
    EXPECT_EQ(cardNames(), std::vector<std::string>{"1"});
    // Creating the card file also puts a default.tex beside it.
    EXPECT_TRUE(fs::exists(root_ / "neu" / "default.tex"));
    // The screen under test is 1024 pixels high: no hint.
    EXPECT_TRUE(prompter_.texts_of("message").empty());
}

// The limit itself is high enough: 699 gives the hint, 700 does not.
TEST(CardEntryScreen, TheHintIsForScreensBelow700Pixels) {
    EXPECT_TRUE(app::screenTooLowForCardEntry(699));
    EXPECT_FALSE(app::screenTooLowForCardEntry(700));
}

TEST_F(CardCommandsTest, TheEntryOptionsChooseTheRows) {
    open();
    command(app::ids::kWithPicture); // off
    command(app::ids::kWithTable);   // on
    // Each starts as the opposite of what is expected below, so the test fails when the dialog was
    // never shown and nothing was assigned.
    bool pictures = true, table = false, texts = false, sounds = false;
    whenEntryShown([&](karteneingabe_neu2& d) {
        pictures = d.picture(0)->IsShown();
        table = d.table()->IsShown();
        texts = d.text(0)->IsShown();
        sounds = d.sound(1)->IsShown();
        clickButton(&d, wxID_CANCEL);
    });
    command(app::ids::kEnterCards);
    EXPECT_FALSE(pictures);
    EXPECT_TRUE(table);
    EXPECT_TRUE(texts);
    EXPECT_TRUE(sounds);
}

TEST_F(CardCommandsTest, EditingNeedsExactlyOneSelectedRow) {
    open();
    const std::vector<Karte> before = window().kartei().cards();
    // No row and two rows: both sides of the one row that editing needs.
    for (auto rows : {std::vector<int>{}, std::vector<int>{0, 1}}) {
        window().forgetChanges();
        window().grid()->ClearSelection();
        for (int r : rows)
            window().grid()->SelectRow(r, true);
        command(app::ids::kEditCard); // no dialog would be answered: it must not open
        // The mark is set even though no dialog opened and the cards are unchanged.
        EXPECT_TRUE(window().modified());
        EXPECT_EQ(window().kartei().cards(), before);
    }
}

// Edits one card three times, ended by Cancel, "next" and OK. The answers, the gaps, the
// typed-answer flag and the number have no field that the action fills in, and must come through
// each edit unchanged.
TEST_F(CardCommandsTest, AnEditedCardKeepsItsPathsAndWhatTheDialogDoesNotShow) {
    Kartei kartei;
    Karte card =
        CardBuilder().name("7").heading("alt").answers({{1000 * kSecond, true}}).checkInput();
    card.textVorne = "texte/7text1.txt";
    card.luecken = {Luecke{1, 3, true}};
    kartei.addCard(CardBuilder().name("1"));
    kartei.addCard(card);
    ASSERT_TRUE(kartei.save((folder_ / "k.lrn").string(), SaveOptions{false}));
    ASSERT_TRUE(writeFileAtomically((folder_ / "texte/7text1.txt").string(), "alt\r\n", {false}));
    open();
    // A copy, not a reference: the edits below replace the card in the card file, and the
    // comparisons need its state before them.
    const Karte stored = *window().kartei().cardAt(1);

    // The order matters, as each round finds what the one before left. Cancel leaves "alt", so the
    // "next" round still loads the old text and writes the new one, which the OK round then loads.
    for (int endWith : {int(wxID_CANCEL), kNext, int(wxID_OK)}) {
        SCOPED_TRACE(endWith);
        selectRows({1});
        wxString shownText;
        whenEntryShown([&](karteneingabe_neu2& d) {
            shownText = d.text(0)->text();
            d.text(0)->textCtrl()->ChangeValue(u8("neu ä"));
            d.heading()->ChangeValue(endWith == kNext ? "weiter" : "ok");
            clickButton(&d, endWith);
        });
        command(app::ids::kEditCard);
        // The file's CR LF arrives in the text field as a single LF.
        EXPECT_EQ(shownText, endWith == kNext     ? "alt\n"
                             : endWith == wxID_OK ? u8("neu ä")
                                                  : "alt\n");
        const Karte& now = *window().kartei().cardAt(1);
        if (endWith == wxID_CANCEL) {
            EXPECT_EQ(now, stored);
            EXPECT_EQ(readFile(folder_ / "texte/7text1.txt"), "alt\r\n");
            continue;
        }
        EXPECT_EQ(now.ueberschrift, endWith == kNext ? "weiter" : "ok");
        EXPECT_EQ(now.textVorne, "texte/7text1.txt");
        // Written back in Windows-1252, ä as the byte E4, and without the line break the old text
        // ended in.
        EXPECT_EQ(readFile(folder_ / "texte/7text1.txt"), "neu \xE4");
        // Compared with the card as opened, so a loss in the "next" round would show here too.
        EXPECT_EQ(now.abfrage, stored.abfrage);
        EXPECT_EQ(now.luecken, stored.luecken);
        EXPECT_TRUE(now.PruefeEingabe);
        EXPECT_EQ(now.nummer, stored.nummer);
        EXPECT_EQ(window().grid()->GetCellValue(1, 0).empty(), false);
    }
}

// Whether every name below folder is UTF-8.
bool allNamesAreUtf8(const fs::path& folder) {
    // Checks the last part of each path only. That covers the parts above it as well, since the
    // iterator also yields every folder on the way; the name of the starting folder itself is not
    // checked.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!isValidUtf8(entry.path().filename().string()))
            return false;
    return true;
}

// "Dazuladen" stores the merged folder's name in Windows-1252 while the folder
// on disk carries it in UTF-8: editing such a card finds every medium, keeps
// its paths and writes below the folder's real name.
TEST_F(CardCommandsTest, MergedCardsBelowAFolderWithAnUmlautKeepAndShowTheirMediaWhenEdited) {
    const fs::path source = root_ / "quelle";
    const std::string png = readFile(RealFiles::get().png);
    const std::string mp3 = mp3Bytes();
    Karte seven = CardBuilder().name("7").heading("Sieben");
    seven.bildVorne = "bitmaps/7bild1.png";
    seven.textVorne = "texte/7text1.txt";
    seven.soundVorne = "klaenge/7sound1.mp3";
    seven.metaHinten = "metafiles/7meta2.emf";
    // The backslash has to be understood when the sound is looked up; the edited card names the
    // same file with a slash.
    seven.soundHinten = "klaenge\\7sound2.mp3"; // written on the old platform
    Karte eight = CardBuilder().name("8").heading("Acht");
    eight.latex = true;
    eight.textVorne = "texte/8text1.txt";
    eight.bildVorne = "bitmaps/8bild1.png"; // its rendering
    eight.textHinten = "texte/8text2.txt";
    const fs::path otherFile =
        writeCardFolder(source, u8("Übungen.lrn").utf8_string(), {seven, eight},
                        {
                            {"bitmaps/7bild1.png", png},
                            {"bitmaps/8bild1.png", png},
                            {"metafiles/7meta2.emf", readFile(RealFiles::get().emfHalves)},
                            {"texte/7text1.txt", "Hallo W\xE4lt"},
                            {"texte/8text1.txt", "$x^2$"},
                            {"texte/8text2.txt", "Quadrat"},
                            {"klaenge/7sound1.mp3", mp3},
                            {"klaenge/7sound2.mp3", mp3},
                        });
    ASSERT_FALSE(otherFile.empty());
    latex_.picture = png;
    open();
    prompter_.files = {wx(otherFile)};
    // The file opened by the test has two cards, so the merged ones land at positions 2 and 3.
    command(app::ids::kMerge);
    // Ü in Windows-1252. The literal is split because the b of "bungen" is a hex digit and would
    // otherwise be read as part of the escape.
    const std::string prefix = "\xDC"
                               "bungen/";
    ASSERT_EQ(window().kartei().cardAt(2)->bildVorne, prefix + "bitmaps/7bild1.png");
    // The same folder as it is on disk, in UTF-8. The card's path and the real path therefore
    // differ in their bytes, and the checks below use each in its place.
    const fs::path merged = folder_ / u8("Übungen").utf8_string();
    const auto file = [&](const std::string& relative) { return wx(merged / relative); };

    // The second round edits the card as the first one stored it: a path damaged by saving would
    // make its media missing now.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        editWithOk(2, [&](karteneingabe_neu2& d) {
            EXPECT_TRUE(d.picture(0)->display()->hasBitmap);
            EXPECT_EQ(d.text(0)->text(), u8("Hallo Wält"));
            EXPECT_EQ(d.sound(0)->soundPath(), file("klaenge/7sound1.mp3"));
            EXPECT_EQ(d.sound(1)->soundPath(), file("klaenge/7sound2.mp3"));
            // The back's metafile, stored as its picture by the first edit.
            EXPECT_TRUE(round == 0 ? d.picture(1)->display()->hasMetafile
                                   : d.picture(1)->display()->hasBitmap);
        });
        const Karte& s = *window().kartei().cardAt(2);
        // Files that already belong to the card stay in the merged folder; they are neither copied
        // nor renamed.
        EXPECT_EQ(s.bildVorne, prefix + "bitmaps/7bild1.png");
        EXPECT_EQ(s.textVorne, prefix + "texte/7text1.txt");
        EXPECT_EQ(s.soundVorne, prefix + "klaenge/7sound1.mp3");
        EXPECT_EQ(s.soundHinten, prefix + "klaenge/7sound2.mp3");
        // The metafile was turned into a picture on saving, so the path moves from one field to
        // the other: metaHinten is empty and bildHinten names the new PNG.
        EXPECT_EQ(s.metaHinten, "");
        // The new picture lies in the card file's own bitmaps folder, not in the merged one. The
        // card's name now begins with the folder's, so "Übungen" and 7 give Übungen7bild2.png.
        // Split after the escape for the same reason as the prefix.
        EXPECT_EQ(s.bildHinten, "bitmaps/\xDC"
                                "bungen7bild2.png"); // named after the card
        EXPECT_TRUE(fs::is_regular_file(folder_ / u8("bitmaps/Übungen7bild2.png").utf8_string()));
        EXPECT_EQ(readFile(merged / "texte/7text1.txt"), "Hallo W\xE4lt");
        EXPECT_EQ(readFile(merged / "klaenge/7sound1.mp3"), mp3);
        EXPECT_EQ(readFile(merged / "klaenge/7sound2.mp3"), mp3);
        // The card no longer names the metafile, but the file is still there unchanged.
        EXPECT_EQ(readFile(merged / "metafiles/7meta2.emf"), readFile(RealFiles::get().emfHalves));

        // Card 8 is a LaTeX card: its front text is the source and its front picture the
        // rendering, so storing it renders again.
        editWithOk(3, [&](karteneingabe_neu2& d) {
            EXPECT_TRUE(d.text(0)->isLatex());
            EXPECT_EQ(d.text(0)->text(), "$x^2$");
            EXPECT_EQ(d.text(1)->text(), "Quadrat");
            EXPECT_TRUE(d.picture(0)->display()->hasBitmap);
        });
        const Karte& e = *window().kartei().cardAt(3);
        EXPECT_EQ(e.textVorne, prefix + "texte/8text1.txt");
        EXPECT_EQ(e.bildVorne, prefix + "bitmaps/8bild1.png");
        EXPECT_EQ(e.textHinten, prefix + "texte/8text2.txt");
        ASSERT_FALSE(latex_.jobs.empty());
        // The renderer gets the target relative to the card file's folder and in UTF-8, while the
        // card keeps its Windows-1252 path to the same file.
        EXPECT_EQ(latex_.jobs.back().target, u8("Übungen/bitmaps/8bild1.png").utf8_string());
        EXPECT_EQ(readFile(merged / "bitmaps/8bild1.png"), png);
    }
    EXPECT_TRUE(allNamesAreUtf8(folder_)) << "no folder with a Windows-1252 name";
    EXPECT_EQ(prompter_.texts_of("error"), std::vector<wxString>{});

    // The card views of the window show the media, with no placeholder.
    window().grid()->SetGridCursor(2, 0);
    // Waited for, because the heading need not have changed yet when SetGridCursor returns.
    ASSERT_TRUE(waitFor([&] { return window().frontView()->heading()->GetLabel() == "Sieben"; }));
    EXPECT_EQ(window().frontView()->textView()->GetValue(), u8("Hallo Wält"));
    EXPECT_TRUE(window().frontView()->soundPlayer()->IsEnabled());
    // The back's sound, once stored with a backslash, is found too.
    EXPECT_FALSE(window().backView()->missingSound()->IsShown());
    EXPECT_EQ(prompter_.texts_of("error"), std::vector<wxString>{});
}

// One colour all over, as a PNG file or a picture on a panel.
wxImage plainImage(unsigned char red, unsigned char blue) {
    // The tests tell pictures apart by their red value: 255 for the old one, 0 for the new blue
    // one.
    wxImage image(8, 8);
    image.SetRGB(wxRect(0, 0, 8, 8), red, 0, blue);
    return image;
}

// Reads one pixel in the middle, which stands for the whole picture as it has one colour. A file
// that does not load gives 0 too.
unsigned char redOf(const fs::path& png) {
    wxImage image;
    return image.LoadFile(wx(png), wxBITMAP_TYPE_PNG) ? image.GetRed(4, 4) : 0;
}

// A reversed twin has its card's name and shows that card's files on its
// other side. A medium added to the twin is named after the card, but those
// files belong to the other card: they stay, and the new medium goes to the
// names of the next free number.
TEST_F(CardCommandsTest, MediaAnotherCardNamesAreNotWrittenOverByAnEditedCard) {
    Kartei kartei;
    Karte three = CardBuilder().name("3");
    three.bildVorne = "bitmaps/3bild1.png";
    // With a backslash, so the comparison with the name about to be written has to treat both
    // separators alike.
    three.textVorne = "texte\\3text1.txt"; // written on the old platform
    kartei.addCard(three);
    // The twin comes at position 1, with the same name 3. Its back names the files of card 3's
    // front, and its front is still without media.
    kartei.addReversed();
    ASSERT_TRUE(kartei.save((folder_ / "k.lrn").string(), SaveOptions{false}));
    ASSERT_TRUE(plainImage(255, 0).SaveFile(wx(folder_ / "bitmaps/3bild1.png"), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(writeFileAtomically((folder_ / "texte/3text1.txt").string(), "Drei", {false}));
    open();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Each round looks at its own messages only.
        prompter_.calls.clear();
        editWithOk(1, [&](karteneingabe_neu2& d) {
            // Side 1 is the back: the twin shows the text of the other card's front there. The new
            // picture and text go to side 0, whose usual names, 3bild1.png and 3text1.txt, are
            // taken.
            EXPECT_EQ(d.text(1)->text(), "Drei");
            d.picture(0)->display()->setBitmap(wxBitmap(plainImage(0, 255)));
            d.text(0)->textCtrl()->ChangeValue("Neu");
        });
        const Karte& twin = *window().kartei().cardAt(1);
        EXPECT_EQ(twin.name, "3");
        EXPECT_EQ(twin.bildVorne, "bitmaps/4bild1.png");
        EXPECT_EQ(twin.textVorne, "texte/4text1.txt");
        EXPECT_EQ(twin.bildHinten, "bitmaps/3bild1.png") << "its own path, kept";
        // Still red, so the other card's picture was not written over; the new one is under number
        // 4.
        EXPECT_EQ(redOf(folder_ / "bitmaps/3bild1.png"), 255);
        EXPECT_EQ(redOf(folder_ / "bitmaps/4bild1.png"), 0);
        EXPECT_EQ(readFile(folder_ / "texte/3text1.txt"), "Drei");
        EXPECT_EQ(readFile(folder_ / "texte/4text1.txt"), "Neu");
        // Told once, the first time; the second edit writes the twin's own files.
        EXPECT_EQ(prompter_.texts_of("message"),
                  round == 1 ? std::vector<wxString>{}
                             : std::vector<wxString>{u8(
                                   "Andere Karten der Kartei verwenden schon diese Dateien. Sie "
                                   "werden nicht überschrieben; diese Karte speichert ihre Medien "
                                   "stattdessen so:\n„bitmaps/3bild1.png“ → „bitmaps/4bild1.png“"
                                   "\n„texte/3text1.txt“ → „texte/4text1.txt“")});
    }
    // No card is called 4, yet the number is passed over because the twin's files carry it.
    // Starting at 3, both 3 and 4 are taken, which leaves 5.
    EXPECT_EQ(nextFreeCardNumber(window().kartei(), 3), 5) << "4 names files now";
}

TEST_F(CardCommandsTest, TheEditEntryPointReturnsNothingWhenCancelled) {
    open();
    // This card is not in the card file: the function works on the card it is given and hands the
    // result back.
    Karte card = CardBuilder().name("9").answers({{5 * kSecond, false}});
    whenEntryShown([](karteneingabe_neu2& d) { clickButton(&d, wxID_CANCEL); });
    // Cancel is told apart from an edit without changes by the empty result.
    EXPECT_FALSE(app::editCardInDialog(&window(), window().kartei(), card));
    whenEntryShown([](karteneingabe_neu2& d) {
        d.plugin()->ChangeValue("neu");
        clickButton(&d, wxID_OK);
    });
    const auto edited = app::editCardInDialog(&window(), window().kartei(), card);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->kartePlugin, "neu");
    // The answers given so far come back with the edited card.
    EXPECT_EQ(edited->abfrage, card.abfrage);
    EXPECT_EQ(edited->name, "9");
}

// A cloze card made by the program shows its one text file on both sides.
// Editing it writes the file once, from the side that was changed.
TEST_F(CardCommandsTest, AClozeTextIsWrittenFromTheSideThatChanged) {
    struct Case {
        const char* name;
        const char* front; // typed into the side; nullptr: left as loaded
        const char* back;
        int answer;        // to the question when both changed differently
        const char* saved; // the text file afterwards
        bool asked;
    };
    // One row for each way the two sides can differ from the loaded text. Only two different
    // changes raise a question: wxYES keeps the front, wxNO the back.
    const std::vector<Case> cases = {
        {"front changed", "Der Hund bellt.", nullptr, 0, "Der Hund bellt.", false},
        {"back changed", nullptr, "Die Katze miaut.", 0, "Die Katze miaut.", false},
        {"both alike", "Beide gleich.", "Beide gleich.", 0, "Beide gleich.", false},
        {"both differently, front kept", "Vorne.", "Hinten.", wxYES, "Vorne.", true},
        {"both differently, back kept", "Vorne.", "Hinten.", wxNO, "Hinten.", true},
        {"nothing changed", nullptr, nullptr, 0, "Der Mond scheint.", false},
    };
    for (const Case& c : cases) {
        // A fresh card file and text file for every case, so no case sees the text saved by the
        // one before.
        SCOPED_TRACE(c.name);
        Kartei kartei;
        std::int32_t next = 5;
        for (const Karte& card :
             clozeCards("texte/5text1.txt", "Satz", {Luecke{4, 8, false}}, next))
            kartei.addCard(card);
        ASSERT_TRUE(kartei.save((folder_ / "k.lrn").string(), SaveOptions{false}));
        ASSERT_TRUE(writeCardText(folder_.string(), "texte/5text1.txt", "Der Mond scheint."));
        open();
        selectRows({0});
        prompter_.calls.clear();
        // Cases without a question queue a 0 that should not be used; the count of questions below
        // checks that none was asked.
        prompter_.answers = {c.answer};
        whenEntryShown([&](karteneingabe_neu2& d) {
            EXPECT_EQ(d.text(0)->text(), "Der Mond scheint.");
            EXPECT_EQ(d.text(1)->text(), "Der Mond scheint.");
            // nullptr leaves the side as it was loaded, which differs from typing the same text or
            // an empty one.
            if (c.front)
                d.text(0)->textCtrl()->ChangeValue(c.front);
            if (c.back)
                d.text(1)->textCtrl()->ChangeValue(c.back);
            clickButton(&d, wxID_OK);
        });
        command(app::ids::kEditCard);
        EXPECT_EQ(readFile(folder_ / "texte/5text1.txt"), c.saved);
        EXPECT_EQ(prompter_.texts_of("question").size(), c.asked ? 1u : 0u);
        const Karte& edited = window().kartei().cards()[0];
        // Both sides still name the one file; the edit did not split it in two.
        EXPECT_EQ(edited.textVorne, "texte/5text1.txt");
        EXPECT_EQ(edited.textHinten, "texte/5text1.txt");
    }
}

// "Unicode" text files of other editors load; a file with NUL bytes in any
// other encoding is refused with a message, and the card keeps its text.
TEST_F(CardCommandsTest, TextFilesInUtf16LoadAndOthersWithNulBytesAreLeftAlone) {
    // The bytes FF FE mark little endian. The length is given because the text contains NUL bytes,
    // at the first of which a plain literal would end: six characters of two bytes make 12.
    const std::string utf16le =
        std::string("\xFF\xFE") + std::string("S\0t\0r\0\xE4\0\xDF\0e\0", 12);
    // FE FF marks big endian: the same six characters with the high byte first.
    const std::string utf16be =
        std::string("\xFE\xFF") + std::string("\0S\0t\0r\0\xE4\0\xDF\0e", 12);
    // 5 letters, the NUL and 4 letters make 10 bytes. Without a mark at the start this is not
    // taken for UTF-16.
    const std::string nul = std::string("Hallo\0Welt", 10);
    struct Case {
        const char* name;
        std::string bytes;
        wxString shown;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"UTF-16 little endian", utf16le, u8("Sträße"), false},
        {"UTF-16 big endian", utf16be, u8("Sträße"), false},
        {"NUL in Windows-1252", nul, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kartei kartei;
        kartei.addCard(CardBuilder().name("1").front("", "texte/1text1.txt"));
        ASSERT_TRUE(kartei.save((folder_ / "k.lrn").string(), SaveOptions{false}));
        ASSERT_TRUE(writeFileAtomically((folder_ / "texte/1text1.txt").string(), c.bytes, {false}));
        open();
        selectRows({0});
        prompter_.calls.clear();
        wxString shown, afterChoosing;
        whenEntryShown([&](karteneingabe_neu2& d) {
            // The first way to load: the card names the file, and the dialog reads it on opening.
            shown = d.text(0)->text();
            // Chosen with "..." into a side with a text: the text stays.
            d.text(1)->textCtrl()->ChangeValue(u8("Rückseite"));
            // The second way: the same file chosen by hand for the back, which already has a text.
            // A readable file replaces that text, a refused one must not.
            prompter_.files = {wx(folder_ / "texte/1text1.txt")};
            d.text(1)->chooseFile();
            afterChoosing = d.text(1)->text();
            // The back is emptied again before OK, so that the checks on the stored card concern
            // the front alone.
            d.text(1)->textCtrl()->ChangeValue("");
            clickButton(&d, wxID_OK);
        });
        command(app::ids::kEditCard);
        EXPECT_EQ(shown, c.refused ? wxString() : c.shown);
        EXPECT_EQ(afterChoosing, c.refused ? u8("Rückseite") : c.shown);
        const Karte& edited = window().kartei().cards()[0];
        EXPECT_EQ(edited.textVorne, "texte/1text1.txt");
        if (c.refused) {
            // The front's field was empty when OK was pressed, but that emptiness came from the
            // refusal: the file is not overwritten with it, and the card keeps its path.
            EXPECT_EQ(readFile(folder_ / "texte/1text1.txt"), c.bytes) << "left as it was";
            const auto errors = prompter_.texts_of("error");
            // One message from opening the card and one from choosing the file.
            ASSERT_EQ(errors.size(), 2u);
            for (const wxString& e : errors)
                EXPECT_TRUE(e.Contains(u8("enthält Nullbytes"))) << e;
        } else {
            EXPECT_TRUE(prompter_.texts_of("error").empty());
        }
    }
}

} // namespace
} // namespace vokabrix::test
