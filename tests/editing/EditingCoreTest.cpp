// Card editing without windows: text files of card sides, values the card file
// cannot hold, and the LaTeX rendering with a scripted process runner.

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "editing/core/CardTextFile.h"
#include "editing/core/FormatTags.h"
#include "editing/core/LatexLog.h"
#include "editing/core/PdfLatexRenderer.h"

#include "support/LargePng.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix::editing {
namespace {

namespace fs = std::filesystem;

// Each object owns a fresh directory and deletes it with its contents when it goes out of scope,
// even after a failed ASSERT has left the test early.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X in place, so it needs a writable buffer rather than a
        // literal.
        std::string pattern = (fs::temp_directory_path() / "vokabrix-edit-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // With an error code remove_all does not throw on a failed deletion; an exception leaving
        // a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

std::string read(const std::string& path) {
    std::string out;
    // A failed read is not reported here; it shows in the caller's comparison with the expected
    // bytes.
    readWholeFile(path, out);
    return out;
}

// A lone CR counts as a line end and an existing CR LF is not doubled: "a\r\nb\n" gains one byte,
// not two. The bytes above 0x7F must pass through unchanged.
TEST(CardTextFile, LineEndsBecomeCrLf) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a", "a"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb\n", "a\r\nb\r\n"},
        {"a\rb", "a\r\nb"},
        {"\n\n", "\r\n\r\n"},
        {"\xE4\xF6\xFC\n", "\xE4\xF6\xFC\r\n"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(toCrLf(in), out) << in;
}

TEST(CardTextFile, ReadsRegularFilesAndRefusesEverythingElse) {
    TempFolder t;
    writeFileAtomically(t.file("ok.txt"), "Haus\r\n", {false});
    std::string out = "unchanged";
    ASSERT_TRUE(readTextFile(t.file("ok.txt"), out));
    EXPECT_EQ(out, "Haus\r\n");

    // A link is followed to its target, so what counts is that the target is a regular file.
    fs::create_symlink(t.file("ok.txt"), t.file("link.txt"));
    EXPECT_TRUE(readTextFile(t.file("link.txt"), out));

    // Nobody writes to this pipe, so a reader that opened it in the ordinary blocking way would
    // hang the test. /dev/zero is the opposite trap: it opens at once and has no end.
    ASSERT_EQ(::mkfifo(t.file("fifo").c_str(), 0600), 0);
    fs::create_directory(t.file("folder"));
    out = "unchanged";
    for (const std::string& path :
         {t.file("fifo"), t.file("folder"), t.file("missing"), std::string("/dev/zero")})
        EXPECT_FALSE(readTextFile(path, out)) << path;
    // A refused read must leave the caller's string alone, not empty it.
    EXPECT_EQ(out, "unchanged");

    // One byte above the limit is the smallest size that must be refused.
    std::string big(kMaxTextFileSize + 1, 'x');
    writeFileAtomically(t.file("big.txt"), big, {false});
    EXPECT_FALSE(readTextFile(t.file("big.txt"), out));
}

// A tag counts only if its name is known, its case matches and its bracket is closed; closing tags
// count as well. With two in the text the earlier one is returned, here <zeit> before <name>.
TEST(FormatTags, FindsTheFirstTagOfTheCardFileFormat) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Haus", ""},
        {"a < b > c", ""},
        {"<b>fett</b>", ""},
        {"<karte>", "<karte>"},
        {"x</frage>y", "</frage>"},
        {"Zeit: <zeit> und <name>", "<zeit>"},
        {"<maxNumber>", "<maxNumber>"},
        {"<Karte>", ""}, // tags are case-sensitive
        {"<bildVorne", ""},
    };
    for (const auto& [value, tag] : cases)
        EXPECT_EQ(formatTagIn(value), tag) << value;
}

// An error line starts with an exclamation mark and a blank, which is why "!noblank" is passed
// over. The first such line wins, its CR is cut off, and a last line without a line end still
// counts.
TEST(LatexLog, FirstErrorLine) {
    EXPECT_EQ(firstLatexError(""), "");
    EXPECT_EQ(firstLatexError("This is pdfTeX\n(./default.tex\n"), "");
    EXPECT_EQ(firstLatexError("l.1\r\n! Undefined control sequence.\r\nl.3 \\foo\n! Second.\n"),
              "! Undefined control sequence.");
    EXPECT_EQ(firstLatexError("!noblank\n! Missing $ inserted."), "! Missing $ inserted.");
}

// Answers each program run with a scripted action in the working directory.
class ScriptedRunner : public ProcessRunner {
public:
    using Step = std::function<ProcessResult(const fs::path& folder)>;
    std::vector<std::vector<std::string>> calls;
    std::vector<ProcessOptions> options;
    std::vector<Step> steps;

    // The call is logged first, so its index picks the step: the first run gets steps[0], the
    // second steps[1]. A run beyond the script gets a default ProcessResult, which the renderer
    // takes for a program that did not start.
    ProcessResult run(const std::vector<std::string>& argv, const ProcessOptions& o) override {
        calls.push_back(argv);
        options.push_back(o);
        const std::size_t i = calls.size() - 1;
        return i < steps.size() ? steps[i](o.workingDirectory) : ProcessResult{};
    }
};

ProcessResult exited(int code) {
    ProcessResult r;
    r.started = true;
    r.exitCode = code;
    return r;
}

// A real PNG of width x height pixels, as gs writes one.
std::string png(unsigned width, unsigned height) {
    // The bytes are read into the return value before the folder's destructor deletes the file.
    TempFolder folder;
    EXPECT_TRUE(vokabrix::test::writeLargePng(folder.file("p.png"), width, height));
    return read(folder.file("p.png"));
}

ScriptedRunner::Step writes(const std::string& name, const std::string& bytes, int code = 0) {
    // Captures by value because the step runs later, when the arguments of writes are gone.
    return [=](const fs::path& folder) {
        writeFileAtomically((folder / name).string(), bytes, {false});
        return exited(code);
    };
}

class LatexRendering : public ::testing::Test {
protected:
    // Creates the picture's folder first and uses a new renderer each time, so what carries over
    // between calls is the files in folder and the runner's log. "FRAME" is the text for
    // default.tex when there is none.
    LatexOutcome render(const std::string& source = "$a^2$") {
        fs::create_directories(folder.path / "bitmaps");
        PdfLatexRenderer renderer(runner, "FRAME");
        return renderer.render({folder.path.string(), source, "bitmaps/3bild1.png"});
    }
    std::string target() const { return folder.file("bitmaps/3bild1.png"); }

    TempFolder folder;
    ScriptedRunner runner;
};

TEST_F(LatexRendering, RunsBothProgramsInTheFolderAndCopiesThePicture) {
    const std::string picture = png(40, 20);
    runner.steps = {writes("default.pdf", "%PDF"), writes("temp.png", picture)};
    const LatexOutcome outcome = render("\xE4\n$x$");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(read(target()), picture);
    // The source goes to temp.tex with CR LF line ends and its single-byte umlaut intact, while
    // pdflatex is started on the frame, default.tex.
    EXPECT_EQ(read(folder.file("temp.tex")), "\xE4\r\n$x$");
    EXPECT_EQ(read(folder.file("default.tex")), "FRAME");
    const std::vector<std::vector<std::string>> expected = {
        {"pdflatex", "-interaction=nonstopmode", "-halt-on-error", "default.tex"},
        {"gs", "-sDEVICE=png16m", "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "-r150x150",
         "-sOutputFile=temp.png", "-dBATCH", "-dNOPAUSE", "default.pdf"}};
    EXPECT_EQ(runner.calls, expected);
    for (const ProcessOptions& o : runner.options) {
        EXPECT_EQ(o.workingDirectory, folder.path.string());
        EXPECT_EQ(o.timeout, std::chrono::seconds(30));
        EXPECT_TRUE(o.wait);
    }
}

TEST_F(LatexRendering, KeepsAFrameThatIsThere) {
    writeFileAtomically(folder.file("default.tex"), "MINE", {false});
    runner.steps = {writes("default.pdf", "%PDF"), writes("temp.png", png(4, 4))};
    EXPECT_TRUE(render().ok);
    EXPECT_EQ(read(folder.file("default.tex")), "MINE");
}

// Every failing step leaves the picture as it was, with an old temp.png and
// default.pdf lying around from an earlier rendering.
TEST_F(LatexRendering, AFailedStepLeavesThePictureAndSaysWhy) {
    // The exit code is -1 as well, yet the message must speak of the time limit, so the flag has
    // to be looked at before the code.
    ProcessResult timedOut = exited(-1);
    timedOut.timedOut = true;
    // The cases follow the order of the work: pdflatex, its PDF, gs, its picture. The last page
    // has just 3.15 million pixels, 21000 × 150, and is still refused as too large.
    const struct {
        const char* what;
        std::vector<ScriptedRunner::Step> steps;
        const char* message;
    } cases[] = {
        {"pdflatex missing",
         {[](const fs::path&) { return ProcessResult{}; }},
         "Das Programm pdflatex konnte nicht gestartet werden"},
        {"LaTeX error",
         {writes("default.log", "(./temp.tex\n! Undefined control sequence.\nl.1 \\foo\n", 1)},
         "! Undefined control sequence."},
        {"pdflatex time limit",
         {[=](const fs::path&) { return timedOut; }},
         "pdflatex wurde nach 30 Sekunden abgebrochen."},
        {"no pdf",
         {[](const fs::path&) { return exited(0); }},
         "pdflatex hat keine Datei default.pdf erzeugt."},
        {"gs fails",
         {writes("default.pdf", "%PDF"), writes("temp.png", "HALF", 1)},
         "gs ist mit dem Fehlercode 1 beendet worden."},
        {"gs writes nothing",
         {writes("default.pdf", "%PDF"), [](const fs::path&) { return exited(0); }},
         "gs hat keine Datei temp.png erzeugt."},
        {"gs writes no picture",
         {writes("default.pdf", "%PDF"), writes("temp.png", "PNGDATA")},
         "temp.png\" ist kein lesbares Bild."},
        {"a page too large to show",
         {writes("default.pdf", "%PDF"), writes("temp.png", png(21000, 150))},
         "temp.png\" ist zu groß: 21000 × 150 Pixel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(folder.path / "bitmaps");
        writeFileAtomically(target(), "PANEL PICTURE", {false});
        // Leftovers with the very names the programs write: in the case "no pdf" a renderer that
        // merely checked for default.pdf would take the old one for a success.
        writeFileAtomically(folder.file("temp.png"), "STALE", {false});
        writeFileAtomically(folder.file("default.pdf"), "%STALE", {false});
        // A new runner starts with an empty log; otherwise the second case would be answered from
        // steps[1] on.
        runner = ScriptedRunner();
        runner.steps = c.steps;
        const LatexOutcome outcome = render();
        EXPECT_FALSE(outcome.ok);
        // Searched for as a part, since some messages carry a path before this text.
        EXPECT_NE(outcome.error.find(c.message), std::string::npos) << outcome.error;
        EXPECT_EQ(read(target()), "PANEL PICTURE");
        // Holds even when pdflatex does not start, so the old picture must be gone before the
        // first program runs.
        EXPECT_NE(read(folder.file("temp.png")), "STALE");
    }
}

TEST_F(LatexRendering, AFrameThatCannotBeWrittenStopsBeforeAnyProgram) {
    // Has to exist before the folder loses its write permission, as it could not be created
    // afterwards.
    fs::create_directories(folder.path / "bitmaps");
    ::chmod(folder.path.c_str(), 0500);
    PdfLatexRenderer renderer(runner, "FRAME");
    const LatexOutcome outcome =
        renderer.render({folder.path.string(), "$x$", "bitmaps/1bild1.png"});
    ::chmod(folder.path.c_str(), 0700);
    // Asked after the permissions are restored, so that a skipped test also leaves a folder that
    // can be deleted. Root is not bound by the mode bits, so the write would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("default.tex"), std::string::npos);
    EXPECT_TRUE(runner.calls.empty());
}

// The real programs: a slow typesetter is stopped with everything it started.
TEST(LatexRenderingProcesses, TheTimeLimitEndsTheProgramAndItsChildren) {
    TempFolder folder;
    const std::string pidFile = folder.file("child.pid");
    const std::string script = folder.file("slow-pdflatex");
    // It would mark its end after the child's minute: the mark never comes.
    const std::string endFile = folder.file("ended");
    // The shell starts a child, notes its process id and waits for it. Stopping the shell alone
    // would leave the sleep running, which the check on the id below would reveal.
    writeFileAtomically(
        script, "#!/bin/sh\nsleep 60 &\necho $! > " + pidFile + "\nwait\ntouch " + endFile + "\n",
        {false});
    ::chmod(script.c_str(), 0700);
    fs::create_directories(folder.path / "bitmaps");

    LatexPrograms programs;
    programs.pdflatex = script;
    // Long enough for the script to write the id, far shorter than the child's 60 seconds.
    programs.timeLimit = std::chrono::milliseconds(1500);
    PdfLatexRenderer renderer(processRunner(), "FRAME", programs);
    const LatexOutcome outcome =
        renderer.render({folder.path.string(), "$x$", "bitmaps/1bild1.png"});
    EXPECT_FALSE(fs::exists(endFile)) << "the render waited for the program to end";
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("abgebrochen"), std::string::npos) << outcome.error;

    const std::string pidText = read(pidFile);
    // Without an id the script was stopped too early and the test proves nothing; std::stoi would
    // throw on the empty text.
    ASSERT_FALSE(pidText.empty());
    const pid_t child = std::stoi(pidText);
    ASSERT_GT(child, 0);
    // The killed child is reaped by whoever adopted it; wait until it is gone.
    bool gone = false;
    // At most 200 rounds of 25 ms, so about five seconds before the test gives up.
    for (int i = 0; i < 200 && !gone; ++i) {
        std::string stat;
        // In stat the state follows the command name in parentheses, so ") Z " marks a zombie:
        // dead, but kept in /proc until its parent collects it.
        gone = !readWholeFile("/proc/" + std::to_string(child) + "/stat", stat) ||
               stat.find(") Z ") != std::string::npos;
        if (!gone)
            ::usleep(25000);
    }
    EXPECT_TRUE(gone);
    EXPECT_FALSE(fs::exists(folder.file("bitmaps/1bild1.png")));
}

} // namespace
} // namespace vokabrix::editing
