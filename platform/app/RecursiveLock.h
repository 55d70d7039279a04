// A lock its holder may take again; it knows its holder, so IsLocked answers for the caller.
#ifndef RECURSIVE_LOCK_H
#define RECURSIVE_LOCK_H

#include <SupportDefs.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace BPrivate {

class RecursiveLock {
public:
    bool Lock() { return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK; }
    status_t LockWithTimeout(bigtime_t timeout);
    void Unlock();
    bool IsLockedByCaller() const;
    int32 CountLocks() const;
    thread_id Holder() const;

    // Gives up every hold of the calling thread and answers how many there were.
    int32 UnlockFully();
    void Relock(int32 count);

private:
    mutable std::mutex fMutex;
    std::condition_variable fReleased;
    std::thread::id fOwner;
    thread_id fOwnerId = 0;
    int32 fCount = 0;
};

// A small number that names the calling thread, as the kit reports thread ids.
thread_id current_thread_id();

} // namespace BPrivate

#endif
