#include "WakeSignal.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>

#include <cmath>
#else
#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#endif

#include <cerrno>

namespace BPrivate {

namespace {

// Sleeps while `word` still holds `seen`, until woken or until the deadline on the steady
// clock; may return early. True when it ended at the deadline.
bool sleep_on(std::atomic<uint32>& word, uint32 seen, bigtime_t deadline, bigtime_t now) {
#ifdef __EMSCRIPTEN__
    double wait = INFINITY;
    if (deadline != B_INFINITE_TIMEOUT) {
        bigtime_t left = deadline - now;
        if (left <= 0)
            return true;
        wait = static_cast<double>(left) / 1000;
    }
    return emscripten_futex_wait(&word, seen, wait) == -ETIMEDOUT;
#else
    (void)now;
    // This wait takes its deadline on the monotonic clock, which system_time reads.
    timespec until;
    until.tv_sec = static_cast<time_t>(deadline / 1000000);
    until.tv_nsec = static_cast<long>(deadline % 1000000) * 1000;
    return syscall(SYS_futex, &word, FUTEX_WAIT_BITSET_PRIVATE, seen,
                   deadline == B_INFINITE_TIMEOUT ? NULL : &until, NULL,
                   FUTEX_BITSET_MATCH_ANY) != 0 &&
           errno == ETIMEDOUT;
#endif
}

void wake_one(std::atomic<uint32>& word) {
#ifdef __EMSCRIPTEN__
    emscripten_futex_wake(&word, 1);
#else
    syscall(SYS_futex, &word, FUTEX_WAKE_PRIVATE, 1, NULL, NULL, 0);
#endif
}

} // namespace

WakeSignal::WakeSignal() {}

WakeSignal::~WakeSignal() {}

void WakeSignal::Notify() {
    fSequence.fetch_add(1);
    if (fWaiters > 0)
        wake_one(fSequence);
}

bool WakeSignal::Wait(std::unique_lock<std::mutex>& guard, bigtime_t deadline, bigtime_t now) {
    // Read with the mutex held: a Notify once it is let go changes the word, and the sleep
    // then ends at once.
    uint32 seen = fSequence.load();
    fWaiters++;
    guard.unlock();
    bool passed = sleep_on(fSequence, seen, deadline, now);
    guard.lock();
    fWaiters--;
    return passed;
}

} // namespace BPrivate
