/*
 * Checks reading, writing and playing of WAV data. The helpers le and wav build files byte by
 * byte, so a test can make a header claim what the data does not hold, and parse hands the bytes
 * to parseWav. The WavPlayer tests give the player a factory for in-memory outputs and compare
 * what arrives there, or count threads to see that a sound has really ended.
 */
#include "AudioFixtures.h"
#include "audio/WavFile.h"
#include "audio/WavPlayback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

using namespace vokabrix::audio;
using namespace vokabrix::audio::test;
using namespace std::chrono_literals;

namespace {

// Lowest byte first, as RIFF stores numbers: le(0x123456, 3) gives 56 34 12. Bits above the asked
// width are dropped.
std::string le(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += char((v >> (8 * i)) & 0xFF);
    return s;
}

// claimedData replaces the size in the data chunk's header without changing the data; 0 means the
// true size.
std::string wav(int format, int channels, int rate, int bits, const std::string& data,
                std::uint32_t claimedData = 0, bool extensible = false) {
    const int align = channels * bits / 8;
    std::string fmt = le(extensible ? 0xFFFE : std::uint32_t(format), 2) + le(channels, 2) +
                      le(rate, 4) + le(rate * align, 4) + le(align, 2) + le(bits, 2);
    // The extension's length does not count its own two bytes: 2 for the bits, 4 for the channel
    // mask and 16 for the subformat make 22. The real format code moves into the first two bytes
    // of the subformat.
    if (extensible)
        fmt += le(22, 2) + le(bits, 2) + le(3, 4) + le(std::uint32_t(format), 2) +
               std::string(14, '\x01');
    // The LIST chunk has an odd size, 3, so a pad byte follows that its size leaves out. A reader
    // that forgets the pad looks for the data chunk one byte too early.
    std::string body = "WAVE" + std::string("fmt ") + le(fmt.size(), 4) + fmt + "LIST" + le(3, 4) +
                       "abc" + std::string(1, '\0') + "data" +
                       le(claimedData ? claimedData : data.size(), 4) + data;
    return "RIFF" + le(body.size(), 4) + body;
}

bool parse(const std::string& bytes, PcmAudio& out) {
    std::string error;
    return parseWav(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out, error);
}

} // namespace

TEST(WavFile, ReadsTheCommonSampleFormats) {
    struct Case {
        const char* name;
        std::string bytes;
        int channels;
        std::vector<std::int32_t> samples;
    };
    const float half = 0.5f;
    std::string halfBytes(4, '\0');
    // Copies the float in the machine's own byte order, which is the file's order on a
    // little-endian machine.
    std::memcpy(halfBytes.data(), &half, 4);
    // Samples come out scaled to 32 bits: 0x4000 becomes 0x40000000. 8-bit WAV is unsigned with
    // its middle at 0x80, so 0xFF gives 0x7F shifted to the top and 0x00 the lowest value. The
    // float 0.5 times 0x7FFFFFFF is 1073741823.5, without its fraction. The last row claims 1000
    // bytes but holds 2, and the sample that is there must still be read.
    const Case cases[] = {
        {"16-bit stereo",
         wav(1, 2, 44100, 16, le(0x4000, 2) + le(0xC000, 2)),
         2,
         {0x40000000, std::int32_t(0xC0000000)}},
        {"8-bit mono",
         wav(1, 1, 8000, 8, std::string("\x80\xFF\x00", 3)),
         1,
         {0, 0x7F000000, std::int32_t(0x80000000)}},
        {"24-bit mono", wav(1, 1, 48000, 24, le(0x123456, 3)), 1, {0x12345600}},
        {"32-bit float", wav(3, 1, 48000, 32, halfBytes), 1, {1073741823}},
        {"extensible 16-bit", wav(1, 1, 22050, 16, le(0x0100, 2), 0, true), 1, {0x01000000}},
        {"data chunk cut short", wav(1, 1, 22050, 16, le(0x0100, 2), 1000), 1, {0x01000000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PcmAudio audio;
        ASSERT_TRUE(parse(c.bytes, audio));
        EXPECT_EQ(audio.channels, c.channels);
        EXPECT_EQ(audio.samples, c.samples);
    }
}

TEST(WavFile, RefusesWhatItCannotPlay) {
    PcmAudio audio;
    EXPECT_FALSE(parse("", audio));
    EXPECT_FALSE(parse("RIFF\x10\0\0\0WAVEdata\0\0\0\0", audio));           // no format chunk
    EXPECT_FALSE(parse(wav(1, 3, 44100, 16, std::string(6, '\0')), audio)); // three channels
    EXPECT_FALSE(parse(wav(2, 1, 44100, 4, std::string(6, '\0')), audio));  // ADPCM
    EXPECT_FALSE(parse(wav(1, 1, 44100, 12, std::string(6, '\0')), audio));
    std::string lying = wav(1, 1, 44100, 16, "ab");
    // RIFF, its size, WAVE and the chunk's name take 4 bytes each, so the chunk size is at 16.
    // Added to offset 20 in 32 bits, this value wraps to 4, which a bounds check on the sum would
    // accept.
    lying.replace(16, 4, le(0xFFFFFFF0, 4)); // a format chunk larger than the file
    EXPECT_FALSE(parse(lying, audio));
}

TEST(WavFile, WriterAndReaderAgree) {
    TempDir dir;
    const std::string path = dir.file("rec.wav");
    const std::vector<std::int32_t> samples = {1, -1, 0x7FFFFFFF, std::int32_t(0x80000000), 5, 6};
    WavWriter writer;
    ASSERT_TRUE(writer.open(path, 44100, 2));
    // write counts samples, not frames: 4 and then 2 are three stereo frames. The values 1 and -1
    // come back only if all 32 bits are stored.
    ASSERT_TRUE(writer.write(samples.data(), 4));
    ASSERT_TRUE(writer.write(samples.data() + 4, 2));
    ASSERT_TRUE(writer.close());
    PcmAudio audio;
    std::string error;
    ASSERT_TRUE(readWavFile(path, audio, error));
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.samples, samples);
}

TEST(WavPlayer, PlaysTheWholeFileWithoutWaiting) {
    TempDir dir;
    // Shared with the outputs the factory makes, so the log can still be read when an output is
    // gone.
    auto log = std::make_shared<MemoryOutputLog>();
    WavPlayer player(
        [log] { return std::make_unique<MemoryWaveOut>(MemoryWaveOut::Options{}, log); });
    PcmAudio audio = tone(22050, 1, 0.8, 300);
    const std::string path = dir.file("a.wav");
    {
        WavWriter w;
        ASSERT_TRUE(w.open(path, audio.sampleRate, audio.channels));
        ASSERT_TRUE(w.write(audio.samples.data(), audio.samples.size()));
        ASSERT_TRUE(w.close());
    }
    ASSERT_TRUE(player.play(path));
    ASSERT_TRUE(player.waitUntilDone(10s));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(log->audio, toPcm16(audio));
    EXPECT_EQ(log->opened.back().sampleRate, 22050);

    EXPECT_FALSE(player.play(dir.write("b.wav", "kein WAV")));
    EXPECT_EQ(player.lastError(), kErrNotWav);
}

// Played in real time, 30 seconds would far outlast the test. The first sound is ended by stop,
// the second only by the player's destructor at the end of the block; the thread count must then
// be back where it was.
TEST(WavPlayer, StopEndsALongSoundAndItsThread) {
    const std::size_t threadsBefore = threadCount();
    {
        WavPlayer player([] {
            return std::make_unique<MemoryWaveOut>(MemoryWaveOut::Options{true, 1.0, false, {}});
        });
        ASSERT_TRUE(player.play(tone(44100, 2, 30, 300)));
        EXPECT_TRUE(player.isPlaying());
        player.stop();
        EXPECT_FALSE(player.isPlaying());
        ASSERT_TRUE(player.play(tone(44100, 2, 30, 300))); // a new sound replaces it
    }
    EXPECT_EQ(threadCount(), threadsBefore);

    WavPlayer noDevice([] {
        return std::make_unique<MemoryWaveOut>(
            MemoryWaveOut::Options{false, 1.0, true, "kein Gerät"});
    });
    // play itself reports the missing device, with the output's own text.
    EXPECT_FALSE(noDevice.play(tone(8000, 1, 0.1, 300)));
    EXPECT_EQ(noDevice.lastError(), "kein Gerät");
}
