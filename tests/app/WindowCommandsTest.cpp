// Statistics windows, help and about, and the LaTeX frame of new card files.

#include "MainWindowFixture.h"

#include "app/DefaultTex.h"
#include "app/FolderCopy.h"
#include "common/ProcessRunner.h"
#include "statistics/StatisticsIds.h"
#include "statistics/StatistikHochbalken.h"
#include "statistics/StatistikQuerbalken.h"
#include "statistics/UebersichtPanel.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <fstream>

namespace vokabrix::test {
namespace {

namespace ids = app::ids;

// Runs the main window's commands for statistics, help and about, and checks the LaTeX frame and
// the folder copy on real temporary folders. RecordingRunner installs itself as the process runner
// for its lifetime, so the help tests must create it before they send the command; it then reports
// success without starting anything. The statistics tests go through openStatistics, which sends a
// command, finds the new frame among the main window's children and returns its panel. The frames
// found are kept until TearDown destroys them.
class RecordingRunner : public ProcessRunner {
public:
    RecordingRunner() { setProcessRunner(this); }
    ~RecordingRunner() override { setProcessRunner(nullptr); }
    ProcessResult run(const std::vector<std::string>& argv,
                      const ProcessOptions& options) override {
        ProcessResult r;
        r.started = true;
        r.exitCode = 0;
        // Only the question about the viewer gets an output. It is kept apart in queries, so calls
        // holds just the programs that would really have been started.
        if (!argv.empty() && argv[0] == "xdg-mime") {
            queries.push_back(argv);
            r.output = pdfViewer;
            return r;
        }
        calls.push_back(argv);
        waited.push_back(options.wait);
        return r;
    }
    std::string pdfViewer = "viewer.desktop\n"; // what the desktop names for PDF files
    std::vector<std::vector<std::string>> queries;
    std::vector<std::vector<std::string>> calls;
    // Filled together with calls: waited[i] belongs to calls[i].
    std::vector<bool> waited;
};

class WindowCommandsTest : public MainWindowFixture {
protected:
    // The statistics frame opened by the command, with its one panel.
    template <class Panel> Panel* openStatistics(int command_id, wxWindowID panel_id) {
        // New child windows are appended to the parent's list, so exactly one more child means
        // that back() is the frame just opened. Otherwise the result is null, which callers have
        // to check.
        const auto before = window().GetChildren().size();
        command(command_id);
        if (window().GetChildren().size() != before + 1)
            return nullptr;
        auto* frame = dynamic_cast<wxFrame*>(window().GetChildren().back());
        if (!frame)
            return nullptr;
        frames_.push_back(frame);
        EXPECT_EQ(frame->GetTitle(), "bla");
        EXPECT_TRUE(frame->IsShown());
        return dynamic_cast<Panel*>(frame->FindWindow(panel_id));
    }
    void TearDown() override {
        for (auto* f : frames_)
            f->Destroy();
        // Destroy() on a frame only schedules its deletion; the idle pass carries it out, so the
        // frames are gone before the fixture takes down their parent.
        wxTheApp->ProcessIdle();
        MainWindowFixture::TearDown();
    }
    // Plain pointers without ownership: the frames are children of the main window, which must
    // therefore outlive this list.
    std::vector<wxFrame*> frames_;
};

TEST_F(WindowCommandsTest, TimeMethodWindowsShowTheOpenCardFilesCounts) {
    const fs::path f = root_ / "f" / "f.lrn";
    ASSERT_TRUE(writeCardFile(f, {"1", "2", "3"}));
    window().openCardFile(wx(f));
    window().kartei().recordAnswer(0, true);

    auto* bars = openStatistics<statistics::StatistikHochbalken>(ids::kStatsTime,
                                                                 statistics::ids::kHochbalkenPanel);
    ASSERT_NE(bars, nullptr);
    // One of three cards was answered correctly and moved to the second count, while the two
    // without an answer stay in the fifth. The answer was not saved, so these windows count the
    // open cards and not the file.
    EXPECT_EQ(bars->values(), (std::vector<std::int32_t>{0, 1, 0, 0, 2}));
    EXPECT_EQ(bars->GetSize(), wxSize(400, 300));

    auto* bar = openStatistics<statistics::StatistikQuerbalken>(ids::kStatsTimeBar,
                                                                statistics::ids::kQuerbalkenPanel);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->values(), (std::vector<std::int32_t>{0, 1, 0, 0, 2}));

    // Each use opens another window.
    EXPECT_NE(openStatistics<statistics::StatistikQuerbalken>(ids::kStatsTimeBar,
                                                              statistics::ids::kQuerbalkenPanel),
              nullptr);
}

TEST_F(WindowCommandsTest, RecentlyLearnedWindowReadsTheFilesOnDisk) {
    auto* empty = openStatistics<statistics::UebersichtPanel>(ids::kStatsRecent,
                                                              statistics::ids::kOverviewPanel);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->rowCount(), 0u);

    const fs::path a = root_ / "a" / "Alpha.lrn";
    const fs::path b = root_ / "b" / "Beta.lrn";
    ASSERT_TRUE(writeCardFile(a, {"1"}));
    ASSERT_TRUE(writeCardFile(b, {"1", "2"}));
    window().openCardFile(wx(a));
    window().openCardFile(wx(b));
    // Counting the open cards would give Beta 3 instead of the 2 expected from disk.
    window().kartei().addCard(CardBuilder().name("unsaved"));
    // The files are read off the window's thread, which handles events meanwhile.
    bool handled = false;
    // Both flags start with the value that fails the test, so a callback that does not run during
    // the command is noticed.
    bool enabledMeanwhile = true;
    // Queued before the command is sent, so it runs in time only if the command handles events
    // while it reads. It then sees the main window disabled.
    wxTheApp->CallAfter([&] {
        handled = true;
        enabledMeanwhile = window().IsEnabled();
    });
    auto* overview = openStatistics<statistics::UebersichtPanel>(ids::kStatsRecent,
                                                                 statistics::ids::kOverviewPanel);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(enabledMeanwhile);
    ASSERT_NE(overview, nullptr);
    ASSERT_EQ(overview->rowCount(), 2u);
    // Beta was opened last and so comes first, with two cards; Alpha follows with one.
    EXPECT_EQ(overview->bar(0)->values(), (std::vector<std::int32_t>{0, 0, 0, 0, 2}));
    EXPECT_EQ(overview->bar(1)->values(), (std::vector<std::int32_t>{0, 0, 0, 0, 1}));
}

TEST_F(WindowCommandsTest, HelpOpensTheGuideWithTheDesktopViewerWithoutAShell) {
    RecordingRunner runner;
    command(ids::kHelp);
    ASSERT_EQ(runner.calls.size(), 1u);
    // The program and the path are separate arguments, so no shell has to split or quote the path.
    ASSERT_EQ(runner.calls[0].size(), 2u);
    EXPECT_EQ(runner.calls[0][0], "xdg-open");
    EXPECT_TRUE(runner.calls[0][1].ends_with("/doc.pdf"));
    EXPECT_TRUE(fs::exists(runner.calls[0][1])) << "built with the program";
    EXPECT_FALSE(runner.waited[0]);
    ASSERT_EQ(prompter_.texts_of("message").size(), 1u);
    EXPECT_EQ(prompter_.calls[0].caption, "Message");
}

TEST_F(WindowCommandsTest, HelpWithoutAPdfViewerSaysSoAndNamesTheGuide) {
    RecordingRunner runner;
    runner.pdfViewer = "";
    command(ids::kHelp);
    // A query to xdg-mime would be recorded in queries and does not count here.
    EXPECT_TRUE(runner.calls.empty()) << "nothing is started";
    const auto texts = prompter_.texts_of("message");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].Contains("kein Programm zum Anzeigen von PDF-Dateien"));
    EXPECT_TRUE(texts[0].EndsWith("/doc.pdf"));
}

TEST_F(WindowCommandsTest, AboutNamesTheProgramAndItsVersion) {
    command(ids::kAbout);
    const auto texts = prompter_.texts_of("message");
    ASSERT_EQ(texts.size(), 1u);
    // The version macro has to be a string literal, as it is joined to the text before it at
    // compile time.
    EXPECT_TRUE(texts[0].StartsWith("Vokabrix " VOKABRIX_VERSION));
}

// Runs the real pdflatex on the default frame. The literal for temp.tex is split after \xDF
// because the "e" that follows is a hex digit and would be read as part of the escape.
TEST(DefaultTexTest, TypesetsATextWithUmlautsAndAFormula) {
    if (!programExists("pdflatex"))
        GTEST_SKIP() << "pdflatex is not installed";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
    // the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "vokabrix-tex-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    ASSERT_TRUE(app::writeDefaultTex(dir.string()));
    // temp.tex is Windows-1252, as the card entry writes it.
    std::ofstream(dir / "temp.tex", std::ios::binary) << "Gr\xF6\xDF"
                                                         "e: $\\frac{1}{3}$\r\n";
    ProcessOptions options;
    // default.tex is named without a folder, and the PDF is written to the working directory,
    // where it is looked for below.
    options.workingDirectory = dir.string();
    options.timeout = std::chrono::seconds(60);
    options.captureOutput = true;
    const auto result = PosixProcessRunner().run(
        {"pdflatex", "-interaction=nonstopmode", "-halt-on-error", "default.tex"}, options);
    EXPECT_TRUE(result.succeeded()) << result.output;
    EXPECT_TRUE(fs::exists(dir / "default.pdf"));
    EXPECT_EQ(result.output.find("Warning"), std::string::npos) << result.output;
    fs::remove_all(dir);
}

TEST(FolderCopyTest, CopiesTheTreeAndNeverIntoItself) {
    std::string pattern = (fs::temp_directory_path() / "vokabrix-copy-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path from = pattern;
    fs::create_directories(from / "a" / "b");
    std::ofstream(from / "a" / "b" / "f.txt") << "neu";
    std::ofstream(from / ".hidden") << "h";
    // Points back to the root of the tree; a copy that followed it would go round in a circle.
    fs::create_directory_symlink(from, from / "a" / "loop");
    // A link out of the folder stays a link and brings no outside file in.
    const fs::path outside = from.string() + "-aussen";
    std::ofstream(outside) << "geheim";
    fs::create_symlink(outside, from / "a" / "b" / "link.png");
    // The target lies inside the source and already holds an old f.txt, so the copy has to replace
    // that file and leave out the target itself. Otherwise a/ziel would appear again below the
    // target.
    const fs::path to = from / "a" / "ziel";
    fs::create_directories(to / "a" / "b");
    std::ofstream(to / "a" / "b" / "f.txt") << "alt";

    ASSERT_TRUE(app::copyFolderTree(from, to));
    EXPECT_EQ(readFile(to / "a" / "b" / "f.txt"), "neu");
    EXPECT_EQ(readFile(to / ".hidden"), "h");
    EXPECT_TRUE(fs::is_symlink(to / "a" / "loop"));
    EXPECT_TRUE(fs::is_symlink(to / "a" / "b" / "link.png"));
    EXPECT_FALSE(fs::exists(to / "a" / "ziel"));
    EXPECT_FALSE(app::copyFolderTree(from / "fehlt", to));
    fs::remove_all(from);
    // The file lies beside the folder, and remove_all deletes links without following them, so it
    // has to be removed separately.
    fs::remove(outside);
}

} // namespace
} // namespace vokabrix::test
