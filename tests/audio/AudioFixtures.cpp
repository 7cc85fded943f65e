/*
 * Makes the sounds, files and measurements that audio tests work with. Generated tones become MP3
 * data through the encoder, or a WAV file that an outside tool can convert, while tags and bare
 * frames are put together byte by byte. For checking, mpg123 serves as a second decoder, and the
 * pitch in decoded samples can be measured. Samples are interleaved, one value per channel in each
 * frame. Files belong to a TempDir and vanish with it.
 */
#include "AudioFixtures.h"

#include "common/ProcessRunner.h"

#include <mpg123.h>

#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vokabrix::audio::test {

TempDir::TempDir() {
    // mkdtemp writes the final name over the six X, so it needs a writable string, and path_ is
    // taken only afterwards.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vokabrix-audio-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure there instead of throwing, which would end
    // the program if it left a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string p = file(name);
    // The unnamed stream closes at the end of the statement, so the file is complete when its path
    // is returned.
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return p;
}

PcmAudio tone(int rate, int channels, double seconds, double hz, double level) {
    PcmAudio a;
    a.sampleRate = rate;
    a.channels = channels;
    const std::size_t frames = std::size_t(seconds * rate);
    a.samples.resize(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        // level 1.0 is full scale for 32-bit samples. It must not go beyond that, or the
        // conversion to int32 overflows.
        const double v = level * std::sin(2 * M_PI * hz * double(i) / rate);
        for (int c = 0; c < channels; ++c)
            a.samples[i * std::size_t(channels) + std::size_t(c)] = std::int32_t(v * 2147483647.0);
    }
    return a;
}

// Each second has its own pitch, 200 Hz in second 0 and 300 Hz in second 4, so a measured pitch
// tells the place in the sound.
double secondsToneFrequency(int second) {
    return 200.0 + 25.0 * second;
}

PcmAudio secondsTone(int rate, int channels, double seconds) {
    PcmAudio a;
    a.sampleRate = rate;
    a.channels = channels;
    const std::size_t frames = std::size_t(seconds * rate);
    a.samples.resize(frames * std::size_t(channels));
    double phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        // The phase is added up rather than computed from the time, so the wave runs on without a
        // jump when the pitch changes at a full second.
        phase += 2 * M_PI * secondsToneFrequency(int(i / std::size_t(rate))) / rate;
        const double v = 0.5 * std::sin(phase);
        for (int c = 0; c < channels; ++c)
            a.samples[i * std::size_t(channels) + std::size_t(c)] = std::int32_t(v * 2147483647.0);
    }
    return a;
}

std::string encodeMp3(const PcmAudio& audio, const EncodeOptions& options) {
    std::string mp3;
    EncodeResult r = encodePcm(audio, options, mp3);
    if (!r.ok)
        throw std::runtime_error("encoding failed: " + r.error);
    return mp3;
}

std::string id3v1Tag() {
    // An ID3v1 tag has a fixed length of 128 bytes; the fields not set stay zero.
    std::string tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, 5, "Titel");
    return tag;
}

// The two sizes are separate so that a tag can claim another length than it has. The claimed size
// is stored in four bytes of 7 bits each: 257 becomes 0, 0, 2, 1.
std::string id3v2Tag(std::uint32_t bodySize, std::uint32_t claimedSize) {
    std::string tag = "ID3";
    tag += char(3);
    tag += char(0);
    tag += char(0);
    for (int shift = 21; shift >= 0; shift -= 7)
        tag += char((claimedSize >> shift) & 0x7F);
    // A text frame, then padding.
    std::string body = "TIT2";
    const std::string title = std::string(1, '\0') + "Vokabel";
    body += std::string{0, 0, 0, char(title.size())} + std::string(2, '\0') + title;
    // The text frame takes 18 bytes: 10 for its header and 8 for the title with its leading zero
    // byte. A smaller bodySize cuts it off.
    body.resize(bodySize, '\0');
    return tag + body;
}

std::string syntheticFrames(int count) {
    // A four-byte header followed by zeros. Every frame is 72 bytes long, so 3 frames give 216
    // bytes.
    std::string frame(72, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xE3);
    frame[2] = char(0x18);
    frame[3] = char(0xC0);
    std::string out;
    for (int i = 0; i < count; ++i)
        out += frame;
    return out;
}

void writeWav16(const std::string& path, const PcmAudio& audio) {
    const std::vector<std::uint8_t> pcm = toPcm16(audio);
    // WAV numbers are stored lowest byte first: 0x1234 in two bytes becomes 34 12.
    auto le = [](std::string& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    };
    const std::uint32_t channels = std::uint32_t(audio.channels);
    const std::uint32_t rate = std::uint32_t(audio.sampleRate);
    std::string h = "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so of the 44 header bytes 36 count, plus the
    // samples.
    le(h, std::uint32_t(36 + pcm.size()), 4);
    h += "WAVEfmt ";
    le(h, 16, 4);
    le(h, 1, 2);
    le(h, channels, 2);
    le(h, rate, 4);
    le(h, rate * channels * 2, 4);
    le(h, channels * 2, 2);
    le(h, 16, 2);
    h += "data";
    le(h, std::uint32_t(pcm.size()), 4);
    std::ofstream out(path, std::ios::binary);
    out.write(h.data(), std::streamsize(h.size()));
    out.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size()));
    // A stream keeps its error state, so this one check also covers a file that could not be
    // opened.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string makeWithTool(const TempDir& dir, const std::string& name, const PcmAudio& audio,
                         std::vector<std::string> argv) {
    const std::string in = dir.file(name + ".in.wav");
    const std::string out = dir.file(name);
    writeWav16(in, audio);
    // Only an argument that is exactly the placeholder is replaced, not one that contains it.
    for (std::string& a : argv)
        a = a == "{in}" ? in : a == "{out}" ? out : a;
    vokabrix::ProcessOptions options;
    options.timeout = std::chrono::seconds(120);
    options.captureOutput = true;
    const vokabrix::ProcessResult r = vokabrix::PosixProcessRunner().run(argv, options);
    // Removed before the result is checked, so the input does not stay behind when the tool fails.
    std::filesystem::remove(in);
    if (!r.succeeded() || !std::filesystem::exists(out))
        throw std::runtime_error(
            argv[0] + " failed (scripts/install-deps.sh installs it): " + r.error + r.output);
    return out;
}

Decoded referenceDecode(const std::string& path) {
    mpg123_init();
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    Decoded d;
    if (mpg123_open(h, path.c_str()) != MPG123_OK) {
        mpg123_delete(h);
        return d;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    mpg123_getformat(h, &rate, &channels, &encoding);
    const int bytesPerFrame = channels * mpg123_encsize(encoding);
    std::vector<unsigned char> buffer(65536);
    // The read that reports the end can still deliver data, so done is added before the result is
    // looked at. A format message is not an end either.
    std::uint64_t bytes = 0;
    for (;;) {
        std::size_t done = 0;
        const int r = mpg123_read(h, buffer.data(), buffer.size(), &done);
        bytes += done;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
            break;
    }
    d.rate = int(rate);
    d.channels = channels;
    d.frames = bytesPerFrame > 0 ? bytes / std::uint64_t(bytesPerFrame) : 0;
    mpg123_close(h);
    mpg123_delete(h);
    return d;
}

EngineUnderTest makeEngine(MemoryWaveOut::Options options) {
    EngineUnderTest t;
    auto log = t.log;
    // log and options are captured by value, because the engine can call the factory after this
    // function has returned.
    t.engine = std::make_unique<WMp3>(
        makeMp3Decoder, [log, options] { return std::make_unique<MemoryWaveOut>(options, log); });
    return t;
}

std::vector<std::int16_t> samples16(const std::vector<std::uint8_t>& bytes) {
    // Two bytes make one sample, low byte first; an odd byte at the end is dropped.
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return out;
}

double zeroCrossingFrequency(const std::vector<std::int16_t>& s, int channels, int rate,
                             std::size_t from, std::size_t count) {
    // Looks at the first channel only. A wave crosses zero twice per period, so 880 crossings in
    // one second mean 440 Hz. The range should lie within s, since the result is divided by the
    // full count.
    std::size_t crossings = 0;
    const std::size_t ch = std::size_t(channels);
    for (std::size_t i = from + 1; i < from + count && i * ch < s.size(); ++i)
        if ((s[(i - 1) * ch] < 0) != (s[i * ch] < 0))
            ++crossings;
    return double(crossings) / 2.0 / (double(count) / rate);
}

double toneStrength(const std::vector<double>& x, int rate, double hz) {
    // The Goertzel algorithm: measures a single frequency without a whole Fourier transform. The
    // result is scaled to the amplitude, so a sine of 0.5 at hz gives about 0.5. x must not be
    // empty.
    const double w = 2 * M_PI * hz / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // Rounding can push a power near zero slightly below it, and the root of that would be NaN.
    return std::sqrt(std::max(power, 0.0)) * 2 / double(x.size());
}

std::size_t threadCount() {
    std::size_t n = 0;
    // Linux lists one entry per thread of the process here, besides "." and "..". If the folder
    // cannot be opened, the result is 0.
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                ++n;
        closedir(d);
    }
    return n;
}

} // namespace vokabrix::audio::test
