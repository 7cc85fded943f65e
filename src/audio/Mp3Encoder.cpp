/*
 * Encodes 32-bit samples to MP3 with libmp3lame. A LameSession is used in a fixed order, start,
 * then add for each chunk, then finish once, and the first failed step ends the encoding with its
 * message. Samples come either from a WAV file read whole or from a raw file read in chunks. In
 * both cases the MP3 grows in memory and reaches the disk in a single step at the end.
 * makeMp3Encoder chooses between an installed factory and the LAME encoder.
 */
#include "audio/Mp3Encoder.h"

#include "common/AtomicFile.h"

#include <lame/lame.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace vokabrix::audio {
namespace {

constexpr std::size_t kChunkFrames = 8192;

// libmp3lame reports errors through a printf-like hook without user data.
thread_local std::string lameMessages;

// Appends, because one failure may be reported in several calls; each piece is cut to 511
// characters. The text is kept per thread, so encodings on different threads do not mix their
// messages.
void collectLameError(const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    lameMessages += text;
}

// Trailing line breaks are removed, and the fallback is used when nothing else remains.
std::string lameError(const char* fallback) {
    std::string text = lameMessages;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text.empty() ? std::string(fallback) : text;
}

// One encoding: samples go in chunk by chunk, MP3 bytes collect in memory.
class LameSession {
public:
    // lame_init returns null when it fails; start reports that, so it has to succeed before add or
    // finish is called.
    LameSession() : gf_(lame_init()) {}
    ~LameSession() {
        if (gf_)
            lame_close(gf_);
    }
    LameSession(const LameSession&) = delete;
    LameSession& operator=(const LameSession&) = delete;

    EncodeResult start(int sampleRate, int channels, const EncodeOptions& options) {
        lameMessages.clear();
        if (!gf_)
            return {false, "lame_init failed"};
        lame_set_errorf(gf_, collectLameError);
        lame_set_in_samplerate(gf_, sampleRate);
        lame_set_num_channels(gf_, channels);
        if (channels == 1)
            lame_set_mode(gf_, MONO);
        if (options.outputRate > 0)
            lame_set_out_samplerate(gf_, options.outputRate);
        // VBR takes precedence over a bitrate. With neither set, the library's own default stays
        // in force.
        if (options.vbr) {
            lame_set_VBR(gf_, vbr_default);
        } else if (options.bitrate > 0) {
            lame_set_VBR(gf_, vbr_off);
            lame_set_brate(gf_, options.bitrate);
        }
        // Makes the library put a placeholder frame at the front, which finish later overwrites.
        lame_set_bWriteVbrTag(gf_, 1);
        // Has to follow all the settings above, since this call checks them and puts them into
        // effect.
        if (lame_init_params(gf_) < 0)
            return {false, lameError("lame_init_params failed")};
        channels_ = channels;
        return {true, {}};
    }

    // Interleaved full-scale 32-bit samples.
    EncodeResult add(const std::int32_t* samples, std::size_t frames) {
        left_.resize(frames);
        right_.resize(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            // The library takes each channel in its own array: stereo frame 3 comes from samples 6
            // and 7. For mono the right channel repeats the left.
            left_[i] = samples[i * std::size_t(channels_)];
            right_[i] = channels_ == 2 ? samples[i * 2 + 1] : left_[i];
        }
        // This is the library's worst-case bound, a quarter more bytes than samples plus 7200, so
        // a chunk of 8192 frames gets 17440 bytes.
        std::vector<unsigned char> buffer(frames * 5 / 4 + 7200);
        const int n = lame_encode_buffer_int(gf_, left_.data(), right_.data(), int(frames),
                                             buffer.data(), int(buffer.size()));
        // Zero is no error: the library holds samples back until it has enough for a frame.
        if (n < 0)
            return {false, lameError("lame_encode_buffer failed")};
        mp3_.append(reinterpret_cast<const char*>(buffer.data()), std::size_t(n));
        return {true, {}};
    }

    EncodeResult finish(std::string& out) {
        std::vector<unsigned char> buffer(7200);
        // Brings out the samples still held inside the library; without it the end of the sound
        // would be missing.
        const int n = lame_encode_flush(gf_, buffer.data(), int(buffer.size()));
        if (n < 0)
            return {false, lameError("lame_encode_flush failed")};
        mp3_.append(reinterpret_cast<const char*>(buffer.data()), std::size_t(n));
        // The first frame was a placeholder; it becomes the tag with the
        // exact frame count, byte count and seek table.
        std::vector<unsigned char> tag(2880);
        const std::size_t tagSize = lame_get_lametag_frame(gf_, tag.data(), tag.size());
        // The tag is copied over the first bytes, so nothing moves. A size of 0 means there is no
        // tag, and the second test keeps the copy inside the data.
        if (tagSize > 0 && tagSize <= mp3_.size())
            std::memcpy(mp3_.data(), tag.data(), tagSize);
        // The collected bytes are moved out, so the session cannot be finished a second time with
        // the same result.
        out = std::move(mp3_);
        return {true, {}};
    }

private:
    lame_global_flags* gf_;
    int channels_ = 2;
    std::vector<int> left_;
    std::vector<int> right_;
    std::string mp3_;
};

EncodeResult writeMp3(const std::string& path, const std::string& mp3) {
    if (!writeFileAtomically(path, mp3, AtomicWriteOptions{false}))
        return {false, path + ": " + std::strerror(errno)};
    return {true, {}};
}

std::mutex factoryMutex;
EncoderFactory encoderFactory;

} // namespace

EncodeResult encodePcm(const PcmAudio& audio, const EncodeOptions& options, std::string& mp3) {
    LameSession session;
    EncodeResult r = session.start(audio.sampleRate, audio.channels, options);
    const std::size_t frames = audio.frames();
    // The last chunk may be shorter: 20000 frames go in as 8192, 8192 and 3616. Audio without
    // frames skips the loop and goes straight to finish.
    for (std::size_t at = 0; r.ok && at < frames; at += kChunkFrames) {
        const std::size_t n = std::min(kChunkFrames, frames - at);
        r = session.add(audio.samples.data() + at * std::size_t(audio.channels), n);
    }
    if (!r.ok)
        return r;
    return session.finish(mp3);
}

EncodeResult LameEncoder::encodeWav(const std::string& wavPath, const std::string& mp3Path) {
    PcmAudio audio;
    std::string error;
    if (!readWavFile(wavPath, audio, error))
        return {false, wavPath + ": " + error};
    std::string mp3;
    EncodeResult r = encodePcm(audio, {}, mp3);
    // A failed encoding never gets as far as writing, so an MP3 already at the target path stays
    // as it was.
    return r.ok ? writeMp3(mp3Path, mp3) : r;
}

EncodeResult LameEncoder::encodeRaw(const std::string& rawPath, const RawFormat& format,
                                    const std::string& mp3Path) {
    std::FILE* in = std::fopen(rawPath.c_str(), "rb");
    if (!in)
        return {false, rawPath + ": " + std::strerror(errno)};
    LameSession session;
    EncodeResult r = session.start(format.sampleRate, format.channels, {});
    std::vector<std::int32_t> chunk(kChunkFrames * std::size_t(format.channels));
    while (r.ok) {
        const std::size_t got = std::fread(chunk.data(), 4, chunk.size(), in);
        // fread counts single samples, not frames. With two channels, 4097 samples give 2048
        // frames and the odd one is left out.
        const std::size_t frames = got / std::size_t(format.channels);
        if (frames > 0)
            r = session.add(chunk.data(), frames);
        // A short read means the end of the file or an error, which ferror tells apart below. A
        // file that ends exactly on a chunk takes one more read, which returns 0.
        if (got < chunk.size())
            break;
    }
    // Has to be asked before fclose, after which the stream is no longer valid.
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (!r.ok)
        return r;
    // What was encoded before a read error is discarded, so no shortened MP3 is written. Later
    // calls may have changed errno, hence the fixed EIO text.
    if (readFailed)
        return {false, rawPath + ": " + std::strerror(EIO)};
    std::string mp3;
    r = session.finish(mp3);
    return r.ok ? writeMp3(mp3Path, mp3) : r;
}

// The factory runs while the mutex is held, so it must not call this function or
// setMp3EncoderFactory, as either would lock the same mutex again.
std::unique_ptr<Mp3Encoder> makeMp3Encoder() {
    std::lock_guard lock(factoryMutex);
    if (encoderFactory)
        return encoderFactory();
    return std::make_unique<LameEncoder>();
}

void setMp3EncoderFactory(EncoderFactory factory) {
    std::lock_guard lock(factoryMutex);
    encoderFactory = std::move(factory);
}

} // namespace vokabrix::audio
