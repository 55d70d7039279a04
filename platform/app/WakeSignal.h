// What a looper's thread sleeps on: woken by Notify, or at a deadline on the steady clock
// (system_time's). A word the thread sleeps on in the kernel (in the browser, on the wasm
// memory) until it changes or the deadline passes: a condition variable costs each timed-out
// wait a second call into the kernel, to give back a mutex it took back as contended, and
// the C++ library's reads the clocks up to six times a wait (each a call out of the
// browser's wasm). On Windows an event and a high-resolution waitable timer, since the C++
// library's waits there end only on whole milliseconds of the wall clock, up to two late.
#ifndef WAKE_SIGNAL_H
#define WAKE_SIGNAL_H

#include <SupportDefs.h>

#include <atomic>
#include <mutex>

namespace BPrivate {

class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // With the mutex the waiter waits under held.
    void Notify();
    // Lets go of `guard` until notified or, unless `deadline` is B_INFINITE_TIMEOUT, until
    // the deadline; may return early, so the caller checks what it waits for. `now` is
    // system_time as the caller just read it: the browser's and Windows' sleeps are spans.
    // True when the sleep ended at the deadline, which has then passed: the caller need not
    // read the clock to know it.
    bool Wait(std::unique_lock<std::mutex>& guard, bigtime_t deadline, bigtime_t now);

private:
#ifdef _WIN32
    void* fEvent;
    void* fTimer;
#else
    std::atomic<uint32> fSequence{0}; // moved on by each Notify
    int32 fWaiters = 0;               // guarded by the waiter's mutex
#endif
};

} // namespace BPrivate

#endif
