// The kit's generator against the C library's rand and random: on Linux they are glibc's
// own, which the generator must repeat number for number; elsewhere they are the kit's,
// which must be the generator and not the platform's C library.
#include <gtest/gtest.h>

#include "support/AdditiveRandom.h"

#include <cstdlib>
#include <vector>

namespace {

using BPrivate::AdditiveRandom;

// Small seeds as the game's clock gives them, 0 (which seeds as 1), and seeds whose top
// bit makes them negative as the seeding reads them.
const unsigned kSeeds[] = {0,           1,           2,           42,          12345,
                           2147483646u, 2147483647u, 2147483648u, 4000000000u, 4294967295u};

TEST(AdditiveRandom, RandomRepeatsTheCLibraryForEverySeed) {
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        srandom(seed);
        AdditiveRandom ours;
        ours.Seed(seed);
        for (int i = 0; i < 2000; i++) {
            long expected = random(); // NOLINT(concurrency-mt-unsafe)
            ASSERT_EQ(ours.Next(), expected) << "number " << i;
        }
    }
}

// rand and random draw from one stream, and srand seeds it as srandom does.
TEST(AdditiveRandom, RandAndRandomShareTheStreamSrandSeeds) {
    srand(7);
    AdditiveRandom ours;
    ours.Seed(7);
    std::vector<long> theirs, mine;
    for (int i = 0; i < 100; i++) {
        theirs.push_back(i % 3 == 0 ? random() : rand()); // NOLINT(concurrency-mt-unsafe)
        mine.push_back(ours.Next());
    }
    EXPECT_EQ(theirs, mine);
}

} // namespace
