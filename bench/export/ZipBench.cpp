// Packing and unpacking a large card file folder (10,000 cards of real words,
// 2,000 media files), beside Info-ZIP's zip -r and unzip of the same folder.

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
constexpr int kMedia = 2000;

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// German headwords from the dictionary, as Windows-1252; made-up ones when it is missing.
std::vector<std::string> words() {
    std::vector<std::string> out;
    std::ifstream in("/usr/share/trans/de-en");
    std::string line;
    while (out.size() < kCards && std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string word = line.substr(0, line.find_first_of(";|:{"));
        if (auto cp = utf8ToCp1252(word); cp && !cp->empty())
            out.push_back(*cp);
    }
    for (int i = static_cast<int>(out.size()); i < kCards; ++i)
        out.push_back("Wort " + std::to_string(i));
    return out;
}

struct Fixture {
    fs::path root;
    fs::path folder;
    fs::path archive;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "vokabrix-zipbench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        folder = root / "kartei";
        archive = root / "kartei.zip";
        for (std::string_view sub : kMediaFolders)
            fs::create_directories(folder / std::string(sub));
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
                const std::string path = mediaPath(card.name, medium, Side::Front);
                std::string bytes;
                if (medium == Medium::Picture || medium == Medium::Sound) {
                    bytes.resize(8000 + random() % 32000);
                    for (char& c : bytes)
                        c = static_cast<char>(random());
                } else {
                    while (bytes.size() < 2000 + random() % 6000)
                        bytes += list[random() % list.size()] + "\r\n";
                }
                writeFile(folder / path, bytes);
                (medium == Medium::Picture ? card.bildVorne
                 : medium == Medium::Sound ? card.soundVorne
                 : medium == Medium::Text  ? card.textVorne
                                           : card.metaVorne) = path;
            }
            kartei.addCard(card);
        }
        kartei.save((folder / "gross.lrn").string());
        packFolder(folder.string(), archive.string());
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void run(const std::vector<std::string>& argv, const fs::path& cwd) {
    ProcessOptions options;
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
        run({"zip", "-r", "-q", out.string(), "."}, f.folder);
    }
}

void BM_UnpackLibzip(benchmark::State& state) {
    Fixture& f = fixture();
    const fs::path target = f.root / "lib-out";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        fs::create_directory(target);
        state.ResumeTiming();
        if (!unpackArchive(f.archive.string(), target.string()).ok)
            state.SkipWithError("unpack failed");
    }
}

void BM_UnpackUnzipCommand(benchmark::State& state) {
    Fixture& f = fixture();
    const fs::path target = f.root / "cmd-out";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        fs::create_directory(target);
        state.ResumeTiming();
        run({"unzip", "-q", f.archive.string(), "-d", target.string()}, f.root);
    }
}

BENCHMARK(BM_PackLibzip)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PackZipCommand)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnpackLibzip)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnpackUnzipCommand)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
