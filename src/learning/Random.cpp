#include "learning/Random.h"

namespace vokabrix {

Random& sharedRandom() {
    static Random random;
    return random;
}

std::uint64_t shuffleIndex(Random& random, std::uint64_t k) {
    const std::uint64_t bound = k + 1;
    std::uint64_t r = random.next();
    std::uint64_t widest = Random::kMax;
    // Stops before the shift would overflow; no card file comes near that size.
    while (widest < bound && widest <= (UINT64_MAX >> 15)) {
        r = (r << 15) | Random::kMax;
        widest = (widest << 15) | Random::kMax;
    }
    return r % bound;
}

std::uint64_t shuffledFront(std::uint64_t count, Random& random) {
    std::uint64_t front = 0;
    // Up to 32767 items a draw is 15 bits, below 2^30 items widened once: 32-bit
    // divisions, several times faster than shuffleIndex's 64-bit ones.
    std::uint64_t k = 1;
    for (; k < count && k < Random::kMax; ++k)
        if (random.next() % static_cast<std::uint32_t>(k + 1) == 0)
            front = k;
    constexpr std::uint64_t kOnceWidened = (std::uint64_t{Random::kMax} << 15) | Random::kMax;
    for (; k < count && k < kOnceWidened; ++k) {
        const std::uint32_t r = (random.next() << 15) | Random::kMax;
        if (r % static_cast<std::uint32_t>(k + 1) == 0)
            front = k;
    }
    for (; k < count; ++k)
        if (shuffleIndex(random, k) == 0)
            front = k;
    return front;
}

} // namespace vokabrix
