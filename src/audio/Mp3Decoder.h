#pragma once

// The MP3 decoder the engine hands its frames to. It turns MPEG audio frames
// into 16-bit interleaved PCM at the stream's rate and channel count.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace vokabrix::audio {

enum class DecodeResult {
    Ok,       // output was produced; ask again
    NeedMore, // nothing more without further input
    Error,
};

constexpr std::size_t kDecodeChunkSize = 8192;

class Mp3Decoder {
public:
    virtual ~Mp3Decoder() = default;
    // Starts a fresh decoding state for a stream with this many channels (1 or 2).
    virtual bool init(int channels) = 0;
    // Drops the decoding state.
    virtual void exit() = 0;
    // Feeds input (may be empty, to drain) and takes up to outSize bytes of PCM.
    virtual DecodeResult decode(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                                std::size_t outSize, std::size_t& produced) = 0;
};

// The decoder over libmpg123; nothing when the library cannot be set up.
std::unique_ptr<Mp3Decoder> makeMpg123Decoder();

using DecoderFactory = std::function<std::unique_ptr<Mp3Decoder>()>;
// The decoder the program uses; tests may install their own (empty: default).
std::unique_ptr<Mp3Decoder> makeMp3Decoder();
void setMp3DecoderFactory(DecoderFactory factory);

} // namespace vokabrix::audio
