// The C library's rand and random as Linux's has them: an additive feedback generator over
// 31 words (x[i] = x[i-3] + x[i-31], the top 31 bits of each sum given out), seeded by
// the minimal standard generator (16807 mod 2^31-1) and run 310 steps before its first
// number. The kit gives its numbers where the C library's differ, so that a run's first
// game is the same game everywhere.
#ifndef ADDITIVE_RANDOM_H
#define ADDITIVE_RANDOM_H

#include <SupportDefs.h>

namespace BPrivate {

class AdditiveRandom {
public:
    // As the C library before any seed: seeded with 1.
    AdditiveRandom() { Seed(1); }

    // 0 seeds as 1 does.
    void Seed(uint32 seed);
    // A number from 0 to 2^31-1.
    int32 Next();

private:
    static const int kDegree = 31;
    static const int kSeparation = 3;

    uint32 fState[kDegree];
    // Where the sum goes (front) and the word added to it (rear), kSeparation apart.
    int fFront;
    int fRear;
};

} // namespace BPrivate

#endif
