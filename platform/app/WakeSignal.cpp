#include "WakeSignal.h"

#include <time.h>

namespace BPrivate {

WakeSignal::WakeSignal() {
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&fCondition, &attributes);
    pthread_condattr_destroy(&attributes);
}

WakeSignal::~WakeSignal() {
    pthread_cond_destroy(&fCondition);
}

void WakeSignal::Notify() {
    pthread_cond_signal(&fCondition);
}

void WakeSignal::Wait(std::unique_lock<std::mutex>& guard, bigtime_t deadline) {
    pthread_mutex_t* mutex = guard.mutex()->native_handle();
    if (deadline == B_INFINITE_TIMEOUT) {
        pthread_cond_wait(&fCondition, mutex);
        return;
    }
    // system_time is the steady clock, which is the monotonic one.
    timespec until;
    until.tv_sec = static_cast<time_t>(deadline / 1000000);
    until.tv_nsec = static_cast<long>(deadline % 1000000) * 1000;
    pthread_cond_timedwait(&fCondition, mutex, &until);
}

} // namespace BPrivate
