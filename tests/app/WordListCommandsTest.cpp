// "Wortliste importieren" and "Wortliste exportieren" in the real window: the
// menu, the dialog driven through its handlers, the progress that can stop, and
// what reaches the card file and the disk.

#include "GapCardFixture.h"

#include "app/WordListCommands.h"
#include "app/WordListImportDialog.h"
#include "gui/CancellableWork.h"
#include "model/RecoveryCopy.h"
#include "support/ModalDriver.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace vokabrix::test {
namespace {

using app::WordListImportDialog;
using app::WordListStep;
constexpr int kImport = app::ids::kImportWordList;
constexpr int kExport = app::ids::kExportWordList;

// Sets a control as the learner does and sends its event.
void choose(wxChoice* choice, int index) {
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    // ProcessEvent runs the handler before it returns, so the caller can check the grid on its
    // next line without serving events first.
    choice->GetEventHandler()->ProcessEvent(event);
}

// As with the choice, SetValue alone sends nothing. The event's int holds the new state, because
// wxCommandEvent::IsChecked reads it from there.
void tick(wxCheckBox* box, bool on) {
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(on);
    box->GetEventHandler()->ProcessEvent(event);
}

// The order of a directory_iterator is unspecified, so the names are sorted; two snapshots of an
// unchanged folder then compare equal. The folder must exist, or the iterator throws.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the two commands as the menu does. Paths and answers for the prompts are queued in
// prompter_ beforehand, the import dialog is answered by a ModalDriver from inside its modal loop,
// and the step hook lets a test look into or hold up the work at a named step.
class WordListCommandsTest : public GapCardFixture {
protected:
    // The hooks set here capture local variables of a test by reference. One that stayed set would
    // write to variables that are gone when the next test imports or exports.
    void TearDown() override {
        app::setWordListStepHook(nullptr);
        GapCardFixture::TearDown();
    }
    // The learner clicks "Abbrechen" while the step runs: the worker waits at
    // the step's start until the click has happened, which clicked then says.
    void stopAt(WordListStep stop, std::atomic<bool>& clicked) {
        // stop is copied, but clicked is held by reference: the caller's variable must live until
        // the hook is replaced.
        app::setWordListStepHook([stop, &clicked](WordListStep step) {
            if (step != stop)
                return;
            // The hook runs on the worker, while windows may be touched only from the window's
            // thread, so the click is queued there.
            wxTheApp->CallAfter([&clicked] {
                for (wxWindow* w : wxTopLevelWindows)
                    if (auto* progress = dynamic_cast<gui::ProgressWindow*>(w);
                        progress && progress->IsShown())
                        pressButton(*progress, wxID_CANCEL);
                // Set after the button was pressed, so the worker goes on only when the stop has
                // already been asked for. It is also set if no progress window was shown; the
                // checks on cards and files tell whether the stop took effect.
                clicked = true;
            });
            // At most about 10 seconds (1000 times 10 ms). If the click never comes, the worker
            // goes on and the test fails on clicked instead of hanging.
            for (int i = 0; i < 1000 && !clicked; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    }

    // A list of 25 rows as a spreadsheet saves it: semicolons, Windows-1252,
    // column names in the first row.
    fs::path writeList(const std::string& bytes = {}) {
        // An empty argument means the default list. Each call writes the same liste.csv, so a
        // later list replaces an earlier one.
        std::string list = bytes;
        if (list.empty()) {
            // The literal is split after \xdf because a hex escape takes in every hex digit that
            // follows, and the "e" of the word would become part of it.
            list = "Deutsch;Englisch;Notiz\r\nStra\xdf"
                   "e;street;\r\n";
            // 23 rows, which with the column names and the street make 25. Counted from 0, row i
            // of the list is "Wort i", which the preview checks rely on.
            for (int i = 2; i <= 24; ++i)
                list += "Wort " + std::to_string(i) + ";word " + std::to_string(i) + ";x\r\n";
        }
        const fs::path path = root_ / "liste.csv";
        // Binary mode keeps the \r\n as written. The unnamed stream is closed at the end of the
        // statement, so the file is complete before the command reads it.
        std::ofstream(path, std::ios::binary) << list;
        return path;
    }

    // Runs "Wortliste importieren" with the dialog answered by steps.
    void runImport(const fs::path& list, std::vector<ModalDriver::Step> steps) {
        // Everything must be queued before command: it returns only after the dialogs are closed,
        // so nothing could be answered afterwards.
        prompter_.files.push_back(wx(list));
        ModalDriver driver;
        for (auto& step : steps)
            driver.then(std::move(step));
        command(kImport);
        // Checked here so that every import in these tests also fails when the dialogs shown do
        // not match the steps given.
        EXPECT_TRUE(driver.finished());
        EXPECT_EQ(driver.unexpected, 0);
    }

    // The dialog must be the import dialog. EXPECT is used because ASSERT can only return from a
    // function without a result.
    static WordListImportDialog& importDialog(wxDialog& dialog) {
        auto* d = dynamic_cast<WordListImportDialog*>(&dialog);
        EXPECT_NE(d, nullptr);
        return *d;
    }
    // set is copied into the step, which runs later inside the modal loop. Without it the dialog
    // is accepted with what it found or preset by itself.
    static ModalDriver::Step okWith(std::function<void(WordListImportDialog&)> set = {}) {
        return [set](wxDialog& dialog) {
            if (set)
                set(importDialog(dialog));
            pressButton(dialog, wxID_OK);
        };
    }

    std::vector<wxString> fileMenuLabels() {
        std::vector<wxString> labels;
        // The first menu in the bar is taken. GetItemLabelText leaves out mnemonics and shortcuts,
        // so the labels compare as plain text.
        wxMenu* file = window().GetMenuBar()->GetMenu(0);
        for (wxMenuItem* item : file->GetMenuItems())
            labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
        return labels;
    }
};

TEST_F(WordListCommandsTest, BothItemsStandInAGroupAboveEnde) {
    const auto labels = fileMenuLabels();
    const auto latex = std::find(labels.begin(), labels.end(), "Als Latex speichern");
    ASSERT_NE(latex, labels.end());
    // The separators count as entries too, so seven labels reach from the LaTeX item to "Ende"; at
    // least six must follow it.
    const std::vector<wxString> group(latex, latex + 7);
    EXPECT_EQ(group, (std::vector<wxString>{"Als Latex speichern", "-",
                                            wxString::FromUTF8("Wortliste importieren…"),
                                            wxString::FromUTF8("Wortliste exportieren…"),
                                            wxString::FromUTF8("Kartei prüfen…"), "-", "Ende"}));
    // Import starts even without a card file ("Neu" first); export needs cards.
    EXPECT_TRUE(enabled(kImport));
    EXPECT_FALSE(enabled(kExport));
    openCardFile(1);
    EXPECT_FALSE(enabled(kExport));
    // An open card file alone is not enough for the export. The first card turns it on, with no
    // call to the window in between.
    window().kartei().addCard(CardBuilder().name("1"));
    EXPECT_TRUE(enabled(kExport));
}

TEST_F(WordListCommandsTest, ThePreviewFollowsTheOptions) {
    openCardFile(1);
    const fs::path list = writeList();
    // Taken before the import, so that the comparison at the end shows a text file that the
    // preview or the cancelled dialog left behind.
    const auto before = filesIn(folder_ / "texte");
    runImport(list, {[&](wxDialog& d) {
                  WordListImportDialog& dialog = importDialog(d);
                  wxGrid* grid = dialog.preview();
                  EXPECT_EQ(dialog.encodingChoice()->GetStringSelection(), "Windows-1252");
                  EXPECT_EQ(dialog.detectedText()->GetLabel(), "erkannt: Windows-1252");
                  EXPECT_EQ(dialog.separatorChoice()->GetStringSelection(), "Semikolon (;)");
                  // The preview stops at 20 of the 25 rows. The column names still count as a row
                  // here, so the last one shown is row 19 of the list.
                  EXPECT_EQ(grid->GetNumberRows(), 20);
                  EXPECT_EQ(grid->GetNumberCols(), 3);
                  EXPECT_EQ(grid->GetCellValue(0, 0), "Deutsch");
                  EXPECT_EQ(grid->GetCellValue(19, 1), "word 19");
                  EXPECT_EQ(grid->GetColLabelValue(0), "Spalte 1 (Vorderseite)");
                  EXPECT_EQ(grid->GetColLabelValue(2), "Spalte 3 (weggelassen)");

                  // With the first row taken as column names, the rows move up by one: the last
                  // one shown is now "word 20", and the names appear in the column labels.
                  tick(dialog.headerBox(), true);
                  EXPECT_EQ(grid->GetCellValue(0, 0), wxString::FromUTF8("Straße"));
                  EXPECT_EQ(grid->GetCellValue(19, 1), "word 20");
                  EXPECT_EQ(grid->GetRowLabelValue(0), "2"); // the line in the list
                  EXPECT_EQ(grid->GetColLabelValue(1),
                            wxString::FromUTF8("Spalte 2: Englisch (Rückseite)"));

                  choose(dialog.encodingChoice(), 0); // UTF-8: the ß is no UTF-8
                  EXPECT_EQ(grid->GetCellValue(0, 0), wxString::FromUTF8("Stra\uFFFDe"));
                  // Back to an encoding that reads the byte as ß, which the check after the change
                  // of separator needs.
                  choose(dialog.encodingChoice(), 3);

                  // The third column becomes the back, so the second is neither front nor back.
                  // The choice for further columns then decides about it, and its label changes
                  // from back to further front.
                  choose(dialog.backChoice(), 2);
                  choose(dialog.extraChoice(), 1);
                  EXPECT_EQ(grid->GetColLabelValue(1), "Spalte 2: Englisch (weitere Vorderseite)");
                  EXPECT_EQ(grid->GetColLabelValue(2),
                            wxString::FromUTF8("Spalte 3: Notiz (Rückseite)"));
                  const wordlist::ImportOptions o = dialog.options();
                  EXPECT_EQ(o.backColumn, 2u);
                  EXPECT_EQ(o.extraColumns, wordlist::ExtraColumns::Front);
                  EXPECT_TRUE(o.header);

                  // The list has no comma, so each row is a single field. The chosen back column
                  // no longer exists, and the choice falls back to "(keine)".
                  choose(dialog.separatorChoice(), 2); // comma: one column
                  EXPECT_EQ(grid->GetNumberCols(), 1);
                  EXPECT_EQ(grid->GetCellValue(0, 0), wxString::FromUTF8("Straße;street;"));
                  EXPECT_EQ(dialog.backChoice()->GetStringSelection(), "(keine)");
                  pressButton(d, wxID_CANCEL);
              }});
    // Cancelled: no card, no file, no change.
    EXPECT_TRUE(window().kartei().empty());
    EXPECT_EQ(filesIn(folder_ / "texte"), before);
    EXPECT_FALSE(window().modified());
}

TEST_F(WordListCommandsTest, ImportAddsCardsMarksTheChangeAndTellsWhatItDid) {
    openCardFile(5);
    const fs::path list = writeList("Haus;house\nHaus;home\n\"offen;x\nBaum;tree\n");
    runImport(list,
              {okWith([](WordListImportDialog& dialog) { dialog.typedBox()->SetValue(true); })});
    // A reference to the card file's own list, so it also shows the cards of the second import
    // below.
    const auto& cards = window().kartei().cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].name, "5");
    EXPECT_EQ(cards[1].name, "6");
    EXPECT_TRUE(cards[0].PruefeEingabe);
    EXPECT_EQ(readFile(folder_ / "texte/6text2.txt"), "tree");
    EXPECT_EQ(window().nextCardNumber(), 7);
    EXPECT_EQ(gridColumn(0), (std::vector<wxString>{"5", "6"}));
    EXPECT_TRUE(window().modified());
    // The copy need not be on the disk when the command returns; without the wait the next check
    // could come too early.
    window().waitForRecoveryCopy();
    EXPECT_TRUE(fs::exists(RecoveryCopy::pathFor((folder_ / "k.lrn").string())));
    EXPECT_EQ(prompter_.texts_of("message").back(),
              wxString::FromUTF8("Angelegte Karten: 2\nÜbersprungen (gleiche Vorderseite): 1\n"
                                 "Nicht lesbare Zeilen: 1\n"
                                 "Zeile 3: ein Anführungszeichen wird nicht geschlossen"));

    // As a table, duplicates added anyway.
    runImport(list, {okWith([](WordListImportDialog& dialog) {
                  dialog.kindBox()->SetSelection(1);
                  dialog.duplicatesBox()->SetSelection(1);
              })});
    // Two cards from before and three new ones: both "Haus" rows and "Baum". The unreadable line
    // is left out again. As a table, the words are in frage and feld, and the front text stays
    // empty.
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_EQ(cards[2].frage[0], "Haus");
    EXPECT_EQ(cards[3].feld[0], "home");
    EXPECT_TRUE(cards[4].textVorne.empty());
}

TEST_F(WordListCommandsTest, WithoutACardFileNeuComesFirst) {
    const fs::path list = writeList("Haus\thouse\n");
    // The paths are used in the order they were queued. The one for "Neu" goes in before runImport
    // adds the list, because that question comes first.
    prompter_.files.push_back(wx(root_ / "neu" / "v.lrn"));
    fs::create_directories(root_ / "neu");
    runImport(list, {okWith()});
    EXPECT_EQ(window().currentPath(), wx(root_ / "neu" / "v.lrn"));
    ASSERT_EQ(window().kartei().size(), 1u);
    EXPECT_EQ(readFile(root_ / "neu/texte/1text1.txt"), "Haus");
}

TEST_F(WordListCommandsTest, CharactersTheCardFileCannotHoldAreNamedFirst) {
    openCardFile(1);
    const fs::path list = writeList("Да\tja\n");
    // No brings the dialog back, yes imports all the same. Two answers therefore need two dialog
    // steps.
    prompter_.answers = {wxNO, wxYES};
    int shown = 0;
    runImport(list, {okWith([&](WordListImportDialog&) { ++shown; }),
                     okWith([&](WordListImportDialog& dialog) {
                         ++shown;
                         // The dialog comes back as it was left.
                         EXPECT_EQ(dialog.separatorChoice()->GetSelection(), 0);
                     })});
    EXPECT_EQ(shown, 2);
    const auto questions = prompter_.texts_of("question");
    ASSERT_EQ(questions.size(), 2u);
    // The question names the characters one by one with a space between them, so "Да" is found as
    // "Д а".
    EXPECT_NE(questions[0].Find(wxString::FromUTF8("Д а")), wxNOT_FOUND) << questions[0];
    ASSERT_EQ(window().kartei().size(), 1u);
    // Each character that cannot be held becomes one question mark, so two letters give two.
    EXPECT_EQ(readFile(folder_ / "texte/1text1.txt"), "??");
}

// Reading the file and looking through all of it for its encoding and
// separator take a while for a large list: they run on a worker, and the
// dialog opens with what they found.
TEST_F(WordListCommandsTest, TheListIsReadAndLookedThroughOffTheWindowThread) {
    openCardFile(1);
    std::vector<std::thread::id> opening;
    // opening is written on the worker and read only after runImport has returned.
    app::setWordListStepHook([&](WordListStep step) {
        if (step == WordListStep::Opening)
            opening.push_back(std::this_thread::get_id());
    });
    // Copied out of the dialog while it is open, as the checks come after it has closed.
    wordlist::ImportOptions shown;
    runImport(writeList(), {okWith([&](WordListImportDialog& d) { shown = d.options(); })});
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_NE(opening[0], std::this_thread::get_id());
    EXPECT_EQ(shown.encoding, wordlist::ListEncoding::Cp1252);
    EXPECT_EQ(shown.separator, ';');
    EXPECT_EQ(window().kartei().size(), 25u); // the column names too: not ticked
}

// "Abbrechen" in the progress of either step: no card, no file, no change.
TEST_F(WordListCommandsTest, StoppingTheProgressLeavesNoCardAndNoFile) {
    // Each round needs a card file of its own: the folder is removed at the end of the round and
    // set up again by openCardFile.
    for (const WordListStep step : {WordListStep::Reading, WordListStep::Writing}) {
        openCardFile(1);
        const auto before = filesIn(folder_ / "texte");
        // Atomic because the window's thread sets it while the worker polls it.
        std::atomic<bool> clicked{false};
        stopAt(step, clicked);
        runImport(writeList(), {okWith()});
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(window().kartei().empty());
        EXPECT_EQ(filesIn(folder_ / "texte"), before);
        EXPECT_FALSE(window().modified());
        EXPECT_TRUE(prompter_.texts_of("message").empty());
        // Must come before the end of the round, since the hook refers to this round's clicked.
        app::setWordListStepHook(nullptr);
        fs::remove_all(folder_);
    }
}

TEST_F(WordListCommandsTest, ExportWritesTheSelectedCardsOrAll) {
    openCardFile(1);
    runImport(writeList("eins;one\nzwei;two\ndrei;three\n"), {okWith()});
    ASSERT_EQ(window().kartei().size(), 3u);

    // Given without an extension; the export adds ".tsv". No row was selected by the test, so all
    // three cards are written.
    prompter_.files.push_back(wx(root_ / "alle"));
    command(kExport);
    EXPECT_EQ(readFile(root_ / "alle.tsv"), "eins\tone\nzwei\ttwo\ndrei\tthree\n");
    EXPECT_EQ(prompter_.texts_of("message").back(),
              wxString::FromUTF8("Die Wortliste ist fertig (3 Karten):\n") +
                  wx(root_ / "alle.tsv"));

    window().grid()->SelectRow(0);
    // The second argument adds the row to the selection; without it row 2 would replace row 0.
    window().grid()->SelectRow(2, true);
    prompter_.files.push_back(wx(root_ / "auswahl.tsv"));
    command(kExport);
    EXPECT_EQ(readFile(root_ / "auswahl.tsv"), "eins\tone\ndrei\tthree\n");

    // Stopped while the list is written: the file there stays as it was.
    prompter_.calls.clear();
    std::atomic<bool> clicked{false};
    stopAt(WordListStep::Exporting, clicked);
    // The target is the complete list from above. Nothing here clears the selection of rows 0 and
    // 2, so an export that got through would leave two lines instead of three.
    prompter_.files.push_back(wx(root_ / "alle.tsv"));
    command(kExport);
    app::setWordListStepHook(nullptr);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(readFile(root_ / "alle.tsv"), "eins\tone\nzwei\ttwo\ndrei\tthree\n");
    EXPECT_TRUE(prompter_.texts_of("message").empty());
    EXPECT_TRUE(prompter_.texts_of("error").empty());
}

} // namespace
} // namespace vokabrix::test
