/*
 * Keeps one process-wide shortest pulse interval in an atomic, so setting and reading it need no
 * lock.
 */
#include "PulsePace.h"

#include "../interface/Display.h"

#include <atomic>

namespace BPrivate {

static std::atomic<bigtime_t> sShortest{0};

bool PulsePace::Set(int32 pulsesPerSecond) {
    if (pulsesPerSecond == 0) {
        sShortest.store(0);
        return true;
    }
    if (pulsesPerSecond < kSlowest || pulsesPerSecond > kFastest)
        return false;
    // Whole microseconds, rounded down: 60 a second gives 16666. Zero has returned above, so the
    // division is sound.
    sShortest.store(1000000 / pulsesPerSecond);
    return true;
}

bigtime_t PulsePace::ShortestInterval() {
    return sShortest.load();
}

bool set_pulse_pace(int32 pulsesPerSecond) {
    return PulsePace::Set(pulsesPerSecond);
}

} // namespace BPrivate
