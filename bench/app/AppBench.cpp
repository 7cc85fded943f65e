// Speed of the main window with large card files: the grid refresh, the due
// counts of the timer, start-up with nine recent card files and opening a card
// file of 100,000 cards.
// Run under xvfb-run: a real wxApp runs while the benchmarks run.

#include "app/CardGridSizing.h"
#include "app/MainWindow.h"
#include "display/karteanschauen_neu.h"
#include "model/Kartei.h"
#include "statistics/StatistikQuerbalken.h"
#include "statistics/UebersichtPanel.h"

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;
using vokabrix::Karte;
using vokabrix::Kartei;
using vokabrix::Millis;
using vokabrix::app::lern_hauptfenster;

fs::path g_root;

// A card as learners make them: a name, a heading, a table line each side and
// a few answers.
Karte sampleCard(int i, Millis now) {
    Karte card;
    card.name = std::to_string(i);
    card.ueberschrift = "Vokabel Nummer " + std::to_string(i * 7919 % 100000);
    card.frage = {"Frage " + std::to_string(i)};
    card.feld = {"Antwort " + std::to_string(i)};
    if (i % 4 != 0) // every fourth card was never asked
        for (int k = 0; k < i % 6; ++k)
            card.abfrage.push_back(
                {now - (i % 5000) * 60'000 - k * 3'600'000, (i + k) % 3 ? 100 : 0});
    return card;
}

void fill(Kartei& kartei, int n) {
    kartei.clear();
    const Millis now = vokabrix::now();
    for (int i = 0; i < n; ++i)
        kartei.addCard(sampleCard(i, now));
}

// Handles what is pending, as the event loop would between two events.
void pump() {
    wxYield();
    wxTheApp->ProcessIdle();
}

lern_hauptfenster* newWindow() {
    wxSetWorkingDirectory(wxString(g_root.string()));
    auto* window = new lern_hauptfenster();
    window->timer().Stop();
    window->Show();
    pump();
    return window;
}

void closeWindow(lern_hauptfenster* window) {
    window->Destroy();
    pump();
}

// refreshGrid with a steady card count (the common case after an edit) and
// the grid's repaint that follows it.
void BM_RefreshGrid(benchmark::State& state) {
    lern_hauptfenster* window = newWindow();
    window->openCardFile(wxString((g_root / "none.lrn").string()));
    fill(window->kartei(), static_cast<int>(state.range(0)));
    window->refreshGrid();
    pump();
    for (auto _ : state) {
        window->refreshGrid();
        window->grid()->Update();
    }
    closeWindow(window);
}
BENCHMARK(BM_RefreshGrid)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// refreshGrid after cards were added or deleted: the row count changes too.
void BM_RefreshGridRowsChange(benchmark::State& state) {
    lern_hauptfenster* window = newWindow();
    window->openCardFile(wxString((g_root / "none.lrn").string()));
    fill(window->kartei(), static_cast<int>(state.range(0)));
    window->refreshGrid();
    pump();
    bool fewer = false;
    for (auto _ : state) {
        state.PauseTiming();
        Kartei& kartei = window->kartei();
        const auto last = static_cast<std::int64_t>(kartei.size()) - 1;
        if (fewer)
            kartei.addCard(sampleCard(1, 0));
        else
            kartei.deleteRange(last, last);
        fewer = !fewer;
        state.ResumeTiming();
        window->refreshGrid();
        window->grid()->Update();
    }
    closeWindow(window);
}
BENCHMARK(BM_RefreshGridRowsChange)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The search for the texts that decide the column widths.
void BM_LongestTexts(benchmark::State& state) {
    Kartei kartei;
    fill(kartei, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(vokabrix::app::longestTexts(kartei, 0, 16));
        benchmark::DoNotOptimize(vokabrix::app::longestTexts(kartei, 1, 16));
    }
}
BENCHMARK(BM_LongestTexts)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// One timer tick's counting.
void BM_DueCounts(benchmark::State& state) {
    Kartei kartei;
    fill(kartei, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(kartei.dueCounts());
}
BENCHMARK(BM_DueCounts)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// One whole timer tick: counting, and repainting the due bar.
void BM_TimerTick(benchmark::State& state) {
    lern_hauptfenster* window = newWindow();
    window->openCardFile(wxString((g_root / "none.lrn").string()));
    fill(window->kartei(), static_cast<int>(state.range(0)));
    window->refreshGrid();
    pump();
    for (auto _ : state) {
        window->refreshDueBar();
        window->dueBar()->Update();
    }
    closeWindow(window);
}
BENCHMARK(BM_TimerTick)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// From constructing the main window with nine recent card files of 10,000
// cards each to the first paint of its overview.
void BM_StartUpToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        wxSetWorkingDirectory(wxString(g_root.string()));
        bool painted = false;
        const auto start = std::chrono::steady_clock::now();
        auto* window = new lern_hauptfenster();
        window->timer().Stop();
        window->overviewPanel()->bar(0)->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
            painted = true;
            event.Skip();
        });
        window->Show();
        while (!painted) {
            pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        closeWindow(window);
    }
}
BENCHMARK(BM_StartUpToFirstPaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Handles events until done() holds; false when that takes over a minute.
bool pumpUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        pump();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The card file of 100,000 cards: the last one named in VOKABRIX_BENCH_FILES
// (made by bench/make_trans_cards.py), else 100,000 generated cards.
std::string largeCardFile() {
    if (const char* files = std::getenv("VOKABRIX_BENCH_FILES"); files && *files) {
        std::string list = files;
        return list.substr(list.find_last_of(',') + 1);
    }
    const fs::path file = g_root / "large" / "large.lrn";
    if (!fs::exists(file)) {
        Kartei kartei;
        fill(kartei, 100'000);
        fs::create_directories(file.parent_path());
        kartei.save(file.string(), vokabrix::SaveOptions{false});
    }
    return file.string();
}

// Opening the card file of 100,000 cards from the start window until the grid
// and both card views have painted it. load_ms is Kartei::load of the same file
// alone, measured beside it; beyond_load_ms what the window adds to that.
void BM_OpenLargeCardFile(benchmark::State& state) {
    const std::string path = largeCardFile();
    // Opening puts the file on the recent list; the other benchmarks keep theirs.
    const fs::path ini = g_root / "config" / "vokabrix" / "Vokabrix.ini";
    const fs::path kept = g_root / "kept.ini";
    fs::copy_file(ini, kept, fs::copy_options::overwrite_existing);
    double loadSeconds = 0;
    double openSeconds = 0;
    for (auto _ : state) {
        {
            auto kartei = std::make_unique<Kartei>();
            const auto start = std::chrono::steady_clock::now();
            kartei->load(path);
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            loadSeconds += elapsed.count();
        }
        lern_hauptfenster* window = newWindow();
        bool gridPainted = false;
        bool frontPainted = false;
        bool backPainted = false;
        auto onPaint = [](bool& flag) {
            return [&flag](wxPaintEvent& event) {
                flag = true;
                event.Skip();
            };
        };
        window->grid()->GetGridWindow()->Bind(wxEVT_PAINT, onPaint(gridPainted));
        window->frontView()->table()->GetGridWindow()->Bind(wxEVT_PAINT, onPaint(frontPainted));
        window->backView()->table()->GetGridWindow()->Bind(wxEVT_PAINT, onPaint(backPainted));
        const auto start = std::chrono::steady_clock::now();
        window->openCardFile(wxString::FromUTF8(path));
        const bool painted = pumpUntil([&] { return gridPainted && frontPainted && backPainted; });
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        openSeconds += elapsed.count();
        const bool filled =
            window->grid()->GetNumberRows() > 0 &&
            static_cast<std::size_t>(window->grid()->GetNumberRows()) >= window->kartei().size() &&
            !window->kartei().empty();
        closeWindow(window);
        if (!painted || !filled) {
            state.SkipWithError("the grid and the card views were not filled");
            break;
        }
    }
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["load_ms"] = 1000 * loadSeconds / n;
    state.counters["beyond_load_ms"] = 1000 * (openSeconds - loadSeconds) / n;
    fs::copy_file(kept, ini, fs::copy_options::overwrite_existing);
}
BENCHMARK(BM_OpenLargeCardFile)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// Nine card files of 10,000 cards each, listed in the settings file.
void prepareRecentFiles() {
    std::ofstream ini(g_root / "config" / "vokabrix" / "Vokabrix.ini");
    for (int f = 0; f < 9; ++f) {
        Kartei kartei;
        fill(kartei, 10'000);
        const fs::path file = g_root / ("k" + std::to_string(f)) / "k.lrn";
        fs::create_directories(file.parent_path());
        kartei.save(file.string(), vokabrix::SaveOptions{false});
        ini << "RecentFiles" << f << "=" << file.string() << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string pattern = (fs::temp_directory_path() / "vokabrix-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    g_root = pattern;
    fs::create_directories(g_root / "config" / "vokabrix");
    ::setenv("XDG_CONFIG_HOME", (g_root / "config").c_str(), 1);
    prepareRecentFiles();
    const int result = vokabrix::bench::runGuiBenchmarks(argc, argv);
    fs::remove_all(g_root);
    return result;
}
