// "Neu", "Laden", "Dazuladen", "Speichern" and the exit question.

#include "CardEntrySupport.h"
#include "MainWindowFixture.h"

#include "app/DefaultTex.h"
#include "editing/CardEntryIds.h"
#include "editing/karteneingabe_neu2.h"
#include "editing/textloader.h"
#include "model/CardNumbers.h"
#include "model/Kartei.h"
#include "model/RecoveryCopy.h"
#include "support/ModalDriver.h"

#include <wx/app.h>
#include <wx/textctrl.h>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/grid.h>

#include <deque>
#include <fstream>
#include <functional>

namespace vokabrix::test {
namespace {

namespace ids = app::ids;

// Compared in full with the text passed to the file selector, so a changed wording of the question
// fails the test for "Neu" in an empty folder.
const wxString kNewPrompt = L"Wählen Sie einen Dateinamen und ein Verzeichnis für die neue Kartei:";
// Expected once for each time the merge asks for a prefix, so the number of copies in the expected
// list counts the questions.
const wxString kPrefixPrompt = L"Gib ein Prefix für die dazuzuladende Datei ein! Dieses sollte "
                               L"nur aus Buchstaben bestehen!";

class FileCommandsTest : public MainWindowFixture {
protected:
    // The window moves the working directory of the whole process when it opens or makes a card
    // file, which is why the tests compare this folder and not only the window's path.
    fs::path cwd() { return fs::path(wxGetCwd().utf8_string()); }
    // True only when all four sub-folders are there. A plain file with one of these names counts
    // as missing, since is_directory is false for it.
    bool isCardFileFolder(const fs::path& folder) {
        for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
            if (!fs::is_directory(folder / sub))
                return false;
        return true;
    }
};

// A failed "Laden" or "Neu" leaves the card file that was open as it was: its
// title, folder, commands and recovery copy; cards entered then land in its
// folder and are saved into it.
TEST_F(FileCommandsTest, AFailedOpenOrNewKeepsTheOpenCardFileWhole) {
    const fs::path own = root_ / "eigen" / "eigen.lrn";
    ASSERT_TRUE(writeCardFile(own, {"1"}));
    // The card entered at the end of the test writes its text into "texte", so the sub-folders are
    // made beforehand.
    for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
        fs::create_directories(own.parent_path() / sub);
    window().openCardFile(wx(own));
    // The card goes straight into the Kartei, past the window. The cardsChanged() after it sets
    // the modified mark, and that mark makes both commands ask their question first.
    window().kartei().addCard(CardBuilder().name("ungespeichert"));
    window().cardsChanged();
    const fs::path taken = root_ / "voll";
    // Since "voll" now holds something, "Neu" wants a sub-folder named after the chosen file, and
    // just that name "Vok" is taken.
    fs::create_directories(taken / "Vok"); // "Neu" cannot make its sub-folder
    struct Case {
        const char* name;
        int command;
        // The two questions run in opposite senses: "Laden" goes on after Yes and leaves the
        // changes unsaved, "Neu" goes on without saving after No. Either answer brings the command
        // to the step that fails.
        std::deque<int> answers;
        wxString chosen;
        wxString error;
    };
    const std::vector<Case> cases = {
        {"Laden of a file in a missing folder",
         ids::kOpen,
         {wxYES},
         wx(root_ / "weg" / "x.lrn"),
         L"Die Datei konnte nicht geladen werden!\nDer Ordner „" + wx(root_ / "weg") +
             L"“ ist nicht zugänglich."},
        {"Neu where the sub-folder cannot be made",
         ids::kNew,
         {wxNO},
         wx(taken / "Vok.lrn"),
         L"Fehler beim Erstellen von Vok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded calls pile up over the cases, so they are cleared to let the error list
        // below hold this case's message alone.
        prompter_.calls.clear();
        prompter_.answers = c.answers;
        prompter_.files = {c.chosen};
        command(c.command);
        EXPECT_EQ(prompter_.texts_of("error"), std::vector<wxString>{c.error});
        EXPECT_EQ(window().currentPath(), wx(own));
        EXPECT_EQ(window().GetTitle(), "Vokabrix: " + wx(own));
        // The working directory has to be back in the old folder as well, because the cards name
        // their files by relative paths such as "texte/7text1.txt".
        EXPECT_EQ(cwd(), own.parent_path());
        EXPECT_TRUE(window().loaded());
        EXPECT_TRUE(enabled(ids::kMerge));
        EXPECT_TRUE(window().modified());
        // The unsaved card must still be in memory, which shows that the failed command neither
        // emptied nor reloaded the Kartei.
        EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "ungespeichert"}));
        // Polled, because the copy need not be on disk yet when the command returns. Each round
        // calls waitForRecoveryCopy() before it looks for the file.
        EXPECT_TRUE(waitFor([&] {
            window().waitForRecoveryCopy();
            return fs::exists(RecoveryCopy::pathFor(own.string()));
        })) << "the recovery copy the question removed is written again";
    }

    ModalDriver driver;
    // The step is queued before the command, as the command does not return until its modal dialog
    // is closed by the click on OK.
    driver.then([](wxDialog& dialog) {
        // A cast to a reference throws std::bad_cast if another dialog came up, so the step cannot
        // go on with the wrong one.
        auto& entry = dynamic_cast<editing::karteneingabe_neu2&>(dialog);
        entry.text(0)->textCtrl()->ChangeValue("Hund");
        clickButton(&entry, wxID_OK);
    });
    command(ids::kEnterCards);
    ASSERT_TRUE(driver.finished());
    // The name is read from the last card, so the test does not depend on which number the dialog
    // offered.
    const std::string name = window().kartei().cards().back().name;
    EXPECT_EQ(readFile(own.parent_path() / "texte" / (name + "text1.txt")), "Hund");
    // A working directory left behind by the failed "Neu" would show here, with the text in the
    // wrong folder.
    EXPECT_FALSE(fs::exists(taken / "Vok" / "texte"));
    ASSERT_TRUE(window().saveCardFile());
    Kartei saved;
    ASSERT_TRUE(saved.load(own.string()));
    // Card "1", the card "ungespeichert" and the one just entered make three, read back from disk
    // and not from the window.
    EXPECT_EQ(saved.size(), 3u);
}

// Ten cards with their texts: "texte/7text1.txt" holds "eigen 7".
fs::path writeCardsWithTexts(const fs::path& file, int cards, std::int32_t maxNumber) {
    Kartei kartei;
    fs::create_directories(file.parent_path() / "texte");
    for (int i = 1; i <= cards; ++i) {
        const std::string n = std::to_string(i);
        kartei.addCard(CardBuilder().name(n).front("", "texte/" + n + "text1.txt"));
        // The temporary stream closes at the end of the statement, so the text is completely
        // written before anything reads it.
        std::ofstream(file.parent_path() / "texte" / (n + "text1.txt")) << "eigen " << n;
    }
    // Set apart from the cards, so that a file can claim less than it holds: ten cards with
    // maxNumber 2 give 3 as the next number, although 3 to 10 are in use.
    kartei.setMaxNumber(maxNumber);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
    // compile in a function that returns a path.
    EXPECT_TRUE(kartei.save(file.string(), {.sync = false}));
    return file;
}

TEST_F(FileCommandsTest, NewCardsNeverTakeTheNumberOfAnotherCardsFiles) {
    // A merge of a file with a smaller maxNumber, saved and opened again.
    const fs::path own = writeCardsWithTexts(root_ / "eigen" / "eigen.lrn", 10, 10);
    const fs::path other = writeCardsWithTexts(root_ / "anders" / "anders.lrn", 2, 2);
    window().openCardFile(wx(own));
    prompter_.files = {wx(other)};
    command(ids::kMerge);
    ASSERT_EQ(window().kartei().size(), 12u);
    ASSERT_TRUE(window().saveCardFile());
    window().openCardFile(wx(own));
    // The own maxNumber 10 plus 1. Had the merge taken over the other file's 2, this would be 3
    // after reopening, a number that an own card has.
    EXPECT_EQ(window().nextCardNumber(), 11);

    // A card file that an earlier version saved so: maxNumber 2, cards 1 to 10.
    const fs::path damaged = writeCardsWithTexts(root_ / "alt" / "alt.lrn", 10, 2);
    window().openCardFile(wx(damaged));
    // Opening takes maxNumber as it stands, 2 + 1, and does not correct it. The clash is resolved
    // only when cards are entered.
    ASSERT_EQ(window().nextCardNumber(), 3);
    ModalDriver driver;
    wxString offered;
    driver.then([&](wxDialog& dialog) {
        auto& entry = dynamic_cast<editing::karteneingabe_neu2&>(dialog);
        // Read while the dialog is still open, since its fields may not be used after the command
        // has returned.
        offered = entry.nameField()->GetValue();
        entry.text(0)->textCtrl()->ChangeValue("Hund");
        clickButton(&entry, wxID_OK);
    });
    command(ids::kEnterCards);
    ASSERT_TRUE(driver.finished());
    EXPECT_EQ(offered, "11");
    EXPECT_EQ(window().kartei().cards().back().textVorne, "texte/11text1.txt");
    // With the number 3 the new card would have written "Hund" over "eigen 3", so each of the ten
    // old texts is compared.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(readFile(root_ / "alt" / "texte" / (std::to_string(i) + "text1.txt")),
                  "eigen " + std::to_string(i));
    EXPECT_EQ(readFile(root_ / "alt" / "texte" / "11text1.txt"), "Hund");
    EXPECT_EQ(window().nextCardNumber(), 12);
    // The search starts at 3, passes the old cards up to 10 and the new card 11, and stops at 12.
    EXPECT_EQ(nextFreeCardNumber(window().kartei(), 3), 12);
}

// An empty folder becomes the card file's folder itself, with no sub-folder, and the new card file
// counts as open although nothing of it is saved yet.
TEST_F(FileCommandsTest, NewInAnEmptyFolderMakesTheCardFileThere) {
    const fs::path d = root_ / "D";
    fs::create_directories(d);
    prompter_.files = {wx(d / "Vok.lrn")};
    command(ids::kNew);

    EXPECT_TRUE(isCardFileFolder(d));
    EXPECT_EQ(readFile(d / "default.tex"), std::string(app::defaultTexContent()));
    EXPECT_FALSE(fs::exists(d / "Vok.lrn")) << "the first save writes it";
    EXPECT_EQ(window().currentPath(), wx(d / "Vok.lrn"));
    EXPECT_EQ(window().GetTitle(), "Vokabrix: " + wx(d / "Vok.lrn"));
    EXPECT_EQ(cwd(), d);
    EXPECT_TRUE(window().loaded());
    // A new card file has no numbers in use, so counting starts at 1.
    EXPECT_EQ(window().nextCardNumber(), 1);
    EXPECT_EQ(window().recentFiles().entryAt(0), wx(d / "Vok.lrn"));
    EXPECT_TRUE(window().mainPanel()->IsShown());
    EXPECT_EQ(prompter_.texts_of("file"), std::vector<wxString>{kNewPrompt});
}

// Whatever the chosen folder holds, "Neu" leaves it alone and makes a sub-folder named after the
// file without its extension. A missing ".lrn" is added to the file name.
TEST_F(FileCommandsTest, NewInANonEmptyFolderMakesASubFolder) {
    struct Case {
        const char* name;
        const char* existing; // what the folder holds already
        const char* chosen;
        const char* expected;
    };
    const Case cases[] = {
        {"any file", "notiz.txt", "Vok.lrn", "Vok/Vok.lrn"},
        {"another card file", "bitmaps", "Vok.lrn", "Vok/Vok.lrn"},
        {"hidden entry", ".versteckt", "Vok.lrn", "Vok/Vok.lrn"},
        {"no extension given", "notiz.txt", "Vok", "Vok/Vok.lrn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, named after the case, so that a "Vok" made by one
        // case is not in the way of the next.
        const fs::path d = root_ / c.name;
        // This makes a folder even for "notiz.txt". That is enough, because what counts is that
        // the chosen folder has an entry, not its kind.
        fs::create_directories(d / c.existing);
        prompter_.files = {wx(d / c.chosen)};
        command(ids::kNew);
        EXPECT_EQ(window().currentPath(), wx(d / c.expected));
        EXPECT_TRUE(isCardFileFolder(d / "Vok"));
        EXPECT_EQ(cwd(), d / "Vok");
    }
}

TEST_F(FileCommandsTest, NewFailuresAndCancelKeepTheCardFileThatWasOpen) {
    const fs::path d = root_ / "D";
    fs::create_directories(d / "Vok"); // the sub-folder cannot be made
    prompter_.files = {wx(d / "Vok.lrn")};
    command(ids::kNew);
    EXPECT_EQ(prompter_.texts_of("error"), std::vector<wxString>{"Fehler beim Erstellen von Vok"});
    // Nothing was open before, so the failure must not leave a half-made card file behind as the
    // open one.
    EXPECT_FALSE(window().loaded());
    EXPECT_EQ(window().currentPath(), "");

    const fs::path open = root_ / "open" / "open.lrn";
    ASSERT_TRUE(writeCardFile(open, {"1"}));
    window().openCardFile(wx(open));
    EXPECT_TRUE(window().loaded());
    // The queue of files was used up by the first "Neu", and with nothing queued the selector
    // answers as if cancelled.
    command(ids::kNew); // cancelled
    EXPECT_TRUE(window().loaded());
    EXPECT_EQ(window().currentPath(), wx(open));
    EXPECT_TRUE(enabled(ids::kMerge));
}

TEST_F(FileCommandsTest, NewAsksToSaveUnsavedChangesFirst) {
    const fs::path open = root_ / "open" / "open.lrn";
    ASSERT_TRUE(writeCardFile(open, {"1"}));
    window().openCardFile(wx(open));
    window().kartei().addCard(CardBuilder().name("2"));
    window().cardsChanged();

    // Cancel at the question ends the command before the selector appears, so no "file" call is
    // recorded.
    prompter_.answers = {wxCANCEL};
    command(ids::kNew);
    EXPECT_TRUE(prompter_.texts_of("file").empty());
    EXPECT_TRUE(window().loaded());

    prompter_.answers = {wxYES};
    command(ids::kNew); // saved, then the selector is cancelled
    Kartei saved;
    // Loaded into a second Kartei, so the check sees what reached the disk and not what the window
    // holds.
    ASSERT_TRUE(saved.load(open.string()));
    EXPECT_EQ(saved.size(), 2u);
    EXPECT_FALSE(window().modified());
}

TEST_F(FileCommandsTest, OpeningAMissingFileCountsAsOpenAndEmpty) {
    const fs::path missing = root_ / "weg" / "fehlt.lrn";
    // Only the folder is made. With the folder missing too, "Laden" would fail and keep the old
    // card file, as the first test shows; here the path is taken over in spite of the error.
    fs::create_directories(missing.parent_path());
    prompter_.files = {wx(missing)};
    command(ids::kOpen);

    EXPECT_EQ(prompter_.texts_of("error"),
              std::vector<wxString>{"Die Datei konnte nicht geladen werden!"});
    EXPECT_EQ(window().GetTitle(), "Vokabrix: " + wx(missing));
    EXPECT_EQ(window().recentFiles().entryAt(0), wx(missing));
    EXPECT_TRUE(window().loaded());
    EXPECT_EQ(cwd(), missing.parent_path());
    // With no cards the grid still shows five empty rows.
    EXPECT_EQ(gridColumn(0), std::vector<wxString>(5, ""));
    EXPECT_TRUE(prompter_.texts_of("question").empty()) << "nothing was open before";
}

TEST_F(FileCommandsTest, OpenReadsTheCardFileAndAnsweringNoChangesNothing) {
    const fs::path a = root_ / "a" / "a.lrn";
    ASSERT_TRUE(writeCardFile(a, {"1", "2", "3"}));
    prompter_.files = {wx(a)};
    command(ids::kOpen);
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(window().nextCardNumber(), 4); // maxNumber + 1
    // No card was changed; the call only sets the modified mark, so that the next "Laden" asks its
    // question.
    window().cardsChanged();

    prompter_.answers = {wxNO};
    prompter_.files = {wx(root_ / "other.lrn")};
    command(ids::kOpen);
    EXPECT_EQ(window().currentPath(), wx(a));
    // A selector takes its answer out of the queue, so the one file still there proves that none
    // was opened.
    EXPECT_EQ(prompter_.files.size(), 1u) << "no selector after No";
    EXPECT_TRUE(window().modified());

    window().openCardFile("");
    EXPECT_TRUE(prompter_.saw("Leerer Dateiname!"));
}

TEST_F(FileCommandsTest, MergeAsksForAFreePrefixAndCopiesTheOtherFolder) {
    const fs::path own = root_ / "own" / "own.lrn";
    ASSERT_TRUE(writeCardFile(own, {"1"}));
    const fs::path other = root_ / "other" / "x.lrn";
    Kartei x;
    // The picture path is relative to the card file's folder, so it has to change when that folder
    // is copied to a place below the own one.
    x.addCard(CardBuilder().name("7").front("bitmaps/7bild1.png"));
    fs::create_directories(other.parent_path() / "bitmaps");
    ASSERT_TRUE(x.save(other.string()));
    std::ofstream(other.parent_path() / "bitmaps" / "7bild1.png") << "png";
    fs::create_directories(own.parent_path() / "x"); // clashes with the file's name

    window().openCardFile(wx(own));
    prompter_.files = {wx(other)};
    // std::nullopt is a cancelled prompt, which asks again and does not end the merge. "x" is
    // refused because the folder exists, "../y" because it is not made of letters alone, and "y"
    // is accepted: four questions in all.
    prompter_.texts = {std::nullopt, wxString("x"), wxString("../y"), wxString("y")};
    // The folder is copied on a worker: the window's events are served meanwhile.
    int served = 0;
    // CallAfter only queues the call. It runs when pending events are handled, so a count of 1
    // right after the command shows that this happened before the command returned.
    wxTheApp->CallAfter([&] { ++served; });
    command(ids::kMerge);
    EXPECT_EQ(served, 1);

    EXPECT_EQ(prompter_.texts_of("text"), std::vector<wxString>(4, kPrefixPrompt));
    EXPECT_TRUE(window().modified());
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "y7"}));
    // The prefix goes straight before the card's name, "7" to "y7", but becomes a folder in front
    // of the path. The picture file keeps its own name "7bild1.png".
    EXPECT_EQ(window().kartei().cardAt(1)->bildVorne, "y/bitmaps/7bild1.png");
    EXPECT_EQ(readFile(own.parent_path() / "y" / "bitmaps" / "7bild1.png"), "png");
    EXPECT_TRUE(fs::exists(own.parent_path() / "y" / "x.lrn"));
    EXPECT_EQ(gridColumn(0), (std::vector<wxString>{"1", "y7"}));
    EXPECT_EQ(window().nextCardNumber(), 2) << "a merge keeps the number";
}

// Reading, merging, writing and exporting a card file run off the window's thread: the
// window keeps handling its events meanwhile, with every window disabled so
// that no command starts in between.
TEST_F(FileCommandsTest, TheWindowStaysAliveWhileACardFileIsOpenedMergedSavedOrExported) {
    const fs::path own = root_ / "own" / "own.lrn";
    ASSERT_TRUE(writeCardFile(own, {"1", "2"}));
    const fs::path other = root_ / "other" / "x.lrn";
    ASSERT_TRUE(writeCardFile(other, {"7"}));
    window(); // made and shown first
    // The order matters: merging needs the opened file, saving then writes all three cards, and
    // the export works on the card file that is still open.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"open", [&] { window().openCardFile(wx(own)); }},
        {"merge", [&] { EXPECT_TRUE(window().mergeCardFile(wx(other))); }},
        {"save", [&] { EXPECT_TRUE(window().saveCardFile()); }},
        {"latex",
         [&] {
             prompter_.files = {wx(own.parent_path() / "own.tex")};
             command(ids::kLatexSave);
         }},
    };
    for (const auto& [name, run] : commands) {
        bool handled = false;
        // Starts as true, so that a callback that did not run fails this check too and cannot pass
        // for a disabled window.
        bool enabledMeanwhile = true;
        wxTheApp->CallAfter([&] {
            handled = true;
            enabledMeanwhile = window().IsEnabled();
        });
        run();
        EXPECT_TRUE(handled) << name;
        EXPECT_FALSE(enabledMeanwhile) << name;
        EXPECT_TRUE(window().IsEnabled()) << name;
    }
    // The prefix comes from the file name "x.lrn". No folder "x" is in the way, so the merge does
    // not have to ask for one.
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "2", "x7"}));
    Kartei saved;
    ASSERT_TRUE(saved.load(own.string()));
    EXPECT_EQ(saved.size(), 3u);
    EXPECT_FALSE(window().modified());
    EXPECT_NE(readFile(own.parent_path() / "own.tex").find("\\begin{document}"), std::string::npos);
}

TEST_F(FileCommandsTest, CardsCopiedStayOnTheClipboardWhenAnotherCardFileOpens) {
    const fs::path first = root_ / "eins" / "eins.lrn";
    const fs::path second = root_ / "zwei" / "zwei.lrn";
    ASSERT_TRUE(writeCardFile(first, {"a", "b"}));
    ASSERT_TRUE(writeCardFile(second, {"c"}));
    window().openCardFile(wx(first));
    // Positions count from 0 and both ends belong to the range, so (1, 1) copies just the second
    // card, "b".
    window().kartei().copyRange(1, 1);
    window().openCardFile(wx(second));
    EXPECT_EQ(cardNames(), std::vector<std::string>{"c"});
    ASSERT_EQ(window().kartei().clipboard().size(), 1u);
    EXPECT_EQ(window().kartei().clipboard()[0].name, "b");
}

// The target folder lies inside the folder being copied here, so the copy must leave its own
// target out or it would meet its own output.
TEST_F(FileCommandsTest, MergingFromTheOwnFolderDoesNotCopyTheFolderIntoItself) {
    const fs::path own = root_ / "own" / "own.lrn";
    ASSERT_TRUE(writeCardFile(own, {"1", "2"}));
    // A folder inside a sub-folder shows that the copy goes down more than one level.
    fs::create_directories(own.parent_path() / "bitmaps" / "tief");
    window().openCardFile(wx(own));

    EXPECT_TRUE(window().mergeCardFile(wx(own))); // prefix "own" is free
    const fs::path copy = own.parent_path() / "own";
    EXPECT_TRUE(fs::exists(copy / "own.lrn"));
    EXPECT_TRUE(fs::is_directory(copy / "bitmaps" / "tief"));
    EXPECT_FALSE(fs::exists(copy / "own"));
    // The cards of the file come in a second time, and the prefix keeps their names apart from the
    // originals.
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "2", "own1", "own2"}));
}

TEST_F(FileCommandsTest, MergeErrors) {
    // With no card file open the command stops at its error before any selector appears.
    command(ids::kMerge);
    EXPECT_EQ(prompter_.texts_of("error"),
              std::vector<wxString>{
                  L"Es muss eine Datei geöffnet sein, um eine weitere dazuladen zu können!"});
    EXPECT_TRUE(window().modified()) << "set before the check";

    const fs::path own = root_ / "own" / "own.lrn";
    ASSERT_TRUE(writeCardFile(own, {"1"}));
    window().openCardFile(wx(own));
    prompter_.calls.clear();
    command(ids::kMerge); // selector cancelled
    // A cancelled selector gives an empty path, which is reported as an error and not passed over
    // in silence.
    EXPECT_EQ(prompter_.texts_of("error"), std::vector<wxString>{"Leerer Dateiname!"});

    prompter_.calls.clear();
    EXPECT_FALSE(window().mergeCardFile(wx(root_ / "nirgends" / "n.lrn")));
    // Both messages are expected, in this order: the folder is copied first, and the file is still
    // tried after the copy has failed.
    EXPECT_EQ(prompter_.texts_of("error"),
              (std::vector<wxString>{wx(root_ / "nirgends") +
                                         "/ does not exist.  Can not copy directory.",
                                     "Die Datei konnte nicht geladen werden!"}));
}

TEST_F(FileCommandsTest, SavingTwiceKeepsTheContentBeforeTheSecondSaveAsBackup) {
    const fs::path d = root_ / "D";
    fs::create_directories(d);
    prompter_.files = {wx(d / "Vok.lrn")};
    command(ids::kNew);
    window().kartei().addCard(CardBuilder().name("1"));
    window().cardsChanged();
    command(ids::kSave);
    EXPECT_FALSE(window().modified());
    // At the first save there is no earlier file, so there is nothing to back up.
    EXPECT_FALSE(fs::exists(d / "Vok.lrn.bak"));
    const std::string first = readFile(d / "Vok.lrn");

    // cardsChanged() is left out here: "Speichern" writes the file even when the modified mark is
    // not set.
    window().kartei().addCard(CardBuilder().name("2"));
    // Backup copy and card file are written on a worker: the window's events
    // are served meanwhile.
    int served = 0;
    wxTheApp->CallAfter([&] { ++served; });
    command(ids::kSave);
    EXPECT_EQ(served, 1);
    EXPECT_EQ(readFile(d / "Vok.lrn.bak"), first);
    EXPECT_NE(readFile(d / "Vok.lrn"), first);
    EXPECT_TRUE(prompter_.texts_of("error").empty());
}

TEST_F(FileCommandsTest, AFailedSaveKeepsTheModifiedMark) {
    const fs::path gone = root_ / "gone" / "g.lrn";
    ASSERT_TRUE(writeCardFile(gone, {"1"}));
    window().openCardFile(wx(gone));
    // Opening moved the working directory into this folder. It is moved out again before the
    // folder is deleted, so that the process does not stand in a folder that is gone.
    wxSetWorkingDirectory(wx(root_));
    fs::remove_all(gone.parent_path());
    window().cardsChanged();

    // The card file is gone: that is a change on disk, and the user goes on.
    prompter_.answers = {wxYES};
    EXPECT_FALSE(window().saveCardFile());
    EXPECT_EQ(prompter_.texts_of("error"),
              std::vector<wxString>{"Die Datei konnte nicht gespeichert werden!"});
    EXPECT_TRUE(window().modified());

    // The exit stays when the save it asked for failed.
    prompter_.answers = {wxYES, wxYES};
    EXPECT_FALSE(window().confirmExit());
}

TEST_F(FileCommandsTest, ExitWithCancelStaysAndHasWrittenTheSettings) {
    window().cardsChanged();
    prompter_.answers = {wxCANCEL};
    // Close() returns false when the window refuses the close event, so the window lives on and
    // can be used below.
    EXPECT_FALSE(window().Close());
    EXPECT_TRUE(window().IsShown());
    EXPECT_TRUE(fs::exists(settings_));
    ASSERT_EQ(prompter_.calls.size(), 1u);
    EXPECT_EQ(prompter_.calls[0].text, "Vor dem Beenden speichern?");
    EXPECT_EQ(prompter_.calls[0].caption, "Frage:");
    // The mask leaves out other style bits such as an icon, so only the three buttons are checked.
    EXPECT_EQ(prompter_.calls[0].style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
    EXPECT_TRUE(window().modified());

    prompter_.answers = {wxNO};
    EXPECT_TRUE(window().confirmExit());
    // Answering No lets the exit go on but is not relied on to clear the modified mark. This call
    // clears it, so the next confirmExit() has nothing to ask.
    window().forgetChanges();
    prompter_.calls.clear();
    EXPECT_TRUE(window().confirmExit());
    EXPECT_TRUE(prompter_.calls.empty()) << "nothing to ask without changes";
}

TEST_F(FileCommandsTest, ExitWithYesSaves) {
    const fs::path f = root_ / "f" / "f.lrn";
    ASSERT_TRUE(writeCardFile(f, {"1"}));
    window().openCardFile(wx(f));
    window().kartei().addCard(CardBuilder().name("2"));
    window().cardsChanged();
    prompter_.answers = {wxYES};
    EXPECT_TRUE(window().confirmExit());
    Kartei saved;
    ASSERT_TRUE(saved.load(f.string()));
    EXPECT_EQ(saved.size(), 2u);
    // The file existed before this save, so its old content with one card goes into the backup.
    EXPECT_TRUE(fs::exists(root_ / "f" / "f.lrn.bak"));
}

} // namespace
} // namespace vokabrix::test
