// One learning turn by the time method on a card file of 100,000 cards made from
// a German-English dictionary: from the answer button ("&Gewusst") to the next
// front dialog on the screen (record the answer, pick the next card among all,
// create the front dialog, show the card side, size and centre it, paint it).
// Run under xvfb-run: xvfb-run -a -s "-screen 0 1280x1024x24" bench/app/learning_turn_bench

#include "app/LearningWindows.h"
#include "display/karteanschauen_neu.h"
#include "display/lerndialog_hinten.h"
#include "display/lerndialog_vorne.h"
#include "learning/BackDialogIds.h"
#include "learning/FrontDialogIds.h"
#include "learning/TimeMethodRun.h"
#include "model/Kartei.h"

#include "BenchCards.h"
#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <chrono>

namespace {

using namespace vokabrix;

// Cards from the dictionary's lines "German :: English", answered in the past
// as learners do; every fourth card is new.
void fillFromDictionary(Kartei& kartei, int count) {
    const Millis now = vokabrix::now();
    bench::forEachDictionaryCard(count, [&](Karte& card, int i) {
        if (i % 4 != 0)
            for (int k = 0; k < i % 6; ++k)
                card.abfrage.push_back(
                    {now - (i % 5000) * 60'000 - k * 3'600'000, (i + k) % 3 ? 100 : 0});
        kartei.addCard(card);
    });
}

void pump() {
    wxYield();
}

class NoHost : public LearningHost {
public:
    void showMessage(const std::string&) override {}
};

void BM_LearningTurn(benchmark::State& state) {
    Kartei kartei;
    fillFromDictionary(kartei, static_cast<int>(state.range(0)));
    auto* window = new wxFrame(nullptr, wxID_ANY, "Vokabrix", wxDefaultPosition, wxSize(800, 600));
    window->Show();
    pump();
    NoHost host;
    TimeMethodRun run(kartei, {.host = host});
    LearningStep step = run.start(vokabrix::now());
    for (auto _ : state) {
        // The back of the current turn, as the learner sees it before answering.
        run.frontClosed(front_dialog::kTurn, vokabrix::now(), SeitenLayout{});
        auto* back = new display::lerndialog_hinten(window, wxID_ANY, "Rückseite:");
        back->Show();
        pump();

        const auto start = std::chrono::steady_clock::now();
        step = run.backClosed(back_dialog::kKnown, vokabrix::now(), SeitenLayout{});
        back->Destroy();
        auto* front =
            new display::lerndialog_vorne(window, wxID_ANY, wxString::FromUTF8(step.title),
                                          wxPoint(step.x, step.y), wxSize(400, 300));
        front->panel()->showCard(step.card, 0);
        display::fitDialogToPanel(*front, *front->panel(), step.card.layoutVorne,
                                  display::DialogPlacement::centreOnParent);
        front->Show();
        front->Update();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        front->Destroy();
        pump();
    }
    window->Destroy();
    pump();
}
BENCHMARK(BM_LearningTurn)
    ->Arg(100'000)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

// The two halves of a turn on their own: the answer with the pick of the next
// card, and the front dialog for a card.
void BM_RecordAndPick(benchmark::State& state) {
    Kartei kartei;
    fillFromDictionary(kartei, static_cast<int>(state.range(0)));
    NoHost host;
    TimeMethodRun run(kartei, {.host = host});
    run.start(vokabrix::now());
    for (auto _ : state) {
        state.PauseTiming();
        run.frontClosed(front_dialog::kTurn, vokabrix::now(), SeitenLayout{});
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            run.backClosed(back_dialog::kKnown, vokabrix::now(), SeitenLayout{}));
    }
}
BENCHMARK(BM_RecordAndPick)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_FrontDialogShown(benchmark::State& state) {
    Kartei kartei;
    fillFromDictionary(kartei, 10);
    auto* window = new wxFrame(nullptr, wxID_ANY, "Vokabrix", wxDefaultPosition, wxSize(800, 600));
    window->Show();
    pump();
    const Karte card = kartei.cards()[5];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto* front = new display::lerndialog_vorne(window, wxID_ANY, "Vorderseite:");
        front->panel()->showCard(card, 0);
        display::fitDialogToPanel(*front, *front->panel(), card.layoutVorne,
                                  display::DialogPlacement::centreOnParent);
        front->Show();
        front->Update();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        front->Destroy();
        pump();
    }
    window->Destroy();
    pump();
}
BENCHMARK(BM_FrontDialogShown)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return vokabrix::bench::runGuiBenchmarks(argc, argv);
}
