// Speed of the card entry: makeCard with a 2000 x 1500 picture, a metafile, a
// 50 KB text and an MP3 on both sides (without LaTeX), and one LaTeX rendering
// of a short formula with pdflatex and gs timed separately. Run under xvfb-run.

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

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cmath>
#include <filesystem>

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

wxImage bigPicture() {
    wxImage image(2000, 1500);
    unsigned char* data = image.GetData();
    for (int i = 0; i < 2000 * 1500 * 3; ++i)
        data[i] = static_cast<unsigned char>((i * 7 + i / 6000) & 0xFF);
    return image;
}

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
    const wxBitmap picture(bigPicture());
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
    dialog.picture(0)->display()->setBitmap(picture);
    if (emf.isValid())
        dialog.picture(1)->display()->setMetafile(emf);
    else
        dialog.picture(1)->display()->setBitmap(picture);
    dialog.setCardName("1");
    for (auto _ : state)
        benchmark::DoNotOptimize(dialog.makeCard());
    frame->Destroy();
}
BENCHMARK(BM_MakeCard)->Unit(benchmark::kMillisecond)->Iterations(10);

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
