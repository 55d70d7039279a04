// rand, srand, random and srandom for the builds whose C library is not Linux's (Windows'
// msvcrt, the browser's): one generator for all four, as there, so that they give the same
// numbers. Every caller takes the one lock.
#include "AdditiveRandom.h"
#include "Mutex.h"

#include <cstdlib>

namespace {

BPrivate::ShortMutex& lock() {
    static BPrivate::ShortMutex sLock;
    return sLock;
}

BPrivate::AdditiveRandom& stream() {
    static BPrivate::AdditiveRandom sStream;
    return sStream;
}

} // namespace

extern "C" {

long random() {
    BPrivate::ShortLock guard(lock());
    return stream().Next();
}

void srandom(unsigned int seed) {
    BPrivate::ShortLock guard(lock());
    stream().Seed(seed);
}

int rand() {
    return static_cast<int>(random());
}

void srand(unsigned int seed) {
    srandom(seed);
}
}
