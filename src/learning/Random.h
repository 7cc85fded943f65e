#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

namespace vokabrix {

// The program's random generator: a linear congruential generator with a 32-bit
// state that starts at 1 and is never seeded, so the same shuffles recur after
// every start of the program.
class Random {
public:
    static constexpr std::uint32_t kMax = 32767;

    // The next 15-bit value: bits 16 to 30 of the new state.
    std::uint32_t next() {
        state_ = state_ * 214013u + 2531011u;
        return (state_ >> 16) & kMax;
    }
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = 1;
};

// The one generator the program shares (time method and box system).
Random& sharedRandom();

// The index to swap with at step k of the shuffle: one draw, modulo k + 1. When
// k + 1 exceeds 32767 the draw is widened first: shifted left by 15 bits with the
// new low bits set to one, as often as the widened maximum needs to reach k + 1.
std::uint64_t shuffleIndex(Random& random, std::uint64_t k);

// The position of the item that shuffle puts first among count items, with the
// same draws: step k brings item k to the front when its index is 0.
std::uint64_t shuffledFront(std::uint64_t count, Random& random);

// The classic shuffle: for k = 1, 2, ... swap item k with item shuffleIndex(k).
template <class It> void shuffle(It first, It last, Random& random) {
    const auto count = static_cast<std::uint64_t>(std::distance(first, last));
    for (std::uint64_t k = 1; k < count; ++k) {
        using std::swap;
        swap(first[static_cast<std::ptrdiff_t>(k)],
             first[static_cast<std::ptrdiff_t>(shuffleIndex(random, k))]);
    }
}

} // namespace vokabrix
