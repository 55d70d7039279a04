/*
 * Builds a recursive lock from a hold count, an owner and a condition variable. The short mutex
 * guards only this bookkeeping and is released between calls; a count above zero is what marks the
 * lock as taken.
 */
#include "RecursiveLock.h"

#include <atomic>
#include <chrono>

namespace BPrivate {

status_t RecursiveLock::LockWithTimeout(bigtime_t timeout) {
    ShortLock guard(fMutex);
    std::thread::id self = std::this_thread::get_id();
    if (fCount > 0 && fOwner == self) {
        fCount++;
        return B_OK;
    }
    auto free = [this]() REQUIRES(fMutex) { return fCount == 0; };
    if (timeout == B_INFINITE_TIMEOUT) {
        // Waiting releases the mutex, so the holder can get in to unlock. A negative timeout
        // counts as 0.
        fReleased.wait(guard.Native(), free);
    } else if (!fReleased.wait_for(guard.Native(),
                                   std::chrono::microseconds(timeout < 0 ? 0 : timeout), free)) {
        return B_TIMED_OUT;
    }
    fOwner = self;
    fOwnerId = current_thread_id();
    fCount = 1;
    return B_OK;
}

void RecursiveLock::Unlock() {
    ShortLock guard(fMutex);
    if (fCount == 0 || fOwner != std::this_thread::get_id())
        return;
    if (--fCount == 0) {
        fOwner = std::thread::id();
        fReleased.notify_one();
    }
}

bool RecursiveLock::IsLockedByCaller() const {
    ShortLock guard(fMutex);
    return fCount > 0 && fOwner == std::this_thread::get_id();
}

int32 RecursiveLock::CountLocks() const {
    ShortLock guard(fMutex);
    return fCount;
}

thread_id RecursiveLock::Holder() const {
    ShortLock guard(fMutex);
    // The id outlives the last unlock, so the count decides whether it still holds.
    return fCount > 0 ? fOwnerId : -1;
}

// Pairs with Relock: three holds return 3, and Relock(3) restores them.
int32 RecursiveLock::UnlockFully() {
    ShortLock guard(fMutex);
    if (fCount == 0 || fOwner != std::this_thread::get_id())
        return 0;
    int32 count = fCount;
    fCount = 0;
    fOwner = std::thread::id();
    fReleased.notify_one();
    return count;
}

void RecursiveLock::Relock(int32 count) {
    if (count <= 0)
        return;
    // Lock() takes fMutex itself, so it must finish before the guard below.
    Lock();
    ShortLock guard(fMutex);
    fCount = count;
}

static std::atomic<thread_id> sNextThreadId(1);
static thread_local thread_id sThreadId = 0;

thread_id current_thread_id() {
    // 0 means not numbered yet; a thread gets its id on its first call.
    if (sThreadId == 0)
        sThreadId = sNextThreadId.fetch_add(1);
    return sThreadId;
}

} // namespace BPrivate
