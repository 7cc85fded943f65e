// Speed of the card view: showing a side with a 4000 x 3000 picture and a
// 50 KB text, turning a card with that picture on its back, and repainting
// the picture control (which must reuse its scaled picture while the zoom
// stays); a card whose heading and table lines are ten megabytes each beside
// one with short ones; a card with a text file of up to 64 MB beside the
// 50 KB one; a picture of 20000 x 20000 pixels refused beside the 4000 x 3000
// one decoded. Run under xvfb-run.

#include "display/CardSound.h"
#include "display/karteanschauen_neu.h"
#include "editing/PictureFiles.h"
#include "editing/imagezoomer.h"
#include "editing/metafile/Metafile.h"
#include "editing/wxImageDisplay.h"

#include "GuiBenchMain.h"
#include "support/LargePng.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace vokabrix;

class QuietSound : public display::CardSound {
public:
    class Player : public display::CardSoundPlayer {
    public:
        explicit Player(wxWindow* parent, int id) : panel_(new wxPanel(parent, id)) {}
        wxWindow* window() override { return panel_; }
        void stopPlayback() override {}
        void setFile(const wxString&) override {}
        void play() override {}

    private:
        wxPanel* panel_;
    };
    std::unique_ptr<display::CardSoundPlayer> createPlayer(wxWindow* parent, int id,
                                                           long) override {
        return std::make_unique<Player>(parent, id);
    }
    void playOther(const wxString&) override {}
};

struct Setup {
    std::string folder;
    wxFrame* frame = nullptr;
    QuietSound sound;

    Setup() {
        folder = (std::filesystem::temp_directory_path() / "vokabrix-bench-cardview").string();
        std::filesystem::create_directories(folder + "/bitmaps");
        std::filesystem::create_directories(folder + "/texte");
        const std::string picture = folder + "/bitmaps/1bild1.png";
        if (!std::filesystem::exists(picture)) {
            wxImage image(4000, 3000);
            unsigned char* p = image.GetData();
            for (int y = 0; y < 3000; ++y)
                for (int x = 0; x < 4000; ++x, p += 3) {
                    p[0] = static_cast<unsigned char>(x * 255 / 4000);
                    p[1] = static_cast<unsigned char>(y * 255 / 3000);
                    p[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
                }
            image.SaveFile(wxString::FromUTF8(picture), wxBITMAP_TYPE_PNG);
        }
        std::ofstream text(folder + "/texte/1text1.txt", std::ios::binary);
        for (int line = 0; text.tellp() < 50 * 1024; ++line)
            text << "Zeile " << line
                 << ": Der schnelle braune Fuchs springt \xFC"
                    "ber den Hund.\r\n";
        display::setCardSound(&sound);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(500, 700));
        frame->Show();
        settle();
    }

    static void settle() {
        for (int i = 0; i < 20; ++i) {
            wxYield();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    Karte card() const {
        Karte c;
        c.bildVorne = "bitmaps/1bild1.png";
        c.textVorne = "texte/1text1.txt";
        c.frage = {"Frage", "", "", "", ""};
        for (int i = 0; i < 40; ++i)
            c.luecken.push_back({i * 1000, i * 1000 + 8, false});
        c.layoutVorne.zoom = 0.1;
        return c;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// Repaints the window and waits until its paint handler has run.
void repaint(wxWindow* window) {
    int paints = 0;
    auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, count);
    window->Refresh();
    window->Update();
    while (paints == 0)
        wxYield();
    window->Unbind(wxEVT_PAINT, count);
}

void BM_ShowCard(benchmark::State& state) {
    Setup& s = setup();
    auto* view = new display::karteanschauen_neu(s.frame, wxID_ANY);
    const Karte card = s.card();
    for (auto _ : state)
        view->showCard(card, 0, wxString::FromUTF8(s.folder));
    view->Destroy();
    Setup::settle();
}
BENCHMARK(BM_ShowCard)->Unit(benchmark::kMillisecond);

// Turning a card whose back has the 4000 x 3000 picture: /0 the back shown
// straight, /1 shown after its front was shown (untimed, a moment before), as
// in a learning run, where the back's picture is decoded meanwhile.
void BM_ShowBackOfACard(benchmark::State& state) {
    Setup& s = setup();
    auto* front = new display::karteanschauen_neu(s.frame, wxID_ANY);
    auto* back = new display::karteanschauen_neu(s.frame, wxID_ANY);
    Karte card;
    card.frage = {"Frage", "", "", "", ""};
    card.feld = {"Antwort", "", "", "", ""};
    card.bildHinten = "bitmaps/1bild1.png";
    card.layoutHinten.zoom = 0.1;
    const wxString folder = wxString::FromUTF8(s.folder);
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(0) == 1) {
            front->showCard(card, 0, folder);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        state.ResumeTiming();
        back->showCard(card, 1, folder);
    }
    state.SetLabel(state.range(0) == 1 ? "after the front" : "straight");
    front->Destroy();
    back->Destroy();
    Setup::settle();
}
BENCHMARK(BM_ShowBackOfACard)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// What showCard cannot avoid: decoding the 4000 x 3000 PNG.
void BM_DecodePicture(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        wxImage image(wxString::FromUTF8(s.folder + "/bitmaps/1bild1.png"));
        benchmark::DoNotOptimize(image.GetData());
    }
}
BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMillisecond);

// A card whose heading and two table lines are ten megabytes each (or, as its
// peer, forty characters): the view shows a bounded part of each.
void BM_ShowCardWithLongValues(benchmark::State& state) {
    Setup& s = setup();
    auto* view = new display::karteanschauen_neu(s.frame, wxID_ANY);
    const std::string value(std::size_t(state.range(0)), 'x');
    Karte card;
    card.ueberschrift = value;
    card.frage = {value, "kurz"};
    card.feld = {"b", value};
    for (auto _ : state)
        view->showCard(card, 1, wxString::FromUTF8(s.folder));
    view->Destroy();
    Setup::settle();
}
BENCHMARK(BM_ShowCardWithLongValues)->Arg(40)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// A card whose text file has state.range(0) bytes (range(1) bytes per line,
// CR LF at its end; umlauts, as card texts have them) beside a text of two
// kilobytes: the view reads and shows a bounded start of it. Each iteration
// lets the window lay the text out.
void BM_ShowCardWithLongText(benchmark::State& state) {
    Setup& s = setup();
    const auto size = std::size_t(state.range(0));
    const auto lineLength = std::size_t(state.range(1));
    const std::string name =
        "texte/lang" + std::to_string(size) + "-" + std::to_string(lineLength) + ".txt";
    const std::string path = s.folder + "/" + name;
    if (!std::filesystem::exists(path)) {
        std::string line;
        while (line.size() + 2 < lineLength)
            line += "Gr\xFC\xDF"
                    "e ";
        line.resize(lineLength - 2);
        line += "\r\n";
        std::ofstream out(path, std::ios::binary);
        for (std::size_t written = 0; written + line.size() <= size; written += line.size())
            out << line;
    }
    auto* view = new display::karteanschauen_neu(s.frame, wxID_ANY);
    Karte card;
    card.textVorne = name;
    card.luecken = {{10, 20, true}};
    for (auto _ : state) {
        view->showCard(card, 0, wxString::FromUTF8(s.folder));
        Setup::settle();
    }
    state.counters["shown_chars"] = double(view->textView()->GetLastPosition());
    view->Destroy();
    Setup::settle();
}
BENCHMARK(BM_ShowCardWithLongText)
    ->Args({2 << 10, 60}) // the peer: a card text of two kilobytes
    ->Args({50 << 10, 60})
    ->Args({1 << 20, 60})
    ->Args({64 << 20, 60}) // the largest text file the gate reads
    ->Args({1 << 20, 2})
    ->Args({1 << 20, 1 << 20})
    ->Args({20020, 2002}) // within the bounds: ten lines of 2000 characters
    ->Args({24000, 12})   // within the bounds: 2000 lines of 10 characters
    ->Unit(benchmark::kMillisecond);

// A picture of 20000 x 20000 pixels (a few dozen kilobytes of PNG) is refused
// from its header; beside BM_DecodePicture, which decodes 4000 x 3000.
void BM_RefuseHugePicture(benchmark::State& state) {
    Setup& s = setup();
    const std::string path = s.folder + "/bitmaps/gross.png";
    if (!std::filesystem::exists(path) && !test::writeLargePng(path, 20000, 20000)) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    for (auto _ : state) {
        wxImage image;
        wxString error;
        benchmark::DoNotOptimize(editing::loadPicture(wxString::FromUTF8(path), image, &error));
    }
}
BENCHMARK(BM_RefuseHugePicture)->Unit(benchmark::kMillisecond);

// The 4000 x 3000 picture repainted without a change: no scaling at zoom 1.0,
// and at 0.5 the scaled picture of the first paint is reused.
void BM_RepaintPicture(benchmark::State& state) {
    Setup& s = setup();
    auto* display = new editing::wxImageDisplay(s.frame, wxID_ANY);
    wxImage image(wxString::FromUTF8(s.folder + "/bitmaps/1bild1.png"));
    display->setBitmap(wxBitmap(image));
    display->zoom = state.range(0) / 100.0;
    repaint(display);
    const int before = display->renderCount();
    for (auto _ : state)
        repaint(display);
    state.counters["rescales"] = display->renderCount() - before;
    display->Destroy();
    Setup::settle();
}
BENCHMARK(BM_RepaintPicture)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

// What a change of zoom costs: the 4000 x 3000 picture scaled anew.
void BM_ZoomChange(benchmark::State& state) {
    Setup& s = setup();
    auto* display = new editing::wxImageDisplay(s.frame, wxID_ANY);
    wxImage image(wxString::FromUTF8(s.folder + "/bitmaps/1bild1.png"));
    display->setBitmap(wxBitmap(image));
    bool flip = false;
    for (auto _ : state) {
        display->zoom = (flip = !flip) ? 0.5 : 0.25;
        repaint(display);
    }
    display->Destroy();
    Setup::settle();
}
BENCHMARK(BM_ZoomChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return vokabrix::bench::runGuiBenchmarks(argc, argv, {}, [] { setup().frame->Destroy(); });
}
