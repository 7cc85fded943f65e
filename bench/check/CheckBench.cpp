// "Kartei prüfen" on a card file of 100,000 dictionary cards whose folder
// holds 20,000 media files (8,000 pictures, 2,000 metafiles, 5,000 texts,
// 5,000 sounds; 200 of the pictures named by no card), beside the machine's
// floor: opening each of those files and reading its first bytes.
//
//   check_bench [benchmark options]      measures (makes the folder first)
//   check_bench --make-folder FOLDER     only makes the folder, for whole-process runs
//
// The folder is made once in VOKABRIX_CHECK_BENCH_FOLDER (default
// /tmp/vokabrix-check-bench) and kept.

#include "BenchCards.h"

#include "audio/Mp3Encoder.h"
#include "check/CardFileCheck.h"
#include "common/AtomicFile.h"
#include "model/Kartei.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace vokabrix::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kCards = 100'000;
constexpr int kPictures = 8'000, kMetafiles = 2'000, kTexts = 5'000, kSounds = 5'000;
constexpr int kUnusedPictures = 200;
constexpr int kMediaFiles = kPictures + kMetafiles + kTexts + kSounds;

// A whole PNG of one red pixel.
const std::string
    kPng("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01"
         "\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41"
         "\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99\x3d\x1d\x00\x00"
         "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
         70);

void put32(std::string& out, std::size_t at, std::uint32_t v) {
    std::memcpy(out.data() + at, &v, 4);
}

// An enhanced metafile of a header and an end record, 2 cm by 1 cm.
std::string emf() {
    std::string bytes(108 + 20, '\0');
    put32(bytes, 0, 1);     // header record
    put32(bytes, 4, 108);   // its size
    put32(bytes, 16, 75);   // bounds right
    put32(bytes, 20, 37);   // bounds bottom
    put32(bytes, 32, 2000); // frame right (0.01 mm)
    put32(bytes, 36, 1000); // frame bottom
    put32(bytes, 40, 0x464D4520);
    put32(bytes, 44, 0x10000);
    put32(bytes, 48, std::uint32_t(bytes.size()));
    put32(bytes, 52, 2);
    put32(bytes, 108, 14); // end of file
    put32(bytes, 112, 20);
    return bytes;
}

// Two seconds of a tone, as the recorder's encoder writes it.
std::string mp3() {
    audio::PcmAudio pcm;
    pcm.sampleRate = 44100;
    pcm.channels = 1;
    pcm.samples.resize(2 * 44100);
    for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] =
            std::int32_t(0.3 * std::sin(2 * M_PI * 440 * double(i) / 44100) * 2147483647.0);
    std::string bytes;
    audio::encodePcm(pcm, {}, bytes);
    return bytes;
}

std::string folderPath() {
    const char* folder = std::getenv("VOKABRIX_CHECK_BENCH_FOLDER");
    return folder && *folder ? folder : "/tmp/vokabrix-check-bench";
}

// The media path of card i, or "" for a card without media.
std::string mediaOf(int i) {
    const std::string n = std::to_string(i);
    if (i < kPictures - kUnusedPictures)
        return "bitmaps/" + n + "bild1.png";
    if (i < kPictures - kUnusedPictures + kMetafiles)
        return "metafiles/" + n + "meta1.emf";
    if (i < kPictures - kUnusedPictures + kMetafiles + kTexts)
        return "texte/" + n + "text1.txt";
    if (i < kMediaFiles - kUnusedPictures)
        return "klaenge/" + n + "sound1.mp3";
    return {};
}

Kartei makeCards() {
    Kartei kartei;
    forEachDictionaryCard(kCards, [&](Karte& card, int i) {
        const std::string media = mediaOf(i);
        if (media.starts_with("bitmaps/"))
            card.bildVorne = media;
        else if (media.starts_with("metafiles/"))
            card.metaVorne = media;
        else if (media.starts_with("texte/"))
            card.textVorne = media;
        else if (!media.empty())
            card.soundVorne = media;
        for (int a = 0; a < i % 8; ++a)
            card.abfrage.push_back({kBenchStart + Millis(a) * 86'400'000, a % 3 ? 100 : 0});
        kartei.addCard(card);
    });
    return kartei;
}

void write(const fs::path& path, std::string_view bytes) {
    if (!writeFileAtomically(path.string(), bytes, {false})) {
        std::cerr << "cannot write " << path << "\n";
        std::exit(1);
    }
}

// The card file and its folder, made when it is not there yet.
std::string makeFolder(const std::string& where) {
    const fs::path folder(where);
    const fs::path cardFile = folder / "trans.lrn";
    if (fs::exists(cardFile))
        return cardFile.string();
    for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
        fs::create_directories(folder / sub);
    const Kartei kartei = makeCards();
    const std::string sound = mp3(), metafile = emf();
    for (int i = 0; i < kMediaFiles - kUnusedPictures; ++i) {
        const std::string media = mediaOf(i);
        const Karte& card = *kartei.cardAt(i);
        if (media.starts_with("bitmaps/"))
            write(folder / media, kPng);
        else if (media.starts_with("metafiles/"))
            write(folder / media, metafile);
        else if (media.starts_with("texte/"))
            write(folder / media, card.ueberschrift + "\r\n" + card.feld.front());
        else
            write(folder / media, sound);
    }
    for (int i = 0; i < kUnusedPictures; ++i)
        write(folder / ("bitmaps/alt" + std::to_string(i) + ".png"), kPng);
    if (!kartei.save((folder / "tmp.lrn").string(), SaveOptions{false}))
        std::exit(1);
    fs::rename(folder / "tmp.lrn", cardFile); // last: a folder with the card file is whole
    return cardFile.string();
}

struct Fixture {
    std::string cardFile;
    Kartei kartei;
    check::CardList cards;
    std::vector<std::string> mediaFiles;

    Fixture() : cardFile(makeFolder(folderPath())) {
        kartei.load(cardFile);
        cards = check::cardListOf(kartei);
        const fs::path folder = fs::path(cardFile).parent_path();
        for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
            for (const auto& e : fs::directory_iterator(folder / sub))
                mediaFiles.push_back(e.path().string());
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void counters(benchmark::State& state, const check::CheckReport& report) {
    state.counters["cards"] = double(report.cards.cards.size());
    state.counters["files"] = double(report.folderFiles);
    state.counters["unused"] = double(report.unused.size());
    state.counters["problems"] = double(report.problems.size());
}

// The window's check: the cards are in memory, their list taken before.
void BM_Check(benchmark::State& state) {
    Fixture& f = fixture();
    check::CheckReport report;
    for (auto _ : state) {
        state.PauseTiming();
        check::CheckInput input{f.cardFile, f.cards, {}, {}};
        state.ResumeTiming();
        report = check::checkCardFile(std::move(input));
        benchmark::DoNotOptimize(report);
    }
    counters(state, report);
}

// What the window does on its own thread before the worker starts.
void BM_CardListOfTheOpenCardFile(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(check::cardListOf(f.kartei));
}

// What vokabrix-cli check does: read the card file, then check.
void BM_LoadAndCheck(benchmark::State& state) {
    Fixture& f = fixture();
    check::CheckReport report;
    for (auto _ : state) {
        Kartei kartei;
        kartei.load(f.cardFile);
        report = check::checkCardFile({f.cardFile, check::cardListOf(kartei), {}, {}});
        benchmark::DoNotOptimize(report);
    }
    counters(state, report);
}

// The floor: each media file opened, its first 64 bytes read, closed; one thread.
void BM_BaselineOpenAndReadHeads(benchmark::State& state) {
    Fixture& f = fixture();
    char head[64];
    for (auto _ : state) {
        std::size_t read = 0;
        for (const std::string& path : f.mediaFiles) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            read += std::size_t(std::max<ssize_t>(::pread(fd, head, sizeof head, 0), 0));
            ::close(fd);
        }
        benchmark::DoNotOptimize(read);
    }
    state.counters["files"] = double(f.mediaFiles.size());
}

BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_CardListOfTheOpenCardFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_LoadAndCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BaselineOpenAndReadHeads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace
} // namespace vokabrix::bench

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-folder") {
        std::cout << vokabrix::bench::makeFolder(argv[2]) << "\n";
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
