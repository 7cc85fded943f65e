// Speed of the time method's pick over a large card file, against a plain sort of
// as many 64-bit integers, and of the answer comparison on two 2,000-character texts.

#include "learning/AnswerCheck.h"
#include "learning/TimeMethod.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace vokabrix;

namespace {

constexpr Millis kNow = 1'700'000'000'000;
constexpr std::size_t kCards = 100000;

std::vector<std::int64_t> randomIntegers(std::size_t count) {
    std::mt19937_64 gen(1);
    std::vector<std::int64_t> values(count);
    for (auto& v : values)
        v = static_cast<std::int64_t>(gen());
    return values;
}

// 100,000 cards with 20 answers each, spread over a year, a tenth of them new.
const Kartei& largeCardFile(bool randomOrder) {
    static Kartei kartei = [] {
        Kartei k;
        std::mt19937 gen(2);
        std::uniform_int_distribution<Millis> start(0, 365 * 24 * kHour);
        std::uniform_int_distribution<Millis> gap(kMinute, 48 * kHour);
        for (std::size_t i = 0; i < kCards; ++i) {
            Karte card;
            if (i % 10 != 0) {
                Millis t = kNow - 400 * 24 * kHour + start(gen);
                for (int a = 0; a < 20; ++a) {
                    card.abfrage.push_back({t, gen() % 4 == 0 ? 0 : 100});
                    t += gap(gen);
                }
            }
            k.addCard(card);
        }
        return k;
    }();
    kartei.setRandomOrder(randomOrder);
    return kartei;
}

void BM_SortIntegers(benchmark::State& state) {
    const auto values = randomIntegers(kCards);
    for (auto _ : state) {
        auto copy = values;
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_SortIntegers)->Unit(benchmark::kMillisecond);

void BM_PickTimeMethodCard(benchmark::State& state) {
    const Kartei& kartei = largeCardFile(state.range(0) != 0);
    Random random;
    for (auto _ : state)
        benchmark::DoNotOptimize(pickTimeMethodCard(kartei, kNow, random));
}
BENCHMARK(BM_PickTimeMethodCard)->Arg(0)->Arg(1)->ArgName("zufall")->Unit(benchmark::kMillisecond);

// A learning turn's work in the card file: the answer to the card shown, then
// the pick of the next one. The answers come a minute apart, so cards come due.
void BM_AnswerAndPick(benchmark::State& state) {
    Kartei kartei = largeCardFile(state.range(0) != 0);
    Random random;
    Millis t = kNow;
    auto pick = pickTimeMethodCard(kartei, t, random);
    std::int64_t turn = 0;
    for (auto _ : state) {
        kartei.recordAnswer(static_cast<std::int64_t>(pick->position), ++turn % 4 != 0, t);
        t += kMinute;
        pick = pickTimeMethodCard(kartei, t, random);
        benchmark::DoNotOptimize(pick);
    }
}
BENCHMARK(BM_AnswerAndPick)->Arg(0)->Arg(1)->ArgName("zufall")->Unit(benchmark::kMicrosecond);

// The first pick after a load builds the time method's index of the cards.
void BM_BuildDueIndex(benchmark::State& state) {
    const Kartei& kartei = largeCardFile(false);
    for (auto _ : state) {
        DueIndex index;
        index.build(kartei.store());
        benchmark::DoNotOptimize(index.earliest(true));
    }
}
BENCHMARK(BM_BuildDueIndex)->Unit(benchmark::kMillisecond);

// The smallest memory limit under which the comparison still runs.
std::size_t bytesNeeded(const std::string& e, const std::string& t) {
    std::size_t low = 0, high = (e.size() + 1) * (t.size() + 1) * 4;
    while (low + 1 < high) {
        const std::size_t mid = low + (high - low) / 2;
        (fehlerFinden(e, t, mid) ? high : low) = mid;
    }
    return high;
}

void BM_FehlerFinden(benchmark::State& state) {
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string e(2000, ' ');
    for (auto& c : e)
        c = static_cast<char>(letter(gen));
    std::string t = e;
    if (state.range(0) == 0) {
        for (auto& c : t) // unrelated texts: the whole table is needed
            c = static_cast<char>(letter(gen));
    } else {
        for (int i = 0; i < 20; ++i) // a typed answer with 20 slips
            t[static_cast<std::size_t>(gen() % t.size())] = '#';
    }
    const std::size_t bound = (e.size() + 1) * (t.size() + 1) * 4;
    if (!fehlerFinden(e, t, bound)) {
        state.SkipWithError("needs more than (n + 1) x (m + 1) x 4 bytes");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fehlerFinden(e, t));
    state.counters["bytes"] = static_cast<double>(bytesNeeded(e, t));
    state.counters["bound"] = static_cast<double>(bound);
}
BENCHMARK(BM_FehlerFinden)->Arg(0)->Arg(1)->ArgName("similar")->Unit(benchmark::kMillisecond);

} // namespace
