/*
 * Runs gnuplot and ImageMagick's convert to make the sample pictures and hands out their paths.
 * The first call of get() creates a temporary folder, fills it file by file and sets up its
 * removal at process exit; later calls return the same paths. A program that fails aborts the test
 * process, so no caller gets a half-filled set.
 */
#include "RealFiles.h"

#include "common/ProcessRunner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace vokabrix::test {
namespace {

void run(const std::vector<std::string>& argv) {
    PosixProcessRunner runner;
    ProcessOptions options;
    options.captureOutput = true;
    options.timeout = std::chrono::seconds(60);
    const ProcessResult result = runner.run(argv, options);
    if (!result.succeeded()) {
        std::fprintf(stderr, "test files: %s failed (exit %d): %s %s\n", argv[0].c_str(),
                     result.exitCode, result.output.c_str(), result.error.c_str());
        // abort() runs no destructors, so the folder and what was written to it so far stay on
        // disk.
        std::abort();
    }
}

void gnuplotEmf(const std::string& path, const std::string& script) {
    run({"gnuplot", "-e",
         "set terminal emf size 400,300 font 'Arial,14'; set output '" + path + "'; " + script});
}

RealFiles make() {
    RealFiles f;
    // mkdtemp replaces the six X in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/vokabrix-realfiles-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    f.folder = pattern;
    f.emfPlot = f.folder + "/plot.emf";
    gnuplotEmf(f.emfPlot, "set title 'Hallo Welt'; plot sin(x)");
    f.emfHalves = f.folder + "/halves.emf";
    // With borders, tics, key and margins gone, the two rectangles meet at the middle and fill the
    // page. The line at 2 lies outside the y range of 0 to 1; gnuplot needs some plot command to
    // draw the objects at all.
    gnuplotEmf(f.emfHalves, "unset border; unset tics; unset key; set margins 0,0,0,0; "
                            "set xrange [0:1]; set yrange [0:1]; "
                            "set object 1 rect from screen 0,0 to screen 0.5,1 fc rgb '#FF0000' "
                            "fillstyle solid 1.0 noborder; "
                            "set object 2 rect from screen 0.5,0 to screen 1,1 fc rgb '#0000FF' "
                            "fillstyle solid 1.0 noborder; plot 2 notitle");
    // Two squares of 100 x 100 joined side by side by +append: red for x from 0 to 99, blue from
    // 100 to 199.
    const std::vector<std::string> halves = {"-size",   "100x100",    "xc:#FF0000", "-size",
                                             "100x100", "xc:#0000FF", "+append"};
    // The pairs point at members of f, so assigning through path fills the result. The name's
    // ending tells convert which format to write.
    for (auto [path, name] : {std::pair{&f.png, "halves.png"}, std::pair{&f.jpeg, "halves.jpg"},
                              std::pair{&f.gif, "halves.gif"}, std::pair{&f.bmp, "halves.bmp"}}) {
        *path = f.folder + "/" + name;
        std::vector<std::string> argv = {"convert"};
        argv.insert(argv.end(), halves.begin(), halves.end());
        argv.push_back(*path);
        run(argv);
    }
    return f;
}

struct Cleanup {
    std::string folder;
    ~Cleanup() {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
};

} // namespace

const RealFiles& RealFiles::get() {
    static const RealFiles files = make();
    // Built after files and so destroyed before it; it keeps its own copy of the folder name.
    static Cleanup cleanup{files.folder};
    return files;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace vokabrix::test
