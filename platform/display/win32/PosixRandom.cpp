/*
 * Serves random() and srandom() from one generator for the whole process, under a mutex; equal
 * seeds repeat equal sequences.
 */
#include "compat/PosixRandom.h"

#include <mutex>
#include <random>

namespace {

std::mutex sMutex;
std::minstd_rand sStream;

} // namespace

long random() {
    std::lock_guard<std::mutex> guard(sMutex);
    return static_cast<long>(sStream() & 0x7fffffff);
}

void srandom(unsigned int seed) {
    std::lock_guard<std::mutex> guard(sMutex);
    sStream.seed(seed);
}
