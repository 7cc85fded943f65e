/*
 * Pins the generator's number sequence and the shuffle built on it, since other tests derive their
 * expected card orders from both. The draws are checked first, then shuffle() on small runs, then
 * shuffleIndex() where one draw is too small for the run.
 */
#include "learning/Random.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace vokabrix;

TEST(Random, FirstDrawsFollowTheFormula) {
    // state = state * 214013 + 2531011 (mod 2^32), value = (state >> 16) & 32767.
    // 1 * 214013 + 2531011 = 2745024 = 41 * 65536 + 57600 -> 41, and so on.
    struct Draw {
        std::uint32_t state;
        std::uint32_t value;
    };
    const Draw draws[] = {{2745024u, 41},       {3357800067u, 18467}, {415139642u, 6334},
                          {3884216597u, 26500}, {3403800452u, 19169}, {1030492215u, 15724},
                          {752224798u, 11478},  {1924036713u, 29358}};
    Random random;
    EXPECT_EQ(random.state(), 1u);
    // Checking the state as well as the value catches an error in the upper bit, which the mask
    // keeps out of the value.
    for (const auto& d : draws) {
        EXPECT_EQ(random.next(), d.value);
        EXPECT_EQ(random.state(), d.state);
    }
}

TEST(Random, SharedGeneratorIsOneInstance) {
    // The addresses are compared because two separate generators in the same state would look
    // equal by value.
    EXPECT_EQ(&sharedRandom(), &sharedRandom());
}

TEST(Random, ClassicShuffleOfFiveItems) {
    // k=1: 41 % 2 = 1 (stays); k=2: 18467 % 3 = 2 (stays); k=3: 6334 % 4 = 2 -> swap 3 and 2;
    // k=4: 26500 % 5 = 0 -> swap 4 and 0.
    std::vector<int> items{0, 1, 2, 3, 4};
    Random random;
    shuffle(items.begin(), items.end(), random);
    EXPECT_EQ(items, (std::vector<int>{4, 1, 3, 2, 0}));
}

TEST(Random, ShortRunsDrawOncePerStepAndEmptyOnesNotAtAll) {
    Random random;
    std::vector<int> none;
    shuffle(none.begin(), none.end(), random);
    std::vector<int> one{7};
    shuffle(one.begin(), one.end(), random);
    // A run of one item has no second place to swap with, so the state is still the initial one.
    EXPECT_EQ(random.state(), 1u);
    std::vector<int> three{0, 1, 2};
    shuffle(three.begin(), three.end(), random);
    // The state after the second entry of the draws table: n items cost n - 1 draws.
    EXPECT_EQ(random.state(), 3357800067u); // two draws
}

TEST(Random, DrawIsWidenedForRunsOf32768AndMore) {
    struct Case {
        std::uint64_t k;
        std::uint64_t index;
    };
    // The first draw is 41.
    const std::uint64_t once = (41ull << 15) | 32767; // 1376255, maximum 2^30 - 1
    const std::uint64_t twice = (once << 15) | 32767; // maximum 2^45 - 1
    // k is the last index of the run so far and the result lies in 0..k. Each widening shifts the
    // value up by 15 bits and fills them with ones.
    const Case cases[] = {
        {1, 41 % 2},
        {32766, 41},                                   // k + 1 = 32767: not widened
        {32767, once % 32768},                         // = 32767
        {(1ull << 30) - 2, once % ((1ull << 30) - 1)}, // widened once still reaches k + 1
        {(1ull << 30) - 1, twice % (1ull << 30)},      // needs a second widening
    };
    for (const auto& c : cases) {
        // A new generator for each case, so that 41 is the draw every time.
        Random random;
        EXPECT_EQ(shuffleIndex(random, c.k), c.index) << c.k;
    }
    Random random;
    EXPECT_EQ(shuffleIndex(random, 32767), 32767u);
}

TEST(Random, ShuffleOfAHugeRunIsAPermutation) {
    std::vector<std::uint32_t> items(70000);
    std::iota(items.begin(), items.end(), 0u);
    Random random;
    shuffle(items.begin(), items.end(), random);
    std::vector<bool> seen(items.size());
    for (auto v : items)
        seen[v] = true;
    // 70000 marks in 70000 places mean that no value is missing and none occurs twice.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 70000);
    // Positions past 32767 are reached too.
    EXPECT_NE(items.back(), 69999u);
}
