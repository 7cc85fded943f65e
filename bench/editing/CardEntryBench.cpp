// Speed of the card entry: makeCard with a 2000 x 1500 picture, a metafile, a
// 50 KB text and an MP3 on both sides (without LaTeX), and one LaTeX rendering
// of a short formula with pdflatex and gs timed separately. Run under xvfb-run.
//
// BM_MakeCard/0: the picture put on the display straight, as a program that
// makes its own bitmap would (encoded when the card is made); /1: a PNG file
// chosen with "&..."; /2: a JPEG file chosen with "&..." just before the card
// is made; /3: the same a second before, as while the learner goes on typing.
// The picture is chosen again, untimed, before every card. CPU is that of the
// whole process, workers included, while the clock runs.

#include "app/DefaultTex.h"
#include "audio/Mp3Encoder.h"
#include "audio/SoundLoader.h"
#include "common/AtomicFile.h"
#include "common/ProcessRunner.h"
#include "editing/core/PdfLatexRenderer.h"
#include "editing/karteneingabe_neu2.h"
#include "editing/metafile/Metafile.h"
#include "editing/picturepaster.h"
#include "editing/textloader.h"
#include "gui/Prompter.h"

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace {

using namespace vokabrix;
namespace fs = std::filesystem;

std::string benchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/vokabrix-entry-bench-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return folder;
}

std::string mp3() {
    audio::PcmAudio pcm;
    pcm.sampleRate = 44100;
    pcm.channels = 2;
    for (int i = 0; i < 44100 * 2 * 5; ++i)
        pcm.samples.push_back(static_cast<std::int32_t>(std::sin(i * 0.03) * 1e9));
    std::string out;
    audio::encodePcm(pcm, {}, out);
    return out;
}

// Like a photo to the encoders: smooth colour changes with a little grain.
wxImage bigPicture() {
    wxImage image(2000, 1500);
    unsigned char* data = image.GetData();
    std::uint32_t grain = 1;
    for (int y = 0; y < 1500; ++y)
        for (int x = 0; x < 2000; ++x, data += 3) {
            grain = grain * 1664525 + 1013904223;
            const int noise = static_cast<int>(grain >> 28);
            data[0] = static_cast<unsigned char>((x / 8 + noise) & 0xFF);
            data[1] = static_cast<unsigned char>((y / 6 + noise) & 0xFF);
            data[2] = static_cast<unsigned char>(((x + y) / 14 + noise) & 0xFF);
        }
    return image;
}

// Answers the file selector with one file.
class ChosenFile : public gui::Prompter {
public:
    explicit ChosenFile(wxString path) : path_(std::move(path)) { gui::setPrompter(this); }
    ~ChosenFile() override { gui::setPrompter(nullptr); }
    void message(const wxString&, const wxString&, wxWindow*) override {}
    int question(const wxString&, const wxString&, long, wxWindow*) override { return wxNO; }
    void error(const wxString&) override {}
    void info(const wxString&) override {}
    wxString fileSelector(const wxString&, const wxString&, const wxString&, const wxString&, int,
                          wxWindow*) override {
        return path_;
    }
    wxString dirSelector(const wxString&, const wxString&, wxWindow*) override { return {}; }
    std::optional<wxString> textEntry(const wxString&, const wxString&, const wxString&,
                                      wxWindow*) override {
        return std::nullopt;
    }

private:
    wxString path_;
};

// Writes a small EMF with gnuplot once, if it is there; else no metafile.
std::string metafileBytes() {
    const std::string path = benchFolder() + "/plot.emf";
    PosixProcessRunner runner;
    ProcessOptions o;
    o.captureOutput = true;
    runner.run(
        {"gnuplot", "-e", "set terminal emf size 400,300; set output '" + path + "'; plot sin(x)"},
        o);
    std::string bytes;
    readWholeFile(path, bytes);
    return bytes;
}

void BM_MakeCard(benchmark::State& state) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    editing::karteneingabe_neu2 dialog(frame, {true, true, true, true},
                                       wxString::FromUTF8(benchFolder()), nullptr, nullptr);
    const wxImage image = bigPicture();
    const wxBitmap picture(image);
    const int how = static_cast<int>(state.range(0));
    const wxString chosen =
        wxString::FromUTF8(benchFolder() + (how == 1 ? "/foto.png" : "/foto.jpg"));
    image.SaveFile(chosen, how == 1 ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG);
    ChosenFile answer(chosen);
    const metafile::Metafile emf = metafile::Metafile::fromBytes(metafileBytes());
    wxString text;
    while (text.length() < 50 * 1024)
        text += wxString::FromUTF8("Größere Häuser stehen über dem Fluss.\n");
    const std::string sound = mp3();
    for (int side = 0; side < 2; ++side) {
        const std::string chosen = benchFolder() + "/chosen" + std::to_string(side) + ".mp3";
        writeFileAtomically(chosen, sound, {false});
        dialog.sound(side)->setSoundPath(wxString::FromUTF8(chosen));
        dialog.text(side)->textCtrl()->ChangeValue(text);
    }
    if (emf.isValid())
        dialog.picture(1)->display()->setMetafile(emf);
    else
        dialog.picture(1)->display()->setBitmap(picture);
    dialog.setCardName("1");
    for (auto _ : state) {
        state.PauseTiming();
        if (how == 0)
            dialog.picture(0)->display()->setBitmap(wxBitmap(image));
        else
            dialog.picture(0)->chooseFile();
        if (how == 3)
            std::this_thread::sleep_for(std::chrono::seconds(1));
        state.ResumeTiming();
        benchmark::DoNotOptimize(dialog.makeCard());
    }
    const char* const labels[] = {"bitmap on the display", "PNG file", "JPEG file just before",
                                  "JPEG file a second before"};
    state.SetLabel(labels[how]);
    frame->Destroy();
}
BENCHMARK(BM_MakeCard)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// pdflatex and gs separately, with the rendering's own argument vectors.
void BM_LatexStep(benchmark::State& state) {
    const std::string folder = benchFolder() + "/latex";
    fs::create_directories(folder);
    writeFileAtomically(folder + "/default.tex", std::string(app::defaultTexContent()), {false});
    writeFileAtomically(folder + "/temp.tex",
                        "Gr\xF6\xDF"
                        "e: $\\sqrt{a^2+b^2}$",
                        {false});
    editing::LatexPrograms programs;
    ProcessOptions o;
    o.workingDirectory = folder;
    o.captureOutput = true;
    PosixProcessRunner runner;
    runner.run(editing::typesetCommand(programs), o); // default.pdf for the gs step
    const auto argv = state.range(0) == 0 ? editing::typesetCommand(programs)
                                          : editing::rasteriseCommand(programs);
    for (auto _ : state)
        if (!runner.run(argv, o).succeeded())
            state.SkipWithError("the program failed");
    state.SetLabel(state.range(0) == 0 ? "pdflatex" : "gs");
}
BENCHMARK(BM_LatexStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return bench::runGuiBenchmarks(
        argc, argv, [] { wxInitAllImageHandlers(); }, [] { fs::remove_all(benchFolder()); });
}
