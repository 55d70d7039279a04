// A lock its holder may take again; it knows its holder, so IsLocked answers for the caller.
#ifndef RECURSIVE_LOCK_H
#define RECURSIVE_LOCK_H

#include <SupportDefs.h>

#include "../support/Mutex.h"

#include <condition_variable>
#include <thread>

namespace BPrivate {

class RecursiveLock {
public:
    // Taken as a looper's or a bitmap's lock, outside every short mutex.
    bool Lock() EXCLUDES(kShortMutexes) { return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK; }
    status_t LockWithTimeout(bigtime_t timeout) EXCLUDES(kShortMutexes);
    void Unlock();
    bool IsLockedByCaller() const;
    int32 CountLocks() const;
    thread_id Holder() const;

    // Gives up every hold of the calling thread and answers how many there were.
    int32 UnlockFully();
    void Relock(int32 count) EXCLUDES(kShortMutexes);

private:
    mutable ShortMutex fMutex;
    std::condition_variable fReleased;
    std::thread::id fOwner GUARDED_BY(fMutex);
    thread_id fOwnerId GUARDED_BY(fMutex) = 0;
    int32 fCount GUARDED_BY(fMutex) = 0;
};

// A small number that names the calling thread, as the kit reports thread ids.
thread_id current_thread_id();

} // namespace BPrivate

#endif
