// Speed of the MP3 engine: decoding against real time, the playback thread's
// CPU use while playing at real-time pace, the cost of a seek, and of the
// frame count when a file is opened.

#include "audio/MemoryWaveOut.h"
#include "audio/Mp3Encoder.h"
#include "audio/Mp3Stream.h"
#include "audio/WMp3.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

using namespace vokabrix::audio;
using namespace std::chrono_literals;

namespace {

// A stereo MP3 at 128 kbit/s, made once per run in the temporary folder.
std::string makeSong(const std::string& name, double seconds) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    PcmAudio audio;
    audio.sampleRate = 44100;
    audio.channels = 2;
    const std::size_t frames = std::size_t(seconds * 44100);
    audio.samples.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / 44100;
        const double v = 0.3 * std::sin(2 * M_PI * 440 * t) + 0.2 * std::sin(2 * M_PI * 660 * t);
        audio.samples[2 * i] = std::int32_t(v * 2147483647.0);
        audio.samples[2 * i + 1] = std::int32_t(-v * 2147483647.0);
    }
    std::string mp3;
    encodePcm(audio, EncodeOptions{128, false, 0}, mp3);
    std::ofstream(path, std::ios::binary).write(mp3.data(), std::streamsize(mp3.size()));
    return path;
}

const std::string& threeMinutes() {
    static const std::string path = makeSong("vokabrix-bench-3min.mp3", 180);
    return path;
}

std::unique_ptr<WMp3> engineFor(const std::string& path, MemoryWaveOut::Options options,
                                std::shared_ptr<MemoryOutputLog> log) {
    auto engine = std::make_unique<WMp3>(
        makeMp3Decoder, [options, log] { return std::make_unique<MemoryWaveOut>(options, log); });
    engine->create();
    engine->open(path);
    engine->initialize(1000);
    return engine;
}

double cpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_DecodeThreeMinutes(benchmark::State& state) {
    auto log = std::make_shared<MemoryOutputLog>();
    auto engine = engineFor(threeMinutes(), {false, 1.0, false, std::nullopt}, log);
    double audioSeconds = 0;
    for (auto _ : state) {
        engine->play();
        engine->waitUntilStopped(600s);
        audioSeconds += 180;
    }
    state.counters["x_real_time"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeThreeMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// Plays 4 seconds at real-time pace; the CPU time of the whole process while
// the caller sleeps shows whether the playback thread waits or spins.
void BM_PlaybackCpuAtRealTimePace(benchmark::State& state) {
    static const std::string song = makeSong("vokabrix-bench-4s.mp3", 4);
    auto log = std::make_shared<MemoryOutputLog>();
    auto engine = engineFor(song, {true, 1.0, false, std::nullopt}, log);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double c0 = cpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        engine->play();
        engine->waitUntilStopped(60s);
        cpu += cpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_PlaybackCpuAtRealTimePace)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// seek, play, and the first buffer handed to the output. The output is slow,
// so the engine decodes that one buffer and then waits, as it does while a
// device plays.
class QueueWatch : public MemoryWaveOut {
public:
    explicit QueueWatch(std::atomic<int>& queued)
        : MemoryWaveOut(Options{true, 0.001, false, std::nullopt}), queued_(queued) {}
    bool queue(WaveBuffer& buffer) override {
        ++queued_;
        return MemoryWaveOut::queue(buffer);
    }

private:
    std::atomic<int>& queued_;
};

void BM_SeekToFirstBuffer(benchmark::State& state) {
    std::atomic<int> queued{0};
    WMp3 engine(makeMp3Decoder, [&queued] { return std::make_unique<QueueWatch>(queued); });
    engine.create();
    engine.open(threeMinutes());
    engine.initialize(1000);
    std::int64_t second = 7;
    for (auto _ : state) {
        second = (second * 37 + 11) % 170;
        queued = 0;
        engine.seek(second);
        engine.play();
        // Polls with short sleeps, so that the measuring thread does not take
        // the core the engine's thread needs.
        while (queued == 0)
            std::this_thread::sleep_for(20us);
        state.PauseTiming();
        engine.stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SeekToFirstBuffer)->Unit(benchmark::kMicrosecond)->UseRealTime();

// seek alone: it only computes the new read position.
void BM_SeekOnly(benchmark::State& state) {
    auto log = std::make_shared<MemoryOutputLog>();
    auto engine = engineFor(threeMinutes(), {false, 1.0, false, std::nullopt}, log);
    std::int64_t second = 7;
    for (auto _ : state) {
        second = (second * 37 + 11) % 170;
        engine->seek(second);
    }
}
BENCHMARK(BM_SeekOnly)->Unit(benchmark::kMicrosecond);

// One buffer's worth of decoding (200 ms of audio), for comparison with seeking.
void BM_DecodeOneBuffer(benchmark::State& state) {
    std::ifstream in(threeMinutes(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::size_t frameBytes = 418 * 8; // 8 frames of 128 kbit/s at 44.1 kHz
    std::vector<std::uint8_t> out(kDecodeChunkSize);
    auto decoder = makeMp3Decoder();
    MemorySource source(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    auto nextFrame = [&](std::size_t from) {
        auto found = findFrame(source, from % (bytes.size() - 20000), bytes.size());
        return std::size_t(found ? found->offset : 0);
    };
    std::size_t at = nextFrame(100000);
    for (auto _ : state) {
        state.PauseTiming();
        decoder->init(2);
        // A few frames first so the decoder is synchronised, as after a seek.
        std::size_t produced = 0;
        decoder->decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, 418 * 2,
                        out.data(), out.size(), produced);
        while (decoder->decode(nullptr, 0, out.data(), out.size(), produced) == DecodeResult::Ok) {
        }
        state.ResumeTiming();
        DecodeResult r =
            decoder->decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at + 418 * 2,
                            frameBytes, out.data(), out.size(), produced);
        while (r == DecodeResult::Ok)
            r = decoder->decode(nullptr, 0, out.data(), out.size(), produced);
        at = nextFrame(at + 50000);
    }
}
BENCHMARK(BM_DecodeOneBuffer)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

// Opening a file without a Xing frame count walks every frame header to
// count the frames (three minutes: about 6900 frames).
void BM_ProbeCountsFrames(benchmark::State& state) {
    const std::string& path = threeMinutes();
    for (auto _ : state) {
        FileSource file;
        file.open(path);
        auto info = probeStream(file);
        benchmark::DoNotOptimize(info);
        if (!info || info->frameCount == 0)
            state.SkipWithError("no frames counted");
    }
}
BENCHMARK(BM_ProbeCountsFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
