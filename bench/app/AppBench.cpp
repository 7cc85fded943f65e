// Speed of the main window with large card files: the grid refresh, the due
// counts of the timer, and start-up with nine recent card files.
// Run under xvfb-run: a real wxApp runs while the benchmarks run.

#include "app/CardGridSizing.h"
#include "app/MainWindow.h"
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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
