// A real main window in a child process learns four cards, or enters three, and
// is killed (SIGKILL) once it has written its recovery copy, without saving.
// Opening the card file again offers the copy, and it brings back exactly the
// cards the child had. The child is this test program, started again with a
// filter that selects one of the KillTrialChild tests (skipped otherwise).

#include "CardEntrySupport.h"
#include "MainWindowFixture.h"

#include "app/MainWindowIds.h"
#include "common/AtomicFile.h"
#include "editing/CardEntryIds.h"
#include "editing/karteneingabe_neu2.h"
#include "editing/textloader.h"
#include "gui/Encoding.h"
#include "learning/BackDialogIds.h"
#include "learning/FrontDialogIds.h"
#include "model/RecoveryCopy.h"
#include "model/RecoveryFormat.h"
#include "support/ModalDriver.h"

#include <wx/textctrl.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Proves with killed processes that cards survive a crash. A KillTrial test makes a card file,
// starts this program again with one KillTrialChild test selected, and hands it the folder in an
// environment variable. The two sides then talk through files only: the child leaves a marker in
// the folder, and the parent polls for it and sends SIGKILL. After reaping the child, the parent
// opens the card file in its own window and looks at the questions asked and the cards restored.
extern char** environ;

namespace vokabrix::test {
namespace {

namespace ids = app::ids;
namespace front = front_dialog;
namespace back = back_dialog;

// Names the environment variable that holds the trial folder. Its presence is also what tells a
// child from the parent.
constexpr const char* kTrialFolder = "VOKABRIX_KILL_TRIAL_DIR";

// The folder of the card file the child works on; none when this is no child.
std::optional<fs::path> childFolder() {
    // An empty value counts as unset, so the program then runs as a parent.
    const char* dir = std::getenv(kTrialFolder);
    if (!dir || !*dir)
        return std::nullopt;
    return fs::path(dir);
}

// The child's side: open, change, note what the cards are, then idle as the
// program does until it is killed.
class KillTrialChild : public MainWindowFixture {
protected:
    void openCardFile() {
        // Dereferenced without a check: a test must have skipped itself first when there is no
        // child folder.
        folder_ = *childFolder();
        window().openCardFile(wx(folder_ / "k.lrn"));
        ASSERT_FALSE(window().kartei().empty());
    }
    void noteCardsAndIdle() {
        // Written atomically because the parent reads the file as soon as it exists and must not
        // see half of it. No sync is needed, as data handed to the system outlives a SIGKILL of
        // the process.
        ASSERT_TRUE(writeFileAtomically((folder_ / "expected").string(),
                                        window().kartei().toBytes(), {.sync = false}));
        // The condition is never met, so this waits the full 120 seconds. That is longer than the
        // 90 seconds runTrials gives its children, so the kill comes first.
        waitFor([] { return false; }, std::chrono::seconds(120));
        ADD_FAILURE() << "the child was not killed";
    }
    fs::path folder_;
    ModalDriver driver_;
};

TEST_F(KillTrialChild, LearnsFourCards) {
    if (!childFolder())
        GTEST_SKIP() << "started by KillTrial only";
    openCardFile();
    // The steps are queued before the command is sent, because the command does not return until
    // its dialogs are closed. Four cards are turned and answered, and the fourth answer also ends
    // the run, leaving two of the six cards unasked.
    driver_.press(front::kTurn).press(back::kKnown);
    driver_.press(front::kTurn).press(back::kNotKnown);
    driver_.press(front::kTurn).press(back::kKnown);
    driver_.press(front::kTurn).press(back::kKnownEnd);
    command(ids::kLearnTime);
    ASSERT_TRUE(driver_.finished());
    noteCardsAndIdle();
}

TEST_F(KillTrialChild, EntersThreeCards) {
    if (!childFolder())
        GTEST_SKIP() << "started by KillTrial only";
    openCardFile();
    for (const char* word : {"Hund", "Katze", "Maus"}) {
        const bool last = std::string(word) == "Maus";
        // Runs later, inside the dialog's modal loop, so word and last are captured by value; the
        // loop variables are gone by then.
        driver_.then([word, last](wxDialog& dialog) {
            auto& entry = dynamic_cast<editing::karteneingabe_neu2&>(dialog);
            // ChangeValue sets the text without sending a text event, unlike SetValue.
            entry.text(0)->textCtrl()->ChangeValue(word);
            entry.heading()->ChangeValue(wxString::FromUTF8("Tiere äö"));
            // The first two cards go on to the next one in the same dialog; only the third closes
            // it with OK.
            clickButton(&entry, last ? wxID_OK : editing::cardentry_ids::kNext);
        });
    }
    command(ids::kEnterCards);
    ASSERT_TRUE(driver_.finished());
    noteCardsAndIdle();
}

TEST_F(KillTrialChild, SavesAgainAndAgain) {
    if (!childFolder())
        GTEST_SKIP() << "started by KillTrial only";
    openCardFile();
    // Has no end of its own: the parent's kill, or a failed save, stops it.
    for (int n = 0;; ++n) {
        window().kartei().addCard(CardBuilder().name("neu " + std::to_string(n)));
        window().cardsChanged();
        ASSERT_TRUE(window().saveCardFile());
        // The marker is written after the first save has finished, so the parent's random wait
        // begins when saving is already under way.
        if (n == 0)
            std::ofstream(folder_ / "saving") << "1";
    }
}

TEST_F(KillTrialChild, HoldsTheCardFileOpen) {
    if (!childFolder())
        GTEST_SKIP() << "started by KillTrial only";
    openCardFile();
    // Nothing is changed here; the "expected" file serves only to tell the parent that the card
    // file is open.
    noteCardsAndIdle();
}

// The parent's side.
class KillTrial : public MainWindowFixture {
protected:
    // A card file with six cards (or more), one answered long ago.
    fs::path makeCardFile(const fs::path& folder, int cards = 6) {
        Kartei kartei;
        for (int i = 1; i <= cards; ++i)
            kartei.addCard(
                CardBuilder().name(std::to_string(i)).heading("Wort " + std::to_string(i)));
        kartei.recordAnswer(0, true, 1'600'000'000'000);
        // Keeps the numbering in step with the cards: with six cards, the next one entered becomes
        // number 7, which the test of entered cards relies on.
        kartei.setMaxNumber(cards);
        for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
            fs::create_directories(folder / sub);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(kartei.save((folder / "k.lrn").string(), {.sync = false}));
        return folder / "k.lrn";
    }

    pid_t startChild(const std::string& test, const fs::path& folder) {
        const std::string filter = "--gtest_filter=KillTrialChild." + test;
        // The link is resolved here, in the parent; it exists on Linux only.
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        // The child gets the parent's environment without any trial folder already in it, followed
        // by its own, so that the variable cannot occur twice.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!std::string(*e).starts_with(kTrialFolder))
                env.emplace_back(*e);
        env.push_back(std::string(kTrialFolder) + "=" + folder.string());
        // The pointers lead into the strings of env, so they are taken only when env is complete;
        // a later push_back could move the strings.
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string selfArg = self, filterArg = filter;
        char* argv[] = {selfArg.data(), filterArg.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The log lies beside the trial folder, for example LearnsFourCards0.log next to
        // LearnsFourCards0. runTrials builds the same path when it reports a failure.
        const std::string log =
            (folder.parent_path() / (folder.filename().string() + ".log")).string();
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // The actions run in the order they were added: standard output is opened first, then
        // standard error is made a copy of it.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        // posix_spawn returns the error number itself, so 0 is the only success.
        const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0);
        return rc == 0 ? pid : -1;
    }

    // True once the child has noted its cards and its recovery copy holds
    // exactly them, as a whole copy made from the card file on disk.
    static bool copyHoldsTheChildsCards(const fs::path& file, std::string& expected) {
        const fs::path noted = file.parent_path() / "expected";
        if (!fs::exists(noted))
            return false;
        expected = readFile(noted);
        // The copy is checked against the card file as it now is on disk, so one made from another
        // state of the file does not count.
        const RecoveryCheck check = checkRecoveryCopy(RecoveryCopy::pathFor(file.string()),
                                                      CardFileIdentity::of(file.string(), true));
        // A sound copy is not enough: it may date from an earlier answer of the same run. Only
        // when its bytes equal the noted cards may the child be killed.
        return check.state == RecoveryState::Sound && check.kartei.toBytes() == expected;
    }

    // Runs trials children at once: each changes its own card file and is killed once its
    // copy is written. Then each card file is opened here, and the copy is
    // offered and restores the child's cards exactly.
    void runTrials(const std::string& test, int trials, int atOnce) {
        int restored = 0;
        for (int first = 0; first < trials; first += atOnce) {
            struct Child {
                fs::path file;
                pid_t pid;
                std::string before;
                std::string expected;
                bool killed = false;
            };
            std::vector<Child> children;
            // The last batch may be smaller: 25 trials, 10 at once, run as 10, 10 and 5.
            for (int t = first; t < std::min(trials, first + atOnce); ++t) {
                const fs::path file = makeCardFile(root_ / (test + std::to_string(t)));
                // Braces evaluate from left to right, so the bytes are read after the child has
                // started. That works only for child tests that never save the card file.
                children.push_back(
                    {file, startChild(test, file.parent_path()), readFile(file), {}, false});
            }
            // One deadline for the whole batch, not for each child.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
            for (bool waiting = true; waiting && std::chrono::steady_clock::now() < deadline;) {
                waiting = false;
                for (Child& c : children) {
                    // A child that could not be started is passed over, so it does not hold up the
                    // others until the deadline.
                    if (c.killed || c.pid < 0)
                        continue;
                    if (copyHoldsTheChildsCards(c.file, c.expected)) {
                        ::kill(c.pid, SIGKILL);
                        c.killed = true;
                    } else {
                        waiting = true;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            for (Child& c : children) {
                SCOPED_TRACE(c.file.string());
                // The test for a positive pid matters: kill with -1 would signal every process the
                // user may signal.
                if (!c.killed && c.pid > 0)
                    ::kill(c.pid, SIGKILL);
                int status = 0;
                // The child must be gone before its card file is opened here. While it lives,
                // opening would bring up the question about another running program instead.
                if (c.pid > 0)
                    ::waitpid(c.pid, &status, 0);
                ASSERT_TRUE(c.killed) << readFile(c.file.parent_path().string() + ".log");
                // Shows that the signal ended the child, and not a crash or a normal exit.
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
                EXPECT_EQ(readFile(c.file), c.before) << "nothing was saved";

                prompter_.calls.clear();
                // A single answer, for the single question expected: whether to restore.
                prompter_.answers = {wxYES};
                window().openCardFile(wx(c.file));
                const auto questions = prompter_.texts_of("question");
                ASSERT_EQ(questions.size(), 1u);
                EXPECT_TRUE(questions[0].StartsWith(L"Es gibt ungesicherte Änderungen vom "));
                EXPECT_TRUE(questions[0].EndsWith(L". Wiederherstellen?"));
                EXPECT_EQ(window().kartei().toBytes(), c.expected);
                // Without this, a child that changed nothing would pass all the checks above.
                EXPECT_NE(c.expected, c.before);
                EXPECT_TRUE(window().modified());
                restored += window().kartei().toBytes() == c.expected;
                // Drops the restored changes, so that the next card file is opened from a window
                // without unsaved cards.
                window().forgetChanges();
            }
        }
        std::printf("%s: %d of %d killed children's cards came back exactly\n", test.c_str(),
                    restored, trials);
    }
};

// A whole card file as the program writes it reads back to the same bytes; a
// cut one does not.
bool wholeCardFile(const std::string& bytes) {
    Kartei kartei;
    kartei.loadFromBytes(bytes);
    // The comparison finds a cut file because the cards that could be read no longer give the same
    // bytes. An empty result fails even if the bytes agree.
    return !kartei.empty() && kartei.toBytes() == bytes;
}

int trialCount(int fallback) {
    const char* n = std::getenv("VOKABRIX_KILL_TRIALS");
    // Zero, a negative number or text that is no number gives the fallback, as atoi returns 0 for
    // such text.
    return n && std::atoi(n) > 0 ? std::atoi(n) : fallback;
}

TEST_F(KillTrial, EveryAnswerOfALearningRunComesBack) {
    // A process that has the trial folder set is a child and must not start children of its own.
    if (childFolder())
        GTEST_SKIP();
    runTrials("LearnsFourCards", trialCount(100), 10);
    // The window still holds the cards restored in the last trial.
    const auto& cards = window().kartei().cards();
    ASSERT_EQ(cards.size(), 6u);
    std::size_t answers = 0;
    for (const Karte& card : cards)
        answers += card.abfrage.size();
    EXPECT_EQ(answers, 1u + 4u) << "the old answer and the four of the run";
}

TEST_F(KillTrial, CardsEnteredComeBackWithTheirTexts) {
    if (childFolder())
        GTEST_SKIP();
    runTrials("EntersThreeCards", trialCount(5), 5);
    EXPECT_EQ(cardNames(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // Index 6 is the first card after the original six, number 7.
    const Karte& hund = window().kartei().cards()[6];
    EXPECT_EQ(hund.textVorne, "texte/7text1.txt");
    // The card holds only a path relative to the card file's folder; the text itself is in a file
    // there, which must have outlived the child too.
    EXPECT_EQ(readFile(fs::path(gui::pathFromWx(window().currentPath())).parent_path() /
                       "texte/7text1.txt"),
              "Hund");
}

TEST_F(KillTrial, AKilledSaveLeavesAWholeCardFileAndAWholeBackupCopy) {
    if (childFolder())
        GTEST_SKIP();
    // The fixed seed repeats the same waiting times in each run; where in a save the kill lands
    // still varies.
    std::mt19937 random(20261219);
    constexpr int kTrials = 40, kAtOnce = 10;
    int backups = 0;
    for (int first = 0; first < kTrials; first += kAtOnce) {
        std::vector<std::pair<fs::path, pid_t>> children;
        for (int t = first; t < first + kAtOnce; ++t) {
            // With 3000 cards a save has far more to write than with six, so a kill is likelier to
            // land in the middle of one.
            const fs::path file = makeCardFile(root_ / ("speichern" + std::to_string(t)), 3000);
            children.emplace_back(file, startChild("SavesAgainAndAgain", file.parent_path()));
        }
        for (auto& [file, pid] : children) {
            SCOPED_TRACE(file.string());
            ASSERT_TRUE(waitFor([&] { return fs::exists(file.parent_path() / "saving"); },
                                std::chrono::seconds(60)));
            // Waits 0 to 300 milliseconds at random to spread the kills over different moments of
            // the save loop. The children not yet reached go on saving meanwhile.
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 300)(random)));
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";
            // Either state will do, before or after the interrupted save, as long as it is
            // complete.
            EXPECT_TRUE(wholeCardFile(readFile(file)));
            const fs::path backup = file.string() + ".bak";
            ASSERT_TRUE(fs::exists(backup));
            EXPECT_TRUE(wholeCardFile(readFile(backup))) << "a cut backup copy";
            backups += 1;
        }
    }
    std::printf("%d saves killed: every card file and backup copy whole\n", backups);
}

TEST_F(KillTrial, ACardFileOpenInAnotherProgramIsSaidSoUntilThatOneEnds) {
    if (childFolder())
        GTEST_SKIP();
    const fs::path file = makeCardFile(root_ / "zweimal");
    const pid_t child = startChild("HoldsTheCardFileOpen", file.parent_path());
    // The child writes this file after opening its cards, so from here on it holds the card file.
    ASSERT_TRUE(waitFor([&] { return fs::exists(file.parent_path() / "expected"); },
                        std::chrono::seconds(60)));
    // Ends after the process number without the closing bracket, since only the start of the
    // question is compared.
    const wxString opened = wxString::Format(
        L"Die Kartei „%s“ ist schon in einem anderen laufenden Vokabrix geöffnet (Prozess %d",
        wx(file), static_cast<int>(child));

    prompter_.answers = {wxNO};
    window().openCardFile(wx(file));
    ASSERT_EQ(prompter_.texts_of("question").size(), 1u);
    EXPECT_TRUE(prompter_.texts_of("question")[0].StartsWith(opened))
        << prompter_.texts_of("question")[0];
    EXPECT_EQ(window().currentPath(), "") << "not opened";

    // Opened all the same: the other program's recovery copy is left to it.
    prompter_.calls.clear();
    prompter_.answers = {wxYES};
    window().openCardFile(wx(file));
    EXPECT_EQ(prompter_.texts_of("question").size(), 1u);
    EXPECT_EQ(window().currentPath(), wx(file));
    window().kartei().addCard(CardBuilder().name("hier"));
    window().cardsChanged();
    // Waiting first makes the next check count: otherwise the copy might just not have been
    // written yet.
    window().waitForRecoveryCopy();
    EXPECT_FALSE(fs::exists(RecoveryCopy::pathFor(file.string())));
    window().forgetChanges();

    // Killed, the other program holds nothing: its lock file stays, but the
    // card file opens without the question.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(fs::exists(file.string() + ".sperre"));
    prompter_.calls.clear();
    window().openCardFile(wx(file));
    EXPECT_TRUE(prompter_.texts_of("question").empty());
    EXPECT_EQ(window().currentPath(), wx(file));
    // The same change as before, now with the other process gone: this time a recovery copy has to
    // appear.
    window().kartei().addCard(CardBuilder().name("hier"));
    window().cardsChanged();
    window().waitForRecoveryCopy();
    EXPECT_TRUE(fs::exists(RecoveryCopy::pathFor(file.string())));
}

} // namespace
} // namespace vokabrix::test
