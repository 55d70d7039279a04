// Calls made under the wrong lock, one per LOCK_FAULT number, that the thread-safety check
// (scripts/check-locks) must reject at the line marked with it; without LOCK_FAULT the file
// must pass, so a rejection is the analysis's and not a broken build's.
#include "app/LooperCore.h"
#include "interface/Display.h"
#include "interface/WindowStack.h"

#ifndef LOCK_FAULT
#define LOCK_FAULT 0
#endif

namespace BPrivate {

class Planted {
public:
    Display* display = NULL;
    LooperCore* looper = NULL;
    RecursiveLock* bitmapLock = NULL;
    Mutex order ACQUIRED_BEFORE(mutex);
    ShortMutex mutex;
    ShortMutex other;
    int32 guarded GUARDED_BY(mutex) = 0;

    void Fault() EXCLUDES(order, kShortMutexes);
};

void Planted::Fault() {
    {
        MutexLock held(order);
        ShortLock guard(mutex);
        guarded++;
#if LOCK_FAULT == 1
        display->Raise(1); // fault 1
#elif LOCK_FAULT == 2
        looper->Post(new BMessage(B_PULSE), NULL); // fault 2
#elif LOCK_FAULT == 3
        ShortLock inner(other); // fault 3
#elif LOCK_FAULT == 4
        bitmapLock->Lock(); // fault 4
#elif LOCK_FAULT == 5
        looper->SetPulseInterval(0); // fault 5
#endif
    }
#if LOCK_FAULT == 6
    guarded = 0; // fault 6
#elif LOCK_FAULT == 7
    ShortLock guard(mutex);
    MutexLock held(order); // fault 7
#endif
    display->Raise(1);
    looper->Post(new BMessage(B_PULSE), NULL);
}

} // namespace BPrivate
