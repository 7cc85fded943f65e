// "Als Zip speichern", "Zip laden", "Zip dazuladen" and "Als Latex speichern".

#include "MainWindowFixture.h"

#include <wx/image.h>

#include "export/ZipArchive.h"
#include "export/ZipWizzard.h"
#include "model/Kartei.h"
#include "model/RecoveryCopy.h"

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <tuple>

namespace vokabrix::test {
namespace {

namespace ids = app::ids;

const wxString kChooseCardFile = L"Bitte wählen Sie die Lerndatei aus dem Zipfile manuell:";

// The handler runs before click returns, so the wizard is already on its next page. A missing
// button ends only this function; the caller's steps go on.
void click(wxWindow* window, int id) {
    wxWindow* button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// The tests build a real card file folder, pack it with packFolder and run the menu command on the
// archive. File dialogs and questions are answered from prompter_; the wizard is a real modal
// window, so its answers are queued as events before the command starts.
class ZipCommandsTest : public MainWindowFixture {
protected:
    // A card file folder with one card and its picture.
    fs::path makeCardFile(const fs::path& folder, const std::string& name,
                          const std::string& card) {
        // card must be a number, because the picture is 1 + card pixels wide: 2 for card "1", 8
        // for card "7". Pictures of different cards thus differ, and comparing their bytes shows a
        // mix-up.
        Kartei kartei;
        kartei.addCard(CardBuilder().name(card).front("bitmaps/" + card + "bild1.png"));
        fs::create_directories(folder / "bitmaps");
        for (const char* sub : {"metafiles", "texte", "klaenge"})
            fs::create_directories(folder / sub);
        // A real picture: opening the card file shows the card in the views.
        wxImage picture(1 + std::stoi(card), 1);
        // The name must match the one given to the card's front above, which is relative to the
        // folder of the card file.
        EXPECT_TRUE(
            picture.SaveFile(wx(folder / "bitmaps" / (card + "bild1.png")), wxBITMAP_TYPE_PNG));
        EXPECT_TRUE(kartei.save((folder / name).string()));
        return folder / name;
    }

    // Answers the wizard of the next "Zip laden" inside its modal loop.
    void answerWizard(const fs::path& archive, const fs::path& folder) {
        // The paths are copied, since the steps run after this function has returned. Each field
        // is filled before the click that leaves its page. The fourth click finishes the wizard,
        // as wxWizard uses the same button id for "next" and "finish".
        whenWizardShows([archive, folder](exporting::ZipWizzard& wizard) {
            click(&wizard, wxID_FORWARD);
            wizard.filePage()->field()->SetValue(wx(archive));
            click(&wizard, wxID_FORWARD);
            wizard.folderPage()->field()->SetValue(wx(folder));
            click(&wizard, wxID_FORWARD);
            click(&wizard, wxID_FORWARD);
        });
    }

    // Runs steps once the wizard runs modally (events queued before it may run
    // earlier, while the window is made), then cancels it if it still runs.
    void whenWizardShows(std::function<void(exporting::ZipWizzard&)> steps) {
        // Called only so that the main window exists before the event is queued; otherwise the
        // event could already be used up while the window is being made.
        window();
        queueWizardSteps(std::move(steps),
                         std::chrono::steady_clock::now() + std::chrono::seconds(30));
    }
    // The steps and the deadline are passed on by value, because each new event outlives the one
    // that queued it.
    static void queueWizardSteps(std::function<void(exporting::ZipWizzard&)> steps,
                                 std::chrono::steady_clock::time_point deadline) {
        // An event that finds no modal wizard queues itself again, so it keeps coming round until
        // the command has opened one. After the deadline it gives up without running the steps.
        wxTheApp->CallAfter([steps, deadline] {
            // Looked up by its id, since the command makes the wizard itself and the test has no
            // pointer to it. The cast gives null for a window of another type.
            auto* wizard = dynamic_cast<exporting::ZipWizzard*>(
                wxWindow::FindWindowById(exporting::ids::kZipWizard));
            if (!wizard || !wizard->IsModal()) {
                if (std::chrono::steady_clock::now() < deadline)
                    queueWizardSteps(steps, deadline);
                return;
            }
            steps(*wizard);
            // Steps that finished the wizard have ended its modal loop. If it still runs, say
            // because a page did not accept its field, cancelling lets the command return, and the
            // test fails on its checks instead of hanging.
            if (wizard->IsModal())
                click(wizard, wxID_CANCEL);
        });
    }
};

TEST_F(ZipCommandsTest, ZipSaveSavesFirstThenPacksAndTellsWhenDone) {
    const fs::path own = makeCardFile(root_ / "own", "own.lrn", "1");
    window().openCardFile(wx(own));
    window().kartei().addCard(CardBuilder().name("2"));
    // The second card is so far only in memory. This call marks the card file as modified, so
    // there is something to save before packing.
    window().cardsChanged();
    // Given without an extension; the command adds ".zip", as the message below shows.
    prompter_.files = {wx(root_ / "sicherung")};
    command(ids::kZipSave);

    EXPECT_FALSE(window().modified());
    EXPECT_EQ(prompter_.texts_of("file"),
              std::vector<wxString>{L"Wählen Sie einen Dateinamen zum Speichern:"});
    EXPECT_EQ(prompter_.texts_of("message"),
              std::vector<wxString>{L"Die Zipdatei ist fertig:\n" + wx(root_ / "sicherung.zip")});
    fs::create_directory(root_ / "ausgepackt");
    ASSERT_TRUE(
        unpackArchive((root_ / "sicherung.zip").string(), (root_ / "ausgepackt").string()).ok);
    Kartei unpacked;
    // Loading the unpacked file shows the order of the steps: packed before saving, it would hold
    // one card instead of two.
    ASSERT_TRUE(unpacked.load((root_ / "ausgepackt/own.lrn").string()));
    EXPECT_EQ(unpacked.size(), 2u) << "the archive holds the saved card file";
    EXPECT_EQ(readFile(root_ / "ausgepackt/bitmaps/1bild1.png"),
              readFile(root_ / "own/bitmaps/1bild1.png"));
}

TEST_F(ZipCommandsTest, ZipSaveCancelledStillSaves) {
    const fs::path own = makeCardFile(root_ / "own", "own.lrn", "1");
    window().openCardFile(wx(own));
    window().cardsChanged();
    // No file name is queued, so the file dialog counts as cancelled. The changes are gone by then
    // because saving comes before the question for the name.
    command(ids::kZipSave);
    EXPECT_FALSE(window().modified());
    EXPECT_TRUE(prompter_.texts_of("message").empty());
}

TEST_F(ZipCommandsTest, ZipOpenFindsTheCardFileAtTheTopWithoutAsking) {
    makeCardFile(root_ / "quelle", "vok.lrn", "7");
    // packFolder puts the contents of the folder into the archive, not the folder itself, so
    // vok.lrn lies at its top.
    ASSERT_TRUE(packFolder((root_ / "quelle").string(), (root_ / "vok.zip").string()).ok);
    fs::create_directories(root_ / "ziel");
    answerWizard(root_ / "vok.zip", root_ / "ziel");
    command(ids::kZipOpen);

    EXPECT_EQ(window().currentPath(), wx(root_ / "ziel/vok.lrn"));
    EXPECT_EQ(cardNames(), std::vector<std::string>{"7"});
    EXPECT_EQ(readFile(root_ / "ziel/bitmaps/7bild1.png"),
              readFile(root_ / "quelle/bitmaps/7bild1.png"));
    EXPECT_TRUE(prompter_.texts_of("file").empty());
    EXPECT_TRUE(prompter_.texts_of("error").empty());
}

TEST_F(ZipCommandsTest, ZipOpenAsksToSaveAModifiedCardFileBeforeUnpacking) {
    makeCardFile(root_ / "quelle", "vok.lrn", "7");
    ASSERT_TRUE(packFolder((root_ / "quelle").string(), (root_ / "vok.zip").string()).ok);
    // The card file on the disk has one card and the second is only in memory. Hence savedCards is
    // 2 after yes, and 1 when the changes are given up or the command is stopped.
    struct Case {
        const char* name;
        int answer;
        std::size_t savedCards; // in the own card file afterwards
        bool unpacked;
    };
    for (const Case& c : {Case{"yes saves, then opens", wxYES, 2, true},
                          Case{"no gives up the changes", wxNO, 1, true},
                          Case{"cancel stops before unpacking", wxCANCEL, 1, false}}) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that a file unpacked in an earlier round cannot pass for a
        // result of this one.
        const fs::path folder = root_ / c.name;
        const fs::path own = makeCardFile(folder / "own", "own.lrn", "1");
        const fs::path target = folder / "ziel";
        fs::create_directories(target);
        window().openCardFile(wx(own));
        window().kartei().addCard(CardBuilder().name("2"));
        window().cardsChanged();
        // The calls add up over the rounds; without this the check for exactly one question would
        // fail from the second round on.
        prompter_.calls.clear();
        prompter_.answers = {c.answer};
        answerWizard(root_ / "vok.zip", target);
        command(ids::kZipOpen);

        EXPECT_EQ(prompter_.texts_of("question"),
                  std::vector<wxString>{"Vor dem Laden speichern?"});
        Kartei saved;
        ASSERT_TRUE(saved.load(own.string()));
        EXPECT_EQ(saved.size(), c.savedCards);
        EXPECT_EQ(fs::exists(target / "vok.lrn"), c.unpacked);
        if (c.unpacked) {
            EXPECT_EQ(window().currentPath(), wx(target / "vok.lrn"));
            EXPECT_EQ(cardNames(), std::vector<std::string>{"7"});
            // After yes or no the changes are settled, so no recovery copy of the old card file
            // may be left to offer them again.
            EXPECT_FALSE(fs::exists(RecoveryCopy::pathFor(own.string())));
        } else {
            EXPECT_EQ(window().currentPath(), wx(own));
            EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "2"}));
            // Cancel keeps the old card file open with both cards, still unsaved.
            EXPECT_TRUE(window().modified());
        }
        // The cancelled case leaves unsaved changes behind, which must not reach the next round or
        // the end of the test.
        window().forgetChanges();
    }
}

TEST_F(ZipCommandsTest, ZipOpenAsksForACardFileInASubFolder) {
    makeCardFile(root_ / "quelle/unten", "vok.lrn", "7");
    ASSERT_TRUE(packFolder((root_ / "quelle").string(), (root_ / "vok.zip").string()).ok);
    fs::create_directories(root_ / "ziel");
    answerWizard(root_ / "vok.zip", root_ / "ziel");
    // This file exists only once the archive is unpacked, so the question for it must come after
    // that.
    prompter_.files = {wx(root_ / "ziel/unten/vok.lrn")};
    command(ids::kZipOpen);

    EXPECT_EQ(prompter_.texts_of("file"), std::vector<wxString>{kChooseCardFile});
    EXPECT_EQ(window().currentPath(), wx(root_ / "ziel/unten/vok.lrn"));
}

TEST_F(ZipCommandsTest, ZipOpenOfAHostileArchiveWritesNothingAndOpensNothing) {
    // An archive whose entry climbs out of the target folder.
    fs::create_directories(root_ / "quelle/ziel");
    std::ofstream(root_ / "quelle/boese.txt") << "x";
    std::ofstream(root_ / "quelle/ziel/vok.lrn") << "";
    ASSERT_TRUE(packFolder((root_ / "quelle/ziel").string(), (root_ / "gut.zip").string()).ok);
    // The name stands both in the entry's own header and in the central directory, so the loop
    // replaces every occurrence. The new name has seven characters too, which keeps all lengths
    // and offsets in the archive valid, and it does not contain the old one, so the loop ends.
    std::string bytes = readFile(root_ / "gut.zip");
    // Rename the entry "vok.lrn" to "../v.lrn" in place (same length).
    for (std::size_t at = bytes.find("vok.lrn"); at != std::string::npos;
         at = bytes.find("vok.lrn"))
        bytes.replace(at, 7, "../vlrn");
    std::ofstream(root_ / "boese.zip", std::ios::binary) << bytes;
    fs::create_directories(root_ / "ziel");
    answerWizard(root_ / "boese.zip", root_ / "ziel");
    command(ids::kZipOpen);

    EXPECT_EQ(prompter_.texts_of("error").size(), 1u);
    EXPECT_FALSE(window().loaded());
    EXPECT_TRUE(fs::is_empty(root_ / "ziel"));
    // Seen from "ziel", the entry's path leads here, one folder up.
    EXPECT_FALSE(fs::exists(root_ / "vlrn"));
}

// The checksum the headers give for the entry named name, set wrong: the
// damage shows only when the entry is read, after the ones before it are out.
std::string withWrongChecksum(std::string archive, const std::string& name) {
    // Counts the changed headers: a zip archive gives the checksum once in the local header and
    // once in the central directory.
    int patched = 0;
    // The name may also occur elsewhere, so a hit counts only if a header signature stands at the
    // right distance before it. With the name at 100, a local header starts at 70 and its checksum
    // at 84; in the central directory the distances are 46 and 16. The test of at comes first
    // because the subtraction is unsigned.
    for (std::size_t at = archive.find(name); at != std::string::npos;
         at = archive.find(name, at + 1))
        for (auto [signature, nameAt, crcAt] :
             {std::tuple{"PK\x03\x04", 30, 14}, std::tuple{"PK\x01\x02", 46, 16}})
            if (at >= std::size_t(nameAt) && archive.compare(at - nameAt, 4, signature) == 0) {
                // XOR with a value other than zero changes the byte whatever it was, so the
                // checksum is sure to differ.
                archive[at - nameAt + crcAt] ^= 0x5A;
                ++patched;
            }
    // With only one of them changed, the two headers would contradict each other, and the archive
    // could be refused before an entry is read.
    EXPECT_EQ(patched, 2) << name;
    return archive;
}

TEST_F(ZipCommandsTest, ZipOpenThatFailsLateLeavesTheFolderEmptyForARetry) {
    makeCardFile(root_ / "quelle", "vok.lrn", "7");
    std::ofstream(root_ / "quelle/texte/zz.txt") << "zuletzt";
    ASSERT_TRUE(packFolder((root_ / "quelle").string(), (root_ / "gut.zip").string()).ok);
    std::ofstream(root_ / "kaputt.zip", std::ios::binary)
        << withWrongChecksum(readFile(root_ / "gut.zip"), "texte/zz.txt");
    fs::create_directories(root_ / "ziel");
    answerWizard(root_ / "kaputt.zip", root_ / "ziel");
    command(ids::kZipOpen);
    EXPECT_EQ(prompter_.texts_of("error"),
              std::vector<wxString>{L"Die Zipdatei ist beschädigt (texte/zz.txt)."});
    EXPECT_FALSE(window().loaded());
    // What was unpacked before the damage showed must be gone again, or the wizard would refuse
    // the folder as not empty on the second try.
    EXPECT_TRUE(fs::is_empty(root_ / "ziel"));

    // The same folder again, now with the whole archive: the wizard takes it.
    answerWizard(root_ / "gut.zip", root_ / "ziel");
    // Each answerWizard serves one wizard, so the second run needed its own.
    command(ids::kZipOpen);
    EXPECT_TRUE(prompter_.texts_of("message").empty()) << "no \"nicht leer\"";
    EXPECT_EQ(window().currentPath(), wx(root_ / "ziel/vok.lrn"));
    EXPECT_EQ(readFile(root_ / "ziel/texte/zz.txt"), "zuletzt");
}

TEST_F(ZipCommandsTest, ZipOpenCancelledDoesNothing) {
    // With no steps, the wizard is still modal afterwards and gets its cancel from
    // queueWizardSteps.
    whenWizardShows([](exporting::ZipWizzard&) {});
    command(ids::kZipOpen);
    EXPECT_FALSE(window().loaded());
    EXPECT_TRUE(prompter_.calls.empty());
}

TEST_F(ZipCommandsTest, ZipMergeAddsTheCardsAndMarksTheChange) {
    const fs::path own = makeCardFile(root_ / "own", "own.lrn", "1");
    makeCardFile(root_ / "quelle", "x.lrn", "7");
    ASSERT_TRUE(packFolder((root_ / "quelle").string(), (root_ / "x.zip").string()).ok);
    window().openCardFile(wx(own));
    prompter_.files = {wx(root_ / "x.zip")};
    command(ids::kZipMerge);

    EXPECT_EQ(prompter_.texts_of("file"),
              std::vector<wxString>{L"Wählen Sie eine Zipdatei zum dazuladen:"});
    // The name of the archive goes before the card's name, so "7" from x.zip becomes "x7" and
    // cannot clash with a "7" of the open file. The pictures go into a subfolder "x" in the same
    // way.
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "x7"}));
    EXPECT_EQ(readFile(root_ / "own/x/bitmaps/7bild1.png"),
              readFile(root_ / "quelle/bitmaps/7bild1.png"));
    EXPECT_TRUE(window().modified()) << "merged cards are only in memory";
    EXPECT_TRUE(prompter_.texts_of("error").empty());
}

TEST_F(ZipCommandsTest, LatexSaveWritesTheDocumentOrReportsTheFailure) {
    const fs::path own = makeCardFile(root_ / "own", "own.lrn", "1");
    window().openCardFile(wx(own));
    // Two names for three calls: the first is written, the second fails because its folder does
    // not exist, and the third finds none and counts as cancelled.
    prompter_.files = {wx(root_ / "druck"), wx(root_ / "fehlt/druck.tex")};
    // The document is made on a worker: the window's events are served meanwhile.
    bool served = false;
    // Queued but not yet run. It can become true before the check only if events are served while
    // the command works.
    wxTheApp->CallAfter([&] { served = true; });
    command(ids::kLatexSave);
    EXPECT_TRUE(served);
    EXPECT_EQ(prompter_.texts_of("file"),
              std::vector<wxString>{L"Wählen Sie einen Dateinamen zum Speichern:"});
    const std::string tex = readFile(root_ / "druck.tex");
    // rfind with position 0 looks only at the start, so 0 means that the document begins with this
    // line.
    EXPECT_EQ(tex.rfind("\\documentclass[10pt, pdftex]{article}\r\n", 0), 0u);
    // The title is the chosen file name without its extension.
    EXPECT_NE(tex.find("\r\ndruck: Karte \\theanzkarten\r\n"), std::string::npos);
    EXPECT_TRUE(prompter_.texts_of("error").empty());

    command(ids::kLatexSave);
    EXPECT_EQ(prompter_.texts_of("error"),
              std::vector<wxString>{"Die Datei konnte nicht gespeichert werden!"});
    command(ids::kLatexSave); // cancelled: nothing more
    EXPECT_EQ(prompter_.texts_of("error").size(), 1u);
}

} // namespace
} // namespace vokabrix::test
