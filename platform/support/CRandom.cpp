// rand, srand, random and srandom for the builds whose C library is not Linux's (Windows'
// msvcrt, the browser's): one generator for all four, as there, so that they give the same
// numbers. Every caller takes the one lock.
#include "AdditiveRandom.h"

#include <cstdlib>
#include <mutex>

namespace {

std::mutex& lock() {
    static std::mutex sLock;
    return sLock;
}

BPrivate::AdditiveRandom& stream() {
    static BPrivate::AdditiveRandom sStream;
    return sStream;
}

} // namespace

extern "C" {

long random() {
    std::lock_guard<std::mutex> guard(lock());
    return stream().Next();
}

void srandom(unsigned int seed) {
    std::lock_guard<std::mutex> guard(lock());
    stream().Seed(seed);
}

int rand() {
    return static_cast<int>(random());
}

void srand(unsigned int seed) {
    srandom(seed);
}
}
