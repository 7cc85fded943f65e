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

} // namespace vokabrix
