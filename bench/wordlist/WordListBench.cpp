// Word lists of 100,000 pairs from Debian's trans-de-en (tab-separated, UTF-8,
// some empty fields) in and out, beside the limits of the machine measured in
// the same run: writing as many small files with one sync at the end, and
// loading the card file the import made. Run with --benchmark_repetitions=3
// for medians; wall time is "Time", the process's CPU (all threads) "CPU".

#include "common/AtomicFile.h"
#include "model/Kartei.h"
#include "wordlist/WordListExport.h"
#include "wordlist/WordListImport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace vokabrix;
using namespace vokabrix::wordlist;

constexpr int kPairs = 100000;

// The dictionary's alternatives side by side: "A | B :: a | b" gives the pairs
// (A, a) and (B, b); a side with fewer alternatives leaves its field empty.
std::string dictionaryList(int pairs) {
    std::ifstream dictionary("/usr/share/trans/de-en");
    std::string list, line;
    int made = 0;
    const auto split = [](std::string_view side) {
        std::vector<std::string_view> parts;
        for (std::size_t start = 0;;) {
            const std::size_t bar = side.find(" | ", start);
            parts.push_back(side.substr(start, bar == std::string_view::npos ? bar : bar - start));
            if (bar == std::string_view::npos)
                return parts;
            start = bar + 3;
        }
    };
    while (made < pairs && std::getline(dictionary, line)) {
        const std::size_t middle = line.find(" :: ");
        if (line.empty() || line[0] == '#' || middle == std::string::npos)
            continue;
        const auto german = split(std::string_view(line).substr(0, middle));
        const auto english = split(std::string_view(line).substr(middle + 4));
        for (std::size_t i = 0; i < std::max(german.size(), english.size()) && made < pairs; ++i) {
            appendField(list, i < german.size() ? german[i] : "");
            list += '\t';
            appendField(list, i < english.size() ? english[i] : "");
            list += '\n';
            ++made;
        }
    }
    for (; made < pairs; ++made)
        list += "Wort " + std::to_string(made) + "\tword\n";
    return list;
}

ImportOptions optionsFor(CardKind kind) {
    ImportOptions options;
    options.separator = '\t';
    options.kind = kind;
    options.duplicates = Duplicates::Add; // every pair a card
    return options;
}

struct Fixture {
    fs::path root;
    std::string list;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "vokabrix-wordbench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        list = dictionaryList(kPairs);
        std::ofstream(root / "liste.tsv", std::ios::binary) << list;
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // An empty card file folder of this name (what was there before goes).
    fs::path freshFolder(const std::string& name) const {
        const fs::path folder = root / name;
        std::error_code ec;
        fs::remove_all(folder, ec);
        for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
            fs::create_directories(folder / sub);
        return folder;
    }

    // The whole import as vokabrix-cli runs it: plan, text files and one sync,
    // cards, and the card file saved (with its own sync).
    ImportPlan importAndSave(CardKind kind, const fs::path& folder) const {
        Kartei kartei;
        ImportPlan plan = planImport(list, optionsFor(kind), kartei, folder.string(), 1);
        if (writeImportFiles(folder.string(), plan) != WriteOutcome::Written)
            std::abort();
        addImportedCards(kartei, plan);
        if (!kartei.save((folder / "k.lrn").string()))
            std::abort();
        return plan;
    }

    // The card file of an import, made once.
    fs::path cardFile(CardKind kind) const {
        const std::string name = kind == CardKind::Text ? "loaded-text" : "loaded-table";
        const fs::path file = root / name / "k.lrn";
        if (!fs::exists(file))
            importAndSave(kind, freshFolder(name));
        return file;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ImportAsText(benchmark::State& state) {
    Fixture& f = fixture();
    std::size_t files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = f.freshFolder("text");
        state.ResumeTiming();
        files = f.importAndSave(CardKind::Text, folder).files.size();
    }
    state.counters["files"] = static_cast<double>(files);
}

// The machine's limit: as many small files (the same bytes, the same names)
// written one after the other, then one sync.
void BM_BaselineSmallFilesOneSync(benchmark::State& state) {
    Fixture& f = fixture();
    Kartei empty;
    const fs::path plannedIn = f.freshFolder("planned");
    const ImportPlan plan =
        planImport(f.list, optionsFor(CardKind::Text), empty, plannedIn.string(), 1);
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = f.freshFolder("baseline");
        state.ResumeTiming();
        for (const ImportFile& file : plan.files) {
            const int fd = ::open((folder / file.path).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (fd < 0 || !writeAll(fd, file.bytes) || ::close(fd) != 0)
                std::abort();
        }
        const int dir = ::open((folder / "texte").c_str(), O_RDONLY | O_DIRECTORY);
        if (dir < 0 || ::syncfs(dir) != 0)
            std::abort();
        ::close(dir);
    }
    state.counters["files"] = static_cast<double>(plan.files.size());
}

// What the window does: the cards into the open card file, which the learner
// saves later.
void BM_ImportAsTableInWindow(benchmark::State& state) {
    Fixture& f = fixture();
    const fs::path folder = f.freshFolder("window");
    for (auto _ : state) {
        Kartei kartei;
        ImportPlan plan =
            planImport(f.list, optionsFor(CardKind::Table), kartei, folder.string(), 1);
        addImportedCards(kartei, plan);
        benchmark::DoNotOptimize(kartei.size());
        state.PauseTiming();
        kartei.clear(); // the freeing is not the import's
        state.ResumeTiming();
    }
}

void BM_ImportAsTable(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = f.freshFolder("table");
        state.ResumeTiming();
        f.importAndSave(CardKind::Table, folder);
    }
}

void load(benchmark::State& state, CardKind kind) {
    const fs::path file = fixture().cardFile(kind);
    for (auto _ : state) {
        Kartei kartei;
        if (!kartei.load(file.string()))
            std::abort();
        benchmark::DoNotOptimize(kartei.size());
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
}

void BM_LoadCardFileOfTextImport(benchmark::State& state) {
    load(state, CardKind::Text);
}
void BM_LoadCardFileOfTableImport(benchmark::State& state) {
    load(state, CardKind::Table);
}

// The save alone, of the table import's card file: the part of "import and
// save" that is the card file writer's (with its sync).
void BM_SaveCardFileOfTableImport(benchmark::State& state) {
    const fs::path file = fixture().cardFile(CardKind::Table);
    Kartei kartei;
    if (!kartei.load(file.string()))
        std::abort();
    const std::string out = (fixture().root / "saved.lrn").string();
    for (auto _ : state)
        if (!kartei.save(out))
            std::abort();
}

// From the card file in memory to the list file on disk (written safely, with
// its sync), as "Wortliste exportieren" does.
void exportCards(benchmark::State& state, CardKind kind) {
    const fs::path file = fixture().cardFile(kind);
    Kartei kartei;
    if (!kartei.load(file.string()))
        std::abort();
    const std::string out = (fixture().root / "export.tsv").string();
    for (auto _ : state) {
        const auto list = exportList(kartei, {}, file.parent_path().string());
        if (!list || !writeFileAtomically(out, *list))
            std::abort();
    }
}

// The machine's limit for the text cards' export: reading as many small files.
void BM_BaselineReadSmallFiles(benchmark::State& state) {
    const fs::path file = fixture().cardFile(CardKind::Text);
    Kartei kartei;
    if (!kartei.load(file.string()))
        std::abort();
    std::vector<std::string> paths;
    for (const Karte& card : kartei.cards())
        for (const std::string* path : {&card.textVorne, &card.textHinten})
            if (!path->empty())
                paths.push_back((file.parent_path() / *path).string());
    std::string bytes;
    for (auto _ : state)
        for (const std::string& path : paths)
            if (!readWholeFile(path, bytes))
                std::abort();
    state.counters["files"] = static_cast<double>(paths.size());
}

void BM_ExportTableCards(benchmark::State& state) {
    exportCards(state, CardKind::Table);
}
void BM_ExportTextCards(benchmark::State& state) {
    exportCards(state, CardKind::Text);
}

// The import as a process of its own, for its peak memory beside the size of
// the card file it makes.
void BM_CliImportPeakMemory(benchmark::State& state) {
    Fixture& f = fixture();
    const bool table = state.range(0) == 1;
    long peakKb = 0;
    double childCpuMs = 0;
    fs::path cardFile;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = f.root / "cli";
        std::error_code ec;
        fs::remove_all(folder, ec);
        cardFile = folder / "k.lrn";
        state.ResumeTiming();
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string list = (f.root / "liste.tsv").string();
            const std::string target = cardFile.string();
            if (table)
                ::execl(VOKABRIX_CLI, VOKABRIX_CLI, "import", list.c_str(), target.c_str(),
                        "--duplicates", "add", "--table", static_cast<char*>(nullptr));
            else
                ::execl(VOKABRIX_CLI, VOKABRIX_CLI, "import", list.c_str(), target.c_str(),
                        "--duplicates", "add", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            std::abort();
        peakKb = usage.ru_maxrss;
        childCpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    const double fileMb = static_cast<double>(fs::file_size(cardFile)) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1e3;
    state.counters["card_file_MB"] = fileMb;
    state.counters["peak_per_file"] = static_cast<double>(peakKb) / 1e3 / fileMb;
    state.counters["cpu_ms"] = childCpuMs;
}

// Each once a repetition: an import writes 200,000 files.
void once(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();
}

BENCHMARK(BM_ImportAsText)->Apply(once);
BENCHMARK(BM_BaselineSmallFilesOneSync)->Apply(once);
BENCHMARK(BM_ImportAsTable)->Apply(once);
BENCHMARK(BM_ImportAsTableInWindow)->Apply(once);
BENCHMARK(BM_LoadCardFileOfTableImport)->Apply(once);
BENCHMARK(BM_LoadCardFileOfTextImport)->Apply(once);
BENCHMARK(BM_SaveCardFileOfTableImport)->Apply(once);
BENCHMARK(BM_ExportTableCards)->Apply(once);
BENCHMARK(BM_ExportTextCards)->Apply(once);
BENCHMARK(BM_BaselineReadSmallFiles)->Apply(once);
BENCHMARK(BM_CliImportPeakMemory)->Arg(0)->Arg(1)->Apply(once);

} // namespace
