// The working parts of a looper: its thread, its wake-up, its pulses, its lock and the
// life of the looper object itself. Outlives the looper while anyone holds a reference,
// so other threads can safely find out that a looper has gone.
#ifndef LOOPER_CORE_H
#define LOOPER_CORE_H

#include <Looper.h>

#include "../support/Mutex.h"
#include "PulseClock.h"
#include "RecursiveLock.h"
#include "WakeSignal.h"

#include <atomic>
#include <thread>
#include <vector>

namespace BPrivate {

class LooperCore {
public:
    explicit LooperCore(BLooper* looper);
    virtual ~LooperCore();

    // The working parts of a looper.
    static LooperCore* Of(const BLooper* looper) { return looper->fCore; }

    void Acquire() { fReferences.fetch_add(1); }
    void Release();

    // The looper, or NULL once it has been destroyed.
    BLooper* Looper() const { return fLooper; }
    RecursiveLock& Lock() { return fLock; }
    std::atomic<bool> userLocksFail{false};
    // Locks the looper if it still exists; otherwise answers false holding nothing.
    bool LockIfAlive();

    // Takes the queue's mutex, then the wake mutex: neither may be held.
    status_t Post(BMessage* message, BHandler* target) EXCLUDES(kShortMutexes);
    // Wakes the looper's wait; called after anything was queued.
    virtual void Wake() EXCLUDES(kShortMutexes);

    // The thread's id, or B_NO_MORE_THREADS or B_NO_MEMORY when the system gives none;
    // the looper is then as it was, not running, and StartError() tells why.
    thread_id StartThread();
    int StartError() const { return fStartError; }
    // Runs the loop on the calling thread until the looper quits.
    void RunHere();
    bool IsRunning() const { return fRunning.load(); }
    bool IsLooperThread() const;
    thread_id ThreadId() const { return fThreadId.load(); }

    // Whether anything was posted since the last call; clears the mark.
    bool TakeWake() EXCLUDES(kShortMutexes);

    // Asks the loop to end after the current message.
    void RequestQuit();
    bool QuitRequested() const { return fQuitting.load(); }
    // Quits from another thread: ends and joins the thread, then destroys the looper.
    void QuitAndDestroy();
    // The looper thread's own quit: the looper is destroyed when its message is done.
    void DestroyAfterThisMessage();

    void SetPulseInterval(bigtime_t interval) EXCLUDES(kShortMutexes);
    bigtime_t PulseInterval() const EXCLUDES(kShortMutexes);

    void AddHandler(BHandler* handler);
    bool RemoveHandler(BHandler* handler);
    bool HasHandler(BHandler* handler) const;
    int32 CountHandlers() const { return static_cast<int32>(fHandlers.size()); }
    std::vector<BHandler*> TakeHandlers() { return std::move(fHandlers); }

protected:
    // Waits until woken, asked to quit or the next pulse is due. Returns system_time as it
    // last knew it (read, or the deadline a sleep ended at), or -1 when it knows none fresh,
    // so that the pulse need not read the clock again: in the browser each read is a call
    // out of the program.
    virtual bigtime_t WaitForWork() EXCLUDES(kShortMutexes);
    // Runs after each message, with the looper still locked.
    virtual void MessageTurnEnded() {}
    // The looper is about to be destroyed; it still exists.
    virtual void LooperGoing() {}
    // What a looper does when its last message ends with it destroyed.
    void DestroyLooper();

    bigtime_t NextDeadline() const REQUIRES(fWakeMutex);

    mutable ShortMutex fWakeMutex;
    WakeSignal fWakeUp;
    bool fWakePending GUARDED_BY(fWakeMutex) = false;

private:
    thread_id _NotStarted(int error, thread_id status);
    void _Loop();
    // Takes the next message and handles it; false when there was none.
    bool _HandleNext();
    // `now` is what WaitForWork returned, or -1 to have the clock read if a pulse could be
    // queued.
    void _QueueDuePulse(bigtime_t now) EXCLUDES(kShortMutexes);
    // The queue, through calls that say they take its mutex; NULL and empty once the
    // looper has gone.
    void _Enqueue(BMessage* message) EXCLUDES(kShortMutexes);
    bool _QueueIsEmpty() const EXCLUDES(kShortMutexes);
    BMessage* _Dequeue() EXCLUDES(kShortMutexes);
    // Takes `pulse` (or, when NULL, the first pulse) out of the queue if it is there.
    bool _TakeBackPulse(BMessage* pulse) EXCLUDES(kShortMutexes);

    BLooper* fLooper;
    std::atomic<int32> fReferences{1};
    RecursiveLock fLock;

    std::thread fThread;
    int fStartError = 0;
    std::atomic<thread_id> fThreadId{-1};
    std::atomic<bool> fRunning{false};
    std::atomic<bool> fQuitting{false};
    bool fDestroyAfterMessage = false;

    PulseClock fPulse GUARDED_BY(fWakeMutex);
    bool fPulsePending GUARDED_BY(fWakeMutex) = false;
    // The looper's thread is queuing a pulse and looks again once it is queued: it takes
    // the pulse back itself if the pulses stopped meanwhile.
    bool fPulseQueuing GUARDED_BY(fWakeMutex) = false;

    std::vector<BHandler*> fHandlers;
};

} // namespace BPrivate

#endif
