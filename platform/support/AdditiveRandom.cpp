#include "AdditiveRandom.h"

namespace BPrivate {

void AdditiveRandom::Seed(uint32 seed) {
    if (seed == 0)
        seed = 1;
    // The seed is taken as a signed 32-bit number; the minimal standard generator fills
    // the rest, by Schrage's method so that nothing overflows.
    int32 word = static_cast<int32>(seed);
    fState[0] = static_cast<uint32>(word);
    for (int i = 1; i < kDegree; i++) {
        int32 high = word / 127773;
        int32 low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0)
            word += 2147483647;
        fState[i] = static_cast<uint32>(word);
    }
    fFront = kSeparation;
    fRear = 0;
    for (int i = 0; i < 10 * kDegree; i++)
        Next();
}

int32 AdditiveRandom::Next() {
    uint32 sum = fState[fFront] + fState[fRear];
    fState[fFront] = sum;
    fFront = (fFront + 1) % kDegree;
    fRear = (fRear + 1) % kDegree;
    return static_cast<int32>(sum >> 1);
}

} // namespace BPrivate
