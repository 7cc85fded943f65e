#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vokabrix::audio {

// One buffer of 16-bit PCM handed to a wave output. The output sets done when
// it has played the buffer (or dropped it on reset).
struct WaveBuffer {
    std::vector<std::uint8_t> data; // capacity: room for the buffer's audio
    std::size_t filled = 0;         // bytes of data in use
    std::atomic<bool> done{true};
};

} // namespace vokabrix::audio
