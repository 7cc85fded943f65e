// The recovery copy's snapshot on the window's thread, for a card file of
// 100,000 cards: before, the whole file's bytes were made there (Kartei::toBytes);
// now only a copy of the card file is taken there (assigned into the copy used
// last time) and the bytes are made from it on the worker, which is measured
// beside them. Arguments: cards, kind of cards (see kartei below), and for the
// snapshot plain copy or reused copy.
// Run: bench/app/recovery_snapshot_bench

#include "BenchCards.h"
#include "app/RecoverySnapshot.h"
#include "model/Kartei.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace vokabrix;

constexpr Millis kStart = bench::kBenchStart;

// Vocabulary cards from the German-English dictionary: a heading, a question
// and an answer line, up to five answers.
void fillFromDictionary(Kartei& kartei, int count) {
    bench::forEachDictionaryCard(count, [&](Karte& card, int i) {
        for (int a = 0; a < i % 6; ++a)
            card.abfrage.push_back({kStart + i * 1000 + a * 3'600'000, (i + a) % 3 ? 100 : 0});
        kartei.addCard(card);
    });
}

// range(0) cards; range(1) 0: cards of a well-used card file (a table, media
// paths, a gap, twenty answers), 1: vocabulary cards.
const Kartei& kartei(const benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    static std::optional<Kartei> k;
    static int made = -1;
    if (k && static_cast<int>(k->size()) == cards && made == kind)
        return *k;
    k.emplace();
    made = kind;
    if (kind == 1) {
        fillFromDictionary(*k, cards);
        return *k;
    }
    for (int i = 0; i < cards; ++i)
        k->addCard(bench::lessonCard(i, kStart));
    return *k;
}

// Before: the bytes made on the window's thread.
void BM_UiThreadToBytes(benchmark::State& state) {
    const Kartei& k = kartei(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(k.toBytes());
}
BENCHMARK(BM_UiThreadToBytes)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond);

// Now: the part left on the window's thread, taken as the window does: each
// snapshot is turned into bytes and dropped on another thread before the next
// one is taken. range(2) 0: a plain copy each time (the memory the last one
// gave back is mapped again); 1: assigned into the copy the worker handed back.
void BM_UiThreadTakeSnapshot(benchmark::State& state) {
    const Kartei& k = kartei(state);
    app::RecoverySnapshots snapshots;
    const bool recycled = state.range(2) == 1;
    // A learning run: one card changes between snapshots. The first snapshot
    // (after opening) is taken before the measured ones.
    Kartei changing = k;
    const auto takeAndWrite = [&] {
        auto snapshot = recycled ? snapshots.take(changing) : app::takeRecoverySnapshot(changing);
        std::thread([snapshot = std::move(snapshot)]() mutable {
            benchmark::DoNotOptimize(snapshot());
            snapshot = nullptr;
        }).join();
    };
    takeAndWrite();
    std::int64_t turn = 0;
    for (auto _ : state) {
        ++turn;
        changing.recordAnswer(turn * 7919 % changing.size(), true, kStart + turn);
        const auto start = std::chrono::steady_clock::now();
        auto snapshot = recycled ? snapshots.take(changing) : app::takeRecoverySnapshot(changing);
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(taken.count());
        std::thread([snapshot = std::move(snapshot)]() mutable {
            benchmark::DoNotOptimize(snapshot());
            snapshot = nullptr;
        }).join();
    }
}
BENCHMARK(BM_UiThreadTakeSnapshot)
    ->ArgsProduct({{100'000}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

// The worker's part: the bytes from the snapshot, then dropping it.
void BM_WorkerMakeBytesAndDrop(benchmark::State& state) {
    const Kartei& k = kartei(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto snapshot = app::takeRecoverySnapshot(k);
        state.ResumeTiming();
        benchmark::DoNotOptimize(snapshot());
        snapshot = nullptr;
    }
}
BENCHMARK(BM_WorkerMakeBytesAndDrop)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
