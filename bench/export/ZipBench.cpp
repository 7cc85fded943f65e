// Packing and unpacking a large card file folder (10,000 cards of real words,
// 2,000 media files), beside Info-ZIP's zip -r and unzip of the same folder;
// unpacking 20,000 small media files beside unzip of the same archive; and the
// peak memory of unpacking one entry of 512 MiB.

#include "common/Cp1252.h"
#include "common/ProcessRunner.h"
#include "export/ZipArchive.h"
#include "model/Kartei.h"
#include "model/MediaPaths.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace vokabrix;

constexpr int kCards = 10000;
// Has to stay at or below kCards: the media are written inside the card loop, so the first kMedia
// cards get one file each. With i % 4 choosing the kind, 2,000 makes 500 files of each of the
// four.
constexpr int kMedia = 2000;

void writeFile(const fs::path& path, const std::string& bytes) {
    // The unnamed stream dies at the end of the statement, which flushes and closes the file, so
    // its bytes are there for the packing that follows.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// German headwords from the dictionary, as Windows-1252; made-up ones when it is missing.
std::vector<std::string> words() {
    std::vector<std::string> out;
    std::ifstream in("/usr/share/trans/de-en");
    std::string line;
    // A missing dictionary leaves the stream in a failed state, so the first getline ends the loop
    // and the list is filled below instead.
    while (out.size() < kCards && std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Keeps the text before the first separator: "Haus {n} :: house" gives "Haus ", with its
        // blank. A line with none of these characters is taken whole.
        const std::string word = line.substr(0, line.find_first_of(";|:{"));
        // A headword that has no conversion, or an empty one, is passed over and does not count
        // towards kCards.
        if (auto cp = utf8ToCp1252(word); cp && !cp->empty())
            out.push_back(*cp);
    }
    // Goes on from the number reached, so the list has exactly kCards entries, which the fixture
    // relies on when it indexes by card. After 9,990 headwords this adds "Wort 9990" to "Wort
    // 9999".
    for (int i = static_cast<int>(out.size()); i < kCards; ++i)
        out.push_back("Wort " + std::to_string(i));
    return out;
}

// A new folder below the system's folder for temporary files.
fs::path freshFolder(const char* prefix) {
    // mkdtemp writes the chosen letters over the six X in place, so it needs a string of its own
    // that can be changed.
    std::string pattern = (fs::temp_directory_path() / prefix).string() + "-XXXXXX";
    return ::mkdtemp(pattern.data());
}

// Built whole by the constructor: media first, then the card file that names them, then the
// archive of both. Whatever the benchmarks write also goes below root, so the destructor has one
// tree to remove.
struct Fixture {
    fs::path root;
    fs::path folder;
    fs::path archive;

    Fixture() {
        root = freshFolder("vokabrix-zipbench");
        folder = root / "kartei";
        archive = root / "kartei.zip";
        for (std::string_view sub : kMediaFolders)
            fs::create_directories(folder / std::string(sub));
        // A fixed seed gives the same sizes and bytes in each run, so timings of different runs
        // compare.
        std::mt19937 random(7);
        const auto list = words();
        Kartei kartei;
        for (int i = 0; i < kCards; ++i) {
            Karte card;
            card.name = std::to_string(i + 1);
            card.frage = {list[static_cast<std::size_t>(i)]};
            card.feld = {"answer " + std::to_string(i)};
            if (i < kMedia) {
                // Pictures and sounds hardly compress; texts and metafiles do.
                const Medium medium = static_cast<Medium>(i % 4);
                // Relative to the card file folder; the same string places the file on disk and
                // goes into the card.
                const std::string path = mediaPath(card.name, medium, Side::Front);
                std::string bytes;
                if (medium == Medium::Picture || medium == Medium::Sound) {
                    // 8,000 to 39,999 bytes; the cast below keeps the low eight bits of each
                    // random number.
                    bytes.resize(8000 + random() % 32000);
                    for (char& c : bytes)
                        c = static_cast<char>(random());
                } else {
                    // The limit is drawn anew before each word, so a text has at least 2,000 bytes
                    // and ends at the first draw its size has reached.
                    while (bytes.size() < 2000 + random() % 6000)
                        bytes += list[random() % list.size()] + "\r\n";
                }
                // The nested conditional after this yields the card's own field, not a copy, so
                // the assignment sets the one that belongs to the medium.
                writeFile(folder / path, bytes);
                (medium == Medium::Picture ? card.bildVorne
                 : medium == Medium::Sound ? card.soundVorne
                 : medium == Medium::Text  ? card.textVorne
                                           : card.metaVorne) = path;
            }
            kartei.addCard(card);
        }
        // Saved before the packing, so the archive holds the card file too. The archive lies
        // beside the folder and not in it, and so is no part of its own input.
        kartei.save((folder / "gross.lrn").string());
        packFolder(folder.string(), archive.string());
    }
    ~Fixture() {
        // With an error code remove_all reports a failure there instead of throwing out of a
        // destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Built at the first call and then shared by the packing and unpacking benchmarks. They call it
// ahead of their timing loops, so the building is not measured.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void run(const std::vector<std::string>& argv, const fs::path& cwd) {
    ProcessOptions options;
    // Lets zip be given "." and store names relative to the card file folder, without the path of
    // the temporary one.
    options.workingDirectory = cwd.string();
    if (!processRunner().run(argv, options).succeeded())
        std::abort();
}

void BM_PackLibzip(benchmark::State& state) {
    Fixture& f = fixture();
    const fs::path out = f.root / "lib.zip";
    for (auto _ : state)
        if (!packFolder(f.folder.string(), out.string()).ok)
            state.SkipWithError("pack failed");
}

void BM_PackZipCommand(benchmark::State& state) {
    Fixture& f = fixture();
    const fs::path out = f.root / "cmd.zip";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(out); // zip -r would update an existing archive
        state.ResumeTiming();
        // The time includes starting the process. -q keeps the listing of 2,000 files out of it.
        run({"zip", "-r", "-q", out.string(), "."}, f.folder);
    }
}

// Unpacks archive into a fresh folder below root, with this program or with unzip.
void unpackEach(benchmark::State& state, const fs::path& archive, const fs::path& root,
                bool withUnzip) {
    const fs::path target = root / (withUnzip ? "cmd-out" : "lib-out");
    for (auto _ : state) {
        // Emptying the folder is not timed. It has to be empty for unzip, which asks before it
        // overwrites a file.
        state.PauseTiming();
        fs::remove_all(target);
        fs::create_directory(target);
        state.ResumeTiming();
        if (withUnzip)
            run({"unzip", "-q", archive.string(), "-d", target.string()}, root);
        else if (!unpackArchive(archive.string(), target.string()).ok)
            state.SkipWithError("unpack failed");
    }
}

void BM_UnpackLibzip(benchmark::State& state) {
    unpackEach(state, fixture().archive, fixture().root, false);
}

void BM_UnpackUnzipCommand(benchmark::State& state) {
    unpackEach(state, fixture().archive, fixture().root, true);
}

// 20,000 media files of 50 to 400 bytes, 5,000 in each media folder.
struct ManyFixture {
    fs::path root;
    fs::path archive;

    ManyFixture() {
        root = freshFolder("vokabrix-zipmany");
        const fs::path folder = root / "kartei";
        archive = root / "viele.zip";
        for (std::string_view sub : kMediaFolders)
            fs::create_directories(folder / std::string(sub));
        std::mt19937 random(11);
        // Gets no cards: the archive is the media files and one card file without entries, so the
        // unpacking time is that of many small entries.
        Kartei kartei;
        for (int i = 0; i < 20000; ++i) {
            const std::string name = std::to_string(i + 1);
            // 50 to 399 bytes, as the remainder is at most 349.
            std::string bytes(50 + random() % 350, '\0');
            for (char& c : bytes)
                c = static_cast<char>(random());
            writeFile(folder / mediaPath(name, static_cast<Medium>(i % 4), Side::Front), bytes);
        }
        kartei.save((folder / "viele.lrn").string());
        packFolder(folder.string(), archive.string());
    }
    ~ManyFixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Apart from fixture(), so a run filtered to the other benchmarks does not write these 20,000
// files.
ManyFixture& manyFixture() {
    static ManyFixture f;
    return f;
}

void BM_UnpackManyEntriesLibzip(benchmark::State& state) {
    unpackEach(state, manyFixture().archive, manyFixture().root, false);
}

void BM_UnpackManyEntriesUnzipCommand(benchmark::State& state) {
    unpackEach(state, manyFixture().archive, manyFixture().root, true);
}

// The high-water mark of this process's resident memory, in MiB, reset first
// when asked (Linux: /proc/self/clear_refs).
double peakResidentMiB(bool reset) {
    // Writing 5 sets the high-water mark back to the memory resident now. The stream closes within
    // the statement, so the reset is done before status is read.
    if (reset)
        std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    std::string line;
    // From "VmHWM:   20480 kB" substr(6) drops the label, and stod skips the blanks and stops at
    // the unit: 20480 / 1024 gives 20 MiB.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    // Reached when status cannot be opened or has no such line.
    return 0;
}

// One entry of 512 MiB (an archive of half a megabyte): peak_mib is the
// resident memory the unpack adds to what the process held before.
void BM_UnpackLargeEntryMemory(benchmark::State& state) {
    // Made once and kept for later calls; only the archive stays, since the folder is removed
    // after packing.
    static const fs::path root = [] {
        const fs::path made = freshFolder("vokabrix-ziplarge");
        fs::create_directories(made / "kartei/klaenge");
        std::ofstream(made / "kartei/klaenge/lang.mp3").close();
        // Lengthens the empty file to 536,870,912 bytes that read as zeros, without writing them.
        // That makes the setup quick and the archive small.
        fs::resize_file(made / "kartei/klaenge/lang.mp3", std::uintmax_t{512} << 20);
        std::ofstream(made / "kartei/k.lrn").close();
        packFolder((made / "kartei").string(), (made / "lang.zip").string());
        fs::remove_all(made / "kartei");
        return made;
    }();
    const fs::path target = root / "out";
    double added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        fs::create_directory(target);
        // The reset comes right before the unpack. Without it, a higher peak from an earlier
        // benchmark or from packing the entry would hide what the unpack adds.
        const double before = peakResidentMiB(true);
        state.ResumeTiming();
        if (!unpackArchive((root / "lang.zip").string(), target.string()).ok)
            state.SkipWithError("unpack failed");
        // Keeps the largest growth of the passes: memory the allocator holds on to after the first
        // is already in before at the second and would make the growth look smaller.
        added = std::max(added, peakResidentMiB(false) - before);
    }
    state.counters["peak_mib"] = added;
    fs::remove_all(target);
}

// Fixed counts keep the library from repeating these slow runs until its minimum time is reached,
// and give both sides of a comparison the same number of passes.
BENCHMARK(BM_PackLibzip)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PackZipCommand)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnpackLibzip)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnpackUnzipCommand)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnpackManyEntriesLibzip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnpackManyEntriesUnzipCommand)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnpackLargeEntryMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
