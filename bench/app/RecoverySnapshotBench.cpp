// The recovery copy's snapshot on the window's thread, for a card file of
// 100,000 cards: before, the whole file's bytes were made there (Kartei::toBytes);
// now only a copy of the cards is taken there and the bytes are made from it on
// the worker. Dropping a copy (on the worker) is measured beside them.
// Run: bench/app/recovery_snapshot_bench

#include "app/RecoverySnapshot.h"
#include "model/Kartei.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using namespace vokabrix;

constexpr Millis kStart = 1'650'000'000'000;

// Cards of a well-used card file: a table, media paths, a gap, twenty answers.
const Kartei& kartei(int cards) {
    static std::optional<Kartei> k;
    if (k && static_cast<int>(k->size()) == cards)
        return *k;
    k.emplace();
    for (int i = 0; i < cards; ++i) {
        Karte c;
        const std::string n = std::to_string(i + 1);
        c.name = n;
        c.ueberschrift = "Lektion " + std::to_string(i / 50 + 1) +
                         ": Verben mit Pr\xe4"
                         "fix";
        c.bildVorne = "bitmaps/" + n + "bild1.png";
        c.textHinten = "texte/" + n + "text2.txt";
        c.soundVorne = "klaenge/" + n + "sound1.mp3";
        c.frage = {"aufstehen", "stand auf", "ist aufgestanden", "", ""};
        c.feld = {"to get up", "got up", "has got up", "", ""};
        c.layoutVorne.zoom = 0.75;
        c.luecken = {{3, 9, true}};
        Millis t = kStart + i * 1000;
        for (int a = 0; a < 20; ++a) {
            t += (a + 1) * 3600 * 1000;
            c.abfrage.push_back({t, (a % 7 == 3) ? 0 : 100});
        }
        k->addCard(c);
    }
    return *k;
}

// Before: the bytes made on the window's thread.
void BM_UiThreadToBytes(benchmark::State& state) {
    const Kartei& k = kartei(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(k.toBytes());
}
BENCHMARK(BM_UiThreadToBytes)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Now: the part left on the window's thread.
void BM_UiThreadTakeSnapshot(benchmark::State& state) {
    const Kartei& k = kartei(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto snapshot = app::takeRecoverySnapshot(k);
        benchmark::DoNotOptimize(snapshot);
        state.PauseTiming();
        snapshot = nullptr; // dropped on the worker, measured below
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UiThreadTakeSnapshot)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The worker's part: the bytes from the snapshot, then dropping it.
void BM_WorkerMakeBytesAndDrop(benchmark::State& state) {
    const Kartei& k = kartei(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto snapshot = app::takeRecoverySnapshot(k);
        state.ResumeTiming();
        benchmark::DoNotOptimize(snapshot());
        snapshot = nullptr;
    }
}
BENCHMARK(BM_WorkerMakeBytesAndDrop)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
