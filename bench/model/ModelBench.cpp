// Card file load, save and due counts over generated card files, each measured
// beside a baseline of plain file reading or writing of the same bytes.

#include "BenchCards.h"
#include "common/AtomicFile.h"
#include "model/Kartei.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

using namespace vokabrix;

namespace {

Kartei makeKartei(int cards) {
    Kartei k;
    // lessonCard is given nothing but the index, so the same count makes the same cards each time.
    for (int i = 0; i < cards; ++i)
        k.addCard(bench::lessonCard(i));
    return k;
}

// Writes the file for a count at the first call and hands out its path afterwards. The reference
// stays valid when other counts are added, since a map does not move its entries. The process
// number in the name keeps runs at the same time apart.
const std::string& cardFile(int cards) {
    static std::map<int, std::string> paths;
    auto it = paths.find(cards);
    if (it != paths.end())
        return it->second;
    std::string path =
        "/tmp/vokabrix-bench-" + std::to_string(::getpid()) + "-" + std::to_string(cards) + ".lrn";
    // Nothing here has to survive a crash, so the setup does without the sync.
    makeKartei(cards).save(path, {.sync = false});
    return paths.emplace(cards, path).first->second;
}

// Removes the files of cardFile at exit. It builds the names again because the map of paths,
// constructed later than this object, is already destroyed by then. The name pattern and the three
// counts must match cardFile and the registrations at the end; a count without a file does no
// harm.
struct Cleanup {
    ~Cleanup() {
        for (int n : {1000, 10000, 100000})
            std::remove(("/tmp/vokabrix-bench-" + std::to_string(::getpid()) + "-" +
                         std::to_string(n) + ".lrn")
                            .c_str());
    }
} cleanup;

void BM_BaselineReadAndCountLines(benchmark::State& state) {
    const std::string& path = cardFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Declared inside the loop, so each pass pays for its memory, as each pass of BM_Load does
        // with a new Kartei.
        std::string bytes;
        readWholeFile(path, bytes);
        benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '\n'));
    }
}

void BM_Load(benchmark::State& state) {
    const std::string& path = cardFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Kartei k;
        k.load(path);
        benchmark::DoNotOptimize(k.size());
    }
}

void BM_BaselineWriteOnce(benchmark::State& state) {
    std::string bytes;
    readWholeFile(cardFile(static_cast<int>(state.range(0))), bytes);
    const std::string out = "/tmp/vokabrix-bench-write.lrn";
    for (auto _ : state) {
        // O_TRUNC makes each pass write from an empty file. There is no fsync, to match BM_Save,
        // which saves with sync off.
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
    }
    std::remove(out.c_str());
}

void BM_Save(benchmark::State& state) {
    Kartei k;
    k.load(cardFile(static_cast<int>(state.range(0))));
    const std::string out = "/tmp/vokabrix-bench-save.lrn";
    for (auto _ : state)
        benchmark::DoNotOptimize(k.save(out, {.sync = false}));
    std::remove(out.c_str());
}

void BM_DueCounts(benchmark::State& state) {
    Kartei k = makeKartei(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(k.dueCounts());
    // Counts answers and not cards: lessonCard gives each card 20, so 1,000 cards are 20,000 items
    // a pass and the rate is answers per second.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 20);
}

// --- Card files made by bench/make_trans_cards.py, named in VOKABRIX_BENCH_FILES
// (paths separated by commas). Each is measured beside baselines on its bytes.

void BM_FileBaselineReadAndCountLines(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        std::string bytes;
        readWholeFile(path, bytes);
        std::size_t lines = 0;
        // Each search starts one past the last hit. For "a\nb\n" the hits are at 1 and 3; the next
        // search has length 0, returns null and ends the loop with two lines.
        for (const char* p = bytes.data();
             (p = static_cast<const char*>(std::memchr(p, '\n', bytes.data() + bytes.size() - p)));
             ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
}

void BM_FileLoad(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        Kartei k;
        k.load(path);
        benchmark::DoNotOptimize(k.size());
    }
}

void BM_FileBaselineWriteSync(benchmark::State& state, const std::string& path) {
    std::string bytes;
    readWholeFile(path, bytes);
    // Beside the source file and so normally on the same disk, as is the copy of BM_FileSave; the
    // two syncs then cost alike.
    const std::string out = path + ".bench-copy";
    for (auto _ : state) {
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
    }
    std::remove(out.c_str());
}

void BM_FileSave(benchmark::State& state, const std::string& path) {
    Kartei k;
    k.load(path);
    const std::string out = path + ".bench-save";
    // Syncs, unlike BM_Save, because its baseline calls fsync.
    for (auto _ : state)
        benchmark::DoNotOptimize(k.save(out, {.sync = true}));
    std::remove(out.c_str());
}

void BM_FileDueCounts(benchmark::State& state, const std::string& path) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Kartei::dueCountsOfFile(path));
}

// Runs while the program's statics are initialised, which puts the benchmarks in place before main
// starts them. The value itself only gives the lambda a reason to run.
const bool registered = [] {
    const char* files = std::getenv("VOKABRIX_BENCH_FILES");
    // An unset variable becomes an empty list, so the loop does not run and nothing is registered.
    std::string list = files ? files : "";
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t comma = list.find(',', start);
        // For "a.lrn,,b.lrn" the first comma is at 5, giving "a.lrn" and start 6; the next, at 6,
        // gives an empty path, which is skipped; from 7 there is none, so the rest is taken and
        // start moves to the end.
        std::string path = list.substr(start, comma == std::string::npos ? comma : comma - start);
        start = comma == std::string::npos ? list.size() : comma + 1;
        if (path.empty())
            continue;
        // Without a slash find_last_of returns npos, and npos + 1 is 0, so a bare file name is
        // kept whole.
        const std::string name = path.substr(path.find_last_of('/') + 1);
        for (auto [what, fn] : std::initializer_list<
                 std::pair<const char*, void (*)(benchmark::State&, const std::string&)>>{
                 {"BM_FileBaselineReadAndCountLines/", BM_FileBaselineReadAndCountLines},
                 {"BM_FileLoad/", BM_FileLoad},
                 {"BM_FileDueCounts/", BM_FileDueCounts},
                 {"BM_FileBaselineWriteSync/", BM_FileBaselineWriteSync},
                 {"BM_FileSave/", BM_FileSave}})
            benchmark::RegisterBenchmark((what + name).c_str(), fn, path)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime() // the load reads on two threads
                ->UseRealTime();
    }
    return true;
}();

} // namespace

// The argument is the number of cards. Baselines, load and save of one count share the file
// cardFile made, so they handle the same bytes.
BENCHMARK(BM_BaselineReadAndCountLines)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineWriteOnce)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueCounts)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
