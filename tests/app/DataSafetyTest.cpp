// What keeps the user's cards: no save over an unreadable card file, a question
// when the backup copy fails, read-only files, the modified mark of the grid
// commands and the recovery copy.

#include "MainWindowFixture.h"

#include "app/MainWindowIds.h"
#include "app/RecoverySnapshot.h"
#include "model/Kartei.h"
#include "model/RecoveryCopy.h"
#include "model/RecoveryFormat.h"

#include <wx/grid.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <random>
#include <sys/stat.h>

namespace vokabrix::test {
namespace {

namespace ids = app::ids;

// Compared below as the whole list of errors, so the window must show this text word for word and
// nothing besides it.
const wxString kUnreadableNotSaved = L"Nicht gespeichert: Die Kartei, die beim Laden nicht "
                                     L"gelesen werden konnte, wird nicht überschrieben.";

// The tests work on real files below root_, drive the window through window() and command(), and
// read what the user would have seen from the log in prompter_. An answer the window will need has
// to be put into prompter_ before the call that asks for it.
class DataSafetyTest : public MainWindowFixture {
protected:
    // Writes a card file with one card per name and opens it in the window. Each call gets a
    // folder of its own (k1, k2, ...), so a backup or recovery copy of one file never lies beside
    // another. It checks with EXPECT because the ASSERT macros return without a value and do not
    // compile in a function that returns one.
    fs::path open(const std::vector<std::string>& names, const std::string& name = "Vok.lrn") {
        const fs::path file = root_ / ("k" + std::to_string(++files_)) / name;
        EXPECT_TRUE(writeCardFile(file, names));
        window().openCardFile(wx(file));
        return file;
    }
    // Selects the rows first to last, both included and counted from 0. SelectRow(r, true) adds to
    // the selection, so rows selected before would stay in it without the ClearSelection() in
    // front.
    void selectRows(int first, int last) {
        window().grid()->ClearSelection();
        for (int r = first; r <= last; ++r)
            window().grid()->SelectRow(r, true);
    }
    // The path comes from RecoveryCopy itself, so the tests look where the program writes and do
    // not repeat the naming rule.
    std::string recoveryOf(const fs::path& file) { return RecoveryCopy::pathFor(file.string()); }
    // The card file part of a recovery copy (in front of its closing part).
    static std::string cardPartOf(const std::string& copy) {
        // The search runs from the end, so the last marker counts even if a card's text held the
        // same characters. In a copy without a closing part rfind() gives npos, and substr(0,
        // npos) returns all the bytes.
        const std::string bytes = readFile(copy);
        return bytes.substr(0, bytes.rfind("<wiederherstellung>\r\n"));
    }
    // Counted up before use, so the first folder has number 1. The tests that make folders
    // themselves take their numbers from here too, with another letter in front.
    int files_ = 0;
};

// Opening fails for each case, and from then on the window must refuse to write to that path,
// while a save under another name works and makes the window normal again.
TEST_F(DataSafetyTest, ACardFileThatCouldNotBeReadIsNeverSavedOver) {
    // make puts something unreadable at the given path; reason is a piece of the error expected on
    // opening, in UTF-8, and is therefore converted with FromUTF8 before the comparison.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // Opening a FIFO for reading normally blocks until somebody writes to it, so the second case
    // would hang here if the program opened the path without looking at its type. The ASSERT_EQ in
    // that lambda leaves the lambda alone; the test body would go on after a failed mkfifo.
    const std::vector<Case> cases = {
        {"larger than any card file",
         [](const fs::path& p) {
             std::ofstream(p) << "<karte>";
             // One byte over 1 GiB. The stream in the line before is a temporary and is closed at
             // its semicolon, so its 7 bytes are on disk before the file is stretched.
             fs::resize_file(p, (1ull << 30) + 1); // sparse: no disk space used
         },
         "ist zu groß"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "ist eine Pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log grows over the cases; without this the count of one error below would fail in
        // the second round.
        prompter_.calls.clear();
        const fs::path folder = root_ / ("u" + std::to_string(++files_));
        fs::create_directories(folder);
        const fs::path file = folder / "Vok.lrn";
        c.make(file);
        // A FIFO has no file size to ask for, so 0 fills the place and is not compared later. For
        // the large file the size stands in for the content, which spares reading 1 GiB.
        const auto sizeBefore = fs::is_regular_file(file) ? fs::file_size(file) : 0;
        window().openCardFile(wx(file));
        ASSERT_EQ(prompter_.texts_of("error").size(), 1u);
        EXPECT_TRUE(prompter_.texts_of("error")[0].StartsWith("Die Datei konnte nicht geladen"));
        EXPECT_TRUE(prompter_.texts_of("error")[0].Contains(wxString::FromUTF8(c.reason)));
        EXPECT_TRUE(window().unreadableCardFile());

        // The card goes straight into the model, past the window's commands, so cardsChanged() has
        // to tell the window about it.
        window().kartei().addCard(CardBuilder().name("neu"));
        window().cardsChanged();
        // Cancelled, or the same file chosen again: nothing is written.
        for (const wxString& answer : {wxString(), wx(file)}) {
            prompter_.calls.clear();
            // An empty name is what a cancelled file dialog returns. Each round supplies a single
            // name, and the dialog must appear once: a refused name does not open it again.
            prompter_.files = {answer};
            EXPECT_FALSE(window().saveCardFile());
            EXPECT_EQ(prompter_.texts_of("file").size(), 1u);
            EXPECT_EQ(prompter_.texts_of("error"), std::vector<wxString>{kUnreadableNotSaved});
            EXPECT_TRUE(window().modified());
        }
        // For the FIFO the type is what can be checked: a save that put a regular file in its
        // place would show here.
        if (fs::is_regular_file(file))
            EXPECT_EQ(fs::file_size(file), sizeBefore);
        else
            EXPECT_TRUE(fs::is_fifo(file));
        // The refusal has to come before the backup step, or a copy of the unreadable file would
        // lie here.
        EXPECT_FALSE(fs::exists(folder / "Vok.lrn.bak"));

        // Another name saves there, and from then on that is the card file.
        const fs::path other = folder / "Gerettet.lrn";
        prompter_.files = {wx(other)};
        EXPECT_TRUE(window().saveCardFile());
        Kartei saved;
        ASSERT_TRUE(saved.load(other.string()));
        // Just the card "neu": nothing of the unreadable file had got into the model.
        EXPECT_EQ(saved.size(), 1u);
        // Path, unreadable flag, modified mark and title have to change together. If the flag
        // stayed set, the next save would be refused for a file that is fine.
        EXPECT_EQ(window().currentPath(), wx(other));
        EXPECT_FALSE(window().unreadableCardFile());
        EXPECT_FALSE(window().modified());
        EXPECT_EQ(window().GetTitle(), "Vokabrix: " + wx(other));
    }
}

// A file that does not exist differs from one that cannot be read: its path is kept, the
// unreadable flag stays off, and saving creates it without a file dialog.
TEST_F(DataSafetyTest, AMissingCardFileIsCreatedBySaving) {
    const fs::path missing = root_ / "weg" / "neu.lrn";
    // The folder is there and just the file is missing, so the save has nothing but the file to
    // create.
    fs::create_directories(missing.parent_path());
    window().openCardFile(wx(missing));
    EXPECT_FALSE(window().unreadableCardFile());
    window().kartei().addCard(CardBuilder().name("1"));
    EXPECT_TRUE(window().saveCardFile());
    EXPECT_TRUE(prompter_.texts_of("file").empty());
    EXPECT_TRUE(fs::is_regular_file(missing));
}

TEST_F(DataSafetyTest, AFailedBackupCopyAsksBeforeTheFileIsReplaced) {
    const fs::path file = open({"1"});
    const std::string before = readFile(file);
    // A directory holds the backup's name, and a regular file can neither be written to it nor
    // renamed over it.
    fs::create_directory(file.string() + ".bak"); // the copy cannot be made
    window().kartei().addCard(CardBuilder().name("2"));
    window().cardsChanged();

    prompter_.answers = {wxNO};
    EXPECT_FALSE(window().saveCardFile());
    EXPECT_EQ(readFile(file), before);
    // After "no" the change exists in memory alone, so the mark must stay or closing would drop it
    // unasked.
    EXPECT_TRUE(window().modified());
    ASSERT_EQ(prompter_.texts_of("question").size(), 1u);
    EXPECT_EQ(prompter_.texts_of("question")[0],
              L"Die Sicherheitskopie (.bak) konnte nicht angelegt werden! Trotzdem speichern und "
              L"die bisherige Datei ersetzen?");

    // The directory is still in the way, so the second save meets the same obstacle; this time the
    // answer lets it replace the file without a backup.
    prompter_.answers = {wxYES};
    EXPECT_TRUE(window().saveCardFile());
    EXPECT_NE(readFile(file), before);
    EXPECT_FALSE(window().modified());
}

TEST_F(DataSafetyTest, AReadOnlyCardFileIsNotReplaced) {
    const fs::path file = open({"1"});
    const std::string before = readFile(file);
    // Takes the write permission away and leaves reading, which readFile() needs below. Replacing
    // a file by rename asks for write permission on the folder and not on the file, so the program
    // has to look at the file's own mode to refuse here.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    window().kartei().addCard(CardBuilder().name("2"));
    window().cardsChanged();
    EXPECT_FALSE(window().saveCardFile());
    EXPECT_EQ(prompter_.texts_of("error"),
              std::vector<wxString>{L"Die Datei \"" + wx(file) + L"\" ist schreibgeschützt."});
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(window().modified());
}

// With the last row gone no selection may be left over, because the row commands are enabled by it
// and would act on rows that no longer exist.
TEST_F(DataSafetyTest, CuttingEveryCardClearsTheSelectionAndTheRowCommands) {
    open({"1", "2", "3"});
    selectRows(0, 2);
    command(ids::kCut);
    EXPECT_TRUE(window().kartei().empty());
    EXPECT_FALSE(window().hasSelectedRows());
    for (int id : {ids::kCut, ids::kCopy, ids::kEditDelete, ids::kCardsDelete})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(window().modified());
    // The cut cards live on in the card file's clipboard, so emptying the grid has not lost them.
    EXPECT_EQ(window().kartei().clipboard().size(), 3u);
}

TEST_F(DataSafetyTest, ChangesKeepARecoveryCopyThatSavingRemoves) {
    const fs::path file = open({"1", "2", "3"});
    const std::string copy = recoveryOf(file);
    EXPECT_FALSE(fs::exists(copy));

    selectRows(0, 0);
    // Taken before the first command, so the span measured later also holds the time of the first
    // write and is rather too long than too short.
    const auto first = std::chrono::steady_clock::now();
    command(ids::kEditDelete);
    // The copy is written in the background; reading it without this wait could come before the
    // file is there.
    window().waitForRecoveryCopy();
    const std::string afterDelete = window().kartei().toBytes();
    EXPECT_EQ(cardPartOf(copy), afterDelete);

    // A second change within 2 s waits for its turn, then is written too.
    selectRows(0, 0);
    command(ids::kCut);
    window().waitForRecoveryCopy();
    // The check makes sense only while the second write is surely still held back. On a slow
    // machine that write may already be done, so beyond 1.5 s, half a second short of the 2 s, the
    // check is left out: at 1.2 s it runs, at 1.7 s it does not.
    if (std::chrono::steady_clock::now() - first < std::chrono::milliseconds(1500)) {
        EXPECT_EQ(cardPartOf(copy), afterDelete);
    }
    const std::string afterCut = window().kartei().toBytes();
    // Polls until the delayed write has come. Each round waits for the background work first, so
    // the file is not read in the middle of a write.
    EXPECT_TRUE(waitFor([&] {
        window().waitForRecoveryCopy();
        return cardPartOf(copy) == afterCut;
    }));

    // The copy loads as a card file.
    Kartei restored;
    ASSERT_TRUE(restored.load(copy));
    // Three cards, less one deleted and one cut. The closing part does not disturb the loader.
    EXPECT_EQ(restored.size(), 1u);

    EXPECT_TRUE(window().saveCardFile());
    EXPECT_FALSE(fs::exists(copy));
}

// A snapshot is taken at once; its bytes, made later on the worker, are exactly
// what the card file held then, whatever changed since. The snapshots reuse
// the copy of the one before: each change is one the learner or a command
// makes, and each must come out byte for byte.
TEST(RecoverySnapshot, MakesTheBytesOfTheStateItWasTakenFrom) {
    const std::string sample = readFile(fs::path(VOKABRIX_TEST_DATA) / "sample.lrn");
    // Cuts the first card type out of the sample as a file of its own. typeEnd is where the
    // closing tag begins, so the length adds the tag's 12 characters and its line end of 2.
    const auto typeStart = sample.find("<kartentyp>");
    const auto typeEnd = sample.find("</kartentyp>");
    ASSERT_NE(typeEnd, std::string::npos);
    const std::string typeOnly =
        sample.substr(typeStart, typeEnd + std::string("</kartentyp>\r\n").size() - typeStart);

    Kartei kartei;
    kartei.loadFromBytes(sample);
    // The heading's literal is split after \xdf because the following "e" is a hex digit and would
    // be read as part of the escape.
    for (int i = 0; i < 3; ++i)
        kartei.addCard(CardBuilder()
                           .name("Karte " + std::to_string(i))
                           .heading("Stra\xdf"
                                    "e")
                           .answer(1'700'000'000'000 + i, 100));
    // The changes run in this order on the same card file and build on each other. "nothing" comes
    // first and covers the snapshot that has no earlier one to reuse.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"an answer", [&] { kartei.recordAnswer(1, false, 1'700'000'100'000); }},
        {"a longer text",
         [&] { kartei.updateCard(0, [](Karte& k) { k.ueberschrift += std::string(300, 'x'); }); }},
        {"number and order",
         [&] {
             kartei.setMaxNumber(kartei.maxNumber() + 5);
             kartei.setRandomOrder(!kartei.randomOrder());
         }},
        {"a new card", [&] { kartei.addCard(CardBuilder().name("neu")); }},
        {"a card type", [&] { kartei.loadFromBytes(typeOnly); }},
        {"cards deleted", [&] { kartei.deleteRange(0, 1); }},
        {"the time method reset", [&] { kartei.resetTimeMethod(); }},
    };
    // Lives through the whole loop; a new object in each round would have no earlier copy to
    // reuse, and the reuse would go untested.
    app::RecoverySnapshots snapshots;
    // Empty, so that the first round, which changes nothing, still passes the check that the bytes
    // differ from the ones before.
    std::string before = "";
    std::function<std::string()> held; // one snapshot still out when the next is taken
    std::string heldBytes;
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        // The expected bytes are made before the snapshot is taken. The model is then changed
        // again before the snapshot is called, so one that read the live model would give
        // different bytes.
        const std::string now = kartei.toBytes();
        EXPECT_NE(now, before) << "the change shows in the file";
        auto snapshot = snapshots.take(kartei);
        kartei.recordAnswer(0, true, 1'700'000'200'000); // after the snapshot
        kartei.setRandomOrder(!kartei.randomOrder());
        EXPECT_EQ(snapshot(), now);
        // Filled in the round "number and order" and called in the next, "a new card", after that
        // round's snapshot was taken. Reusing the copy for the newer snapshot must not alter the
        // older one. It is also the second call of the same snapshot, which must give the same
        // bytes again.
        if (held) {
            EXPECT_EQ(held(), heldBytes);
            held = nullptr;
        }
        if (std::string(what) == "number and order") {
            held = std::move(snapshot);
            heldBytes = now;
        }
        // Turns the order back, while the extra answer stays in the model. before is read after
        // both, so the next round's comparison sees the next change alone and not this answer.
        kartei.setRandomOrder(!kartei.randomOrder());
        before = kartei.toBytes();
    }
    // The variant without reuse has to hold its own state as well: the model is emptied before the
    // bytes are made. before still fits, since nothing has changed after the last round.
    const auto plain = app::takeRecoverySnapshot(kartei);
    kartei.clear();
    EXPECT_EQ(plain(), before);
}

TEST_F(DataSafetyTest, ClosingWithoutSavingRemovesTheRecoveryCopy) {
    const fs::path file = open({"1", "2"});
    const std::string before = readFile(file);
    selectRows(1, 1);
    command(ids::kEditDelete);
    window().waitForRecoveryCopy();
    // Makes sure there is a copy at all; otherwise its absence at the end would prove nothing.
    ASSERT_TRUE(fs::exists(recoveryOf(file)));
    // The answer to the question whether to save. confirmExit() still returns true, as "no" means
    // to close without the changes and not to stay.
    prompter_.answers = {wxNO};
    EXPECT_TRUE(window().confirmExit());
    EXPECT_FALSE(fs::exists(recoveryOf(file)));
    EXPECT_EQ(readFile(file), before) << "the card file itself is as it was";
}

TEST_F(DataSafetyTest, OpeningOffersANewerRecoveryCopy) {
    for (const int answer : {wxYES, wxNO}) {
        SCOPED_TRACE(answer == wxYES ? "yes" : "no");
        const fs::path file = root_ / ("r" + std::to_string(++files_)) / "Vok.lrn";
        ASSERT_TRUE(writeCardFile(file, {"gespeichert"}));
        // Written as an ordinary card file, so the copy has no closing part to say which card file
        // it belongs to.
        ASSERT_TRUE(writeCardFile(recoveryOf(file), {"gespeichert", "ungesichert"}));
        // The access and the modification time, in seconds and nanoseconds. The card file is dated
        // back while the copy has the time of now, which makes the copy the newer one.
        const timespec older[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), older, 0), 0);

        prompter_.calls.clear();
        prompter_.answers = {answer};
        // After the round with "yes" the window holds restored cards that were not saved. A
        // question about them would use up the answer meant for the recovery copy.
        window().forgetChanges();
        window().openCardFile(wx(file));
        const auto questions = prompter_.texts_of("question");
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_TRUE(questions[0].StartsWith(L"Es gibt ungesicherte Änderungen vom "));
        // A copy without its closing part, as earlier versions wrote them.
        EXPECT_TRUE(questions[0].Contains(L"älteren Vokabrix-Version")) << questions[0];
        EXPECT_TRUE(questions[0].Contains(L"Wiederherstellen?"));
        if (answer == wxYES) {
            EXPECT_EQ(cardNames(), (std::vector<std::string>{"gespeichert", "ungesichert"}));
            // The restored cards are not in the card file yet, so the window has to count as
            // modified. The path stays that of the card file in both rounds, so a later save does
            // not go to the copy.
            EXPECT_TRUE(window().modified());
        } else {
            EXPECT_EQ(cardNames(), std::vector<std::string>{"gespeichert"});
            EXPECT_FALSE(window().modified());
        }
        EXPECT_EQ(window().currentPath(), wx(file));
    }

    // An older copy (the card file was saved after it) is not offered.
    const fs::path file = root_ / "alt" / "Vok.lrn";
    ASSERT_TRUE(writeCardFile(file, {"gespeichert"}));
    ASSERT_TRUE(writeCardFile(recoveryOf(file), {"alt"}));
    // Now the copy is the one dated back. The round before ended with "no" and without changes, so
    // nothing has to be forgotten before opening.
    const timespec older[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, recoveryOf(file).c_str(), older, 0), 0);
    prompter_.calls.clear();
    window().openCardFile(wx(file));
    EXPECT_TRUE(prompter_.texts_of("question").empty());
    EXPECT_EQ(cardNames(), std::vector<std::string>{"gespeichert"});
}

// A card file of ten cards, opened, changed and left with a recovery copy by the
// program, then the copy damaged in many ways or made from another version of
// the card file. Whatever the user answers, no card of the card file is lost
// without a question that says what is wrong, and the copy is kept aside.
TEST_F(DataSafetyTest, ADamagedOrForeignRecoveryCopyIsNeverRestoredSilently) {
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i)
        names.push_back(std::to_string(i));
    // A real copy, as the program writes it: one more card than the file.
    const fs::path source = open(names);
    window().kartei().addCard(CardBuilder().name("11"));
    window().cardsChanged();
    window().waitForRecoveryCopy();
    // Read before forgetChanges(), so it does not matter here whether that call leaves the copy in
    // place.
    const std::string sound = readFile(recoveryOf(source));
    window().forgetChanges();
    ASSERT_NE(sound.find("<wiederherstellung>"), std::string::npos);

    // The fixed seed gives the same damage in each run with the same standard library, so a
    // failing trial can be repeated by its number.
    std::mt19937 random(20261219);
    // Both ends are included, so an upper end used as an index must itself be a valid position.
    auto between = [&](std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(random);
    };
    // Count is the number of kinds and must stay last. kindNames is indexed by these values, so a
    // new kind needs its name at the same place.
    enum Kind { Cut, RandomBytes, Empty, OneByteChanged, OtherVersion, Count };
    const char* const kindNames[] = {"cut", "random bytes", "empty", "one byte changed",
                                     "other version"};
    int restoredWithQuestion = 0, keptAside = 0;
    constexpr int kTrials = 100;
    for (int trial = 0; trial < kTrials; ++trial) {
        // The kind changes with each trial and the answer with each block of five: trial 7 is kind
        // 2, "empty", in block 1 with "no"; trial 10 is "cut" in block 2 with "yes". 100 trials
        // give each kind ten times with either answer.
        const Kind kind = static_cast<Kind>(trial % Count);
        const bool yes = (trial / Count) % 2 == 0; // every kind with both answers
        SCOPED_TRACE(std::to_string(trial) + " " + kindNames[kind] + (yes ? " yes" : " no"));
        const fs::path file = root_ / ("t" + std::to_string(trial)) / "Vok.lrn";
        ASSERT_TRUE(writeCardFile(file, names));
        const std::string before = readFile(file);
        std::string copy = sound;
        switch (kind) {
        case Cut:
            // Keeps at least one byte and loses at least one. Even a copy that lacks just its last
            // byte has to count as damaged.
            copy.resize(between(1, sound.size() - 1));
            break;
        case RandomBytes:
            copy.resize(between(1, 3000));
            // The numbers are drawn as size_t and cast, because uniform_int_distribution is not
            // defined for character types.
            for (char& c : copy)
                c = static_cast<char>(between(0, 255));
            break;
        case Empty:
            copy.clear();
            break;
        case OneByteChanged:
            // Flips one bit somewhere from the start up to the "<" of <karten>, so the length
            // stays and the byte surely differs: "k" turns into "K". The cards behind it remain
            // readable, so loading them without trouble is no proof of a sound copy.
            copy[between(0, sound.find("<karten>"))] ^= 0x20;
            break;
        case OtherVersion: {
            // Made from the card file before it was changed and saved by
            // someone else (it had one card less then).
            Kartei older;
            older.loadFromBytes(before);
            older.deleteRange(0, 0);
            // The copy is sealed properly with its nine cards, so its bytes are in order. Only the
            // identity differs from the card file on disk, by one flipped bit in the hash, which
            // makes it foreign and not damaged.
            CardFileIdentity was = CardFileIdentity::of(file.string(), true);
            was.hash ^= 1;
            copy = sealRecoveryCopy(older.toBytes(), older.size(), was);
            break;
        }
        case Count:
            break;
        }
        // The temporary stream is closed at the end of the statement, so the whole copy is on disk
        // before the window opens the card file.
        std::ofstream(recoveryOf(file), std::ios::binary) << copy;

        prompter_.calls.clear();
        prompter_.answers.clear();
        prompter_.defaultAnswer = yes ? wxYES : wxNO;
        window().openCardFile(wx(file));
        const auto asked = prompter_.texts_of("question");
        const auto told = prompter_.texts_of("message");
        // A question where there is something to restore, a mere notice where there is not; never
        // both, and never silence.
        ASSERT_EQ(asked.size() + told.size(), 1u) << "one question or notice";
        const wxString said = asked.empty() ? told[0] : asked[0];
        // This ending belongs to the question for a sound and matching copy; the test on restoring
        // no cards expects it.
        EXPECT_FALSE(said.EndsWith(L". Wiederherstellen?")) << said << " is the plain question";
        EXPECT_TRUE(said.Contains(L"beschädigt") || said.Contains(L"anderen Stand")) << said;

        // Kept aside under a name of its own, byte for byte.
        EXPECT_FALSE(fs::exists(recoveryOf(file)));
        // The dot at the end of the prefix asks for a further part in the name, so the card file
        // and a .bak beside it are not counted.
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with("Vok.lrn.wiederherstellung."))
                aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), copy);
        EXPECT_TRUE(said.Contains(wx(aside[0]))) << said;
        keptAside += 1;

        // "Ja" at the exit saves what the window holds; a card file that would
        // lose cards asks first.
        const std::size_t shown = window().kartei().size();
        // Feeds the summary line alone. A restored copy that happens to hold ten cards is not
        // counted.
        if (shown != names.size())
            restoredWithQuestion += 1;
        prompter_.calls.clear();
        // Answers the question whether to save; a second question falls back to the default set
        // above. With "yes" both are agreed to, even the saving of an empty card file.
        prompter_.answers = {wxYES};
        window().confirmExit();
        Kartei saved;
        ASSERT_TRUE(saved.load(file.string()));
        // Restoring left no card in the window, so saving would wipe out ten. The exit must then
        // ask twice: whether to save, and whether to overwrite the cards with nothing.
        if (window().kartei().empty()) {
            EXPECT_EQ(prompter_.texts_of("question").size(), 2u)
                << "saving no cards over ten is asked";
        }
        if (!yes) {
            EXPECT_EQ(readFile(file), before);
        }
        window().forgetChanges();
    }
    prompter_.defaultAnswer = wxCANCEL;
    std::printf("%d damaged or foreign copies: %d kept aside, %d restored after a question\n",
                kTrials, keptAside, restoredWithQuestion);
}

TEST_F(DataSafetyTest, AfterRestoringNoCardsSavingOverTheCardFileIsAsked) {
    const fs::path file = open({"1", "2"});
    const std::string before = readFile(file);
    // Every card was deleted, then the program was killed: the copy holds none.
    ASSERT_TRUE(writeFileAtomically(
        recoveryOf(file),
        sealRecoveryCopy(Kartei().toBytes(), 0, CardFileIdentity::of(file.string(), true))));
    prompter_.calls.clear();
    // Used in this order: restore the copy, refuse the first save, agree to the second. The copy
    // is intact and carries the identity of the file on disk, so the first question is the plain
    // one.
    prompter_.answers = {wxYES, wxNO, wxYES};
    window().openCardFile(wx(file));
    ASSERT_EQ(prompter_.texts_of("question").size(), 1u);
    EXPECT_TRUE(prompter_.texts_of("question")[0].EndsWith(L". Wiederherstellen?"));
    EXPECT_TRUE(window().kartei().empty());
    EXPECT_FALSE(window().saveCardFile()) << "no: the two cards stay";
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(prompter_.texts_of("question").back(),
              L"Die wiederhergestellte Kartei enthält keine Karten. Die gespeicherte Kartei „" +
                  wx(file) + L"“ trotzdem mit einer leeren Kartei überschreiben?");
    EXPECT_TRUE(window().saveCardFile()) << "yes: as the user wants";
    Kartei saved;
    ASSERT_TRUE(saved.load(file.string()));
    EXPECT_TRUE(saved.empty());
}

TEST_F(DataSafetyTest, ACardFileChangedOnDiskIsNotOverwrittenUnasked) {
    const wxString question =
        L"Die Kartei wurde inzwischen außerhalb von Vokabrix geändert. Trotzdem speichern?";
    // One answer and what it must lead to. "yes" leaves the window's three cards on disk; "no" and
    // "cancel" leave the two that came from outside.
    struct Case {
        const char* name;
        int answer;
        bool elsewhere;        // a file name is asked for and saved there
        std::size_t diskCards; // in the card file afterwards
    };
    for (const Case& c : {Case{"yes overwrites", wxYES, false, 3},
                          Case{"no saves under another name", wxNO, true, 2},
                          Case{"cancel saves nothing", wxCANCEL, false, 2}}) {
        SCOPED_TRACE(c.name);
        const fs::path file = open({"1", "2"});
        window().kartei().addCard(CardBuilder().name("hier"));
        window().cardsChanged();
        // A sync tool puts another version in place.
        ASSERT_TRUE(writeCardFile(file, {"1", "dort"}));
        const std::string theirs = readFile(file);
        const fs::path other = file.parent_path() / "Kopie.lrn";
        prompter_.calls.clear();
        prompter_.answers = {c.answer};
        // The name is supplied in all three rounds, but it may be used after "no" alone; the count
        // of file dialogs below checks that.
        prompter_.files = {wx(other)};
        // "no" refuses the overwriting and not the saving, so it still returns true once the cards
        // are saved in the other file.
        EXPECT_EQ(window().saveCardFile(), c.answer != wxCANCEL);
        const auto asked = prompter_.texts_of("question");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].StartsWith(question)) << asked[0];
        EXPECT_EQ(prompter_.texts_of("file").size(), c.elsewhere ? 1u : 0u);
        Kartei onDisk;
        ASSERT_TRUE(onDisk.load(file.string()));
        EXPECT_EQ(onDisk.size(), c.diskCards);
        if (c.answer != wxYES) {
            // The count of two would also fit the file as first opened, so the bytes are compared
            // to show that the outside version was kept.
            EXPECT_EQ(readFile(file), theirs);
        }
        if (c.elsewhere) {
            Kartei copy;
            ASSERT_TRUE(copy.load(other.string()));
            EXPECT_EQ(copy.size(), 3u);
            EXPECT_EQ(window().currentPath(), wx(other));
        }
        // Saved (or not): the next save asks only when the file changes again.
        prompter_.calls.clear();
        // After a save the window has to know the file as it now is on disk. If it kept the old
        // state, its own write would look like a change from outside and be asked about.
        if (c.answer != wxCANCEL) {
            window().cardsChanged();
            EXPECT_TRUE(window().saveCardFile());
            EXPECT_TRUE(prompter_.texts_of("question").empty());
        }
        window().forgetChanges();
    }
}

TEST_F(DataSafetyTest, TheRecoveryCopyOfACardFileChangedOnDiskIsOfferedWithAWarning) {
    const fs::path file = open({"1", "2"});
    window().kartei().addCard(CardBuilder().name("ungesichert"));
    window().cardsChanged();
    window().waitForRecoveryCopy();
    const std::string copy = readFile(recoveryOf(file));
    window().forgetChanges();
    // Puts the copy back by its bytes, since forgetChanges() has ended the session in which it was
    // written.
    ASSERT_TRUE(writeFileAtomically(recoveryOf(file), copy)); // as a crash leaves it
    // Then the card file comes back from a sync in another version, with the
    // same time as before.
    const auto time = fs::last_write_time(file);
    ASSERT_TRUE(writeCardFile(file, {"1", "2", "anderswo"}));
    // With the old time back in place the time no longer shows that the file changed. The
    // difference has to be found by comparing the card file with what the copy recorded about it.
    fs::last_write_time(file, time);

    prompter_.calls.clear();
    prompter_.answers = {wxNO};
    window().openCardFile(wx(file));
    ASSERT_EQ(prompter_.texts_of("question").size(), 1u);
    EXPECT_TRUE(prompter_.texts_of("question")[0].Contains(L"an einem anderen Stand der Kartei"));
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "2", "anderswo"}));
    // Once answered, the copy no longer lies under its usual name, so the next opening does not
    // offer it again.
    EXPECT_FALSE(fs::exists(recoveryOf(file)));
}

} // namespace
} // namespace vokabrix::test
