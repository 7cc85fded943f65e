#pragma once

// What the sound tests share: a scratch folder, generated signals and MP3
// files, a reference decode through libmpg123 alone, and signal measurements.

#include "audio/MemoryWaveOut.h"
#include "audio/Mp3Encoder.h"
#include "audio/WMp3.h"
#include "audio/WavFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vokabrix::audio::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

// A sine tone at a fixed frequency.
PcmAudio tone(int rate, int channels, double seconds, double hz, double level = 0.5);
// A tone whose frequency tells the second it stands in: 200 + 25 * second Hz.
PcmAudio secondsTone(int rate, int channels, double seconds);
double secondsToneFrequency(int second);

std::string encodeMp3(const PcmAudio& audio, const EncodeOptions& options = {});
// A 128-byte ID3v1 tag.
std::string id3v1Tag();
// An ID3v2 tag with a body of bodySize bytes whose header claims claimedSize.
std::string id3v2Tag(std::uint32_t bodySize, std::uint32_t claimedSize);
// count frames of MPEG-2.5 Layer III, 8 kHz, 8 kbit/s, mono: 72 bytes each,
// a valid header followed by zeros.
std::string syntheticFrames(int count);

// Writes audio as a 16-bit WAV file, the input every outside encoder reads.
void writeWav16(const std::string& path, const PcmAudio& audio);
// Runs an outside program (lame, twolame, ffmpeg, sox) on a WAV file of audio
// to make dir/name; in argv "{in}" and "{out}" stand for the two paths. The
// path of the file made, or the program's complaint as an exception.
std::string makeWithTool(const TempDir& dir, const std::string& name, const PcmAudio& audio,
                         std::vector<std::string> argv);

struct Decoded {
    int rate = 0;
    int channels = 0;
    std::uint64_t frames = 0;
};
// Decodes a whole file with libmpg123 alone (its own file reading).
Decoded referenceDecode(const std::string& path);

// An engine whose output is in memory.
struct EngineUnderTest {
    std::shared_ptr<MemoryOutputLog> log = std::make_shared<MemoryOutputLog>();
    std::unique_ptr<WMp3> engine;
};
EngineUnderTest makeEngine(MemoryWaveOut::Options options = {});

std::vector<std::int16_t> samples16(const std::vector<std::uint8_t>& bytes);
// Frequency of channel 0 by counting zero crossings over frames [from, from + count).
double zeroCrossingFrequency(const std::vector<std::int16_t>& interleaved, int channels, int rate,
                             std::size_t from, std::size_t count);
// Relative strength of a frequency in a signal (Goertzel), 0 .. about 1.
double toneStrength(const std::vector<double>& signal, int rate, double hz);

// Threads of this process, to see that none is left behind.
std::size_t threadCount();

} // namespace vokabrix::audio::test
