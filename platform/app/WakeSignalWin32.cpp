#include "WakeSignal.h"

#include <windows.h>

// Windows 10 1803 and later; MinGW's headers do not have it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace BPrivate {

namespace {

// The last stretch before a deadline is slept through without a wake: a wait on handles ends
// only at the timer's or the Wine server's next millisecond, a thread's own sleep as exactly
// as the system can (to the microsecond under Wine, to the timer resolution on Windows).
const bigtime_t kLastStretch = 2000;

typedef LONG(NTAPI* DelayExecution)(BOOLEAN alertable, const LARGE_INTEGER* interval);

void sleep_for(bigtime_t microseconds) {
    static const DelayExecution delay = reinterpret_cast<DelayExecution>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDelayExecution")));
    LARGE_INTEGER interval;
    // Relative, in 100 ns steps.
    interval.QuadPart = -microseconds * 10;
    if (delay == NULL || delay(FALSE, &interval) != 0)
        Sleep(static_cast<DWORD>((microseconds + 999) / 1000));
}

} // namespace

WakeSignal::WakeSignal() {
    fEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
    // Windows without high-resolution timers has the plain kind, as exact as the timer
    // resolution the display raises.
    fTimer =
        CreateWaitableTimerExW(NULL, NULL, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (fTimer == NULL)
        fTimer = CreateWaitableTimerExW(NULL, NULL, 0, TIMER_ALL_ACCESS);
}

WakeSignal::~WakeSignal() {
    CloseHandle(fTimer);
    CloseHandle(fEvent);
}

void WakeSignal::Notify() {
    // The event stays set until a wait takes it: a notice never falls between the waiter's
    // check and its wait.
    SetEvent(fEvent);
}

bool WakeSignal::Wait(std::unique_lock<std::mutex>& guard, bigtime_t deadline, bigtime_t now) {
    HANDLE handles[2] = {fEvent, fTimer};
    DWORD count = 1;
    DWORD timeout = INFINITE;
    if (deadline != B_INFINITE_TIMEOUT) {
        bigtime_t left = deadline - now;
        if (left <= 0)
            return true;
        // A sleep of the system's may end a little short of the steady clock's span: the
        // caller reads the clock.
        if (left <= kLastStretch) {
            guard.unlock();
            sleep_for(left);
            guard.lock();
            return false;
        }
        // Woken in time for the last stretch: the steady clock is no clock Windows keeps a
        // timer on, so the time is relative, in 100 ns steps.
        LARGE_INTEGER due;
        due.QuadPart = -(left - kLastStretch / 2) * 10;
        if (fTimer != NULL && SetWaitableTimer(fTimer, &due, 0, NULL, NULL, FALSE))
            count = 2;
        else
            timeout = static_cast<DWORD>((left - kLastStretch / 2) / 1000);
    }
    guard.unlock();
    WaitForMultipleObjects(count, handles, FALSE, timeout);
    guard.lock();
    return false;
}

} // namespace BPrivate
