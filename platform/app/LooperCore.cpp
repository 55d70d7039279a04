#include "LooperCore.h"

#include "PreciseWaits.h"
#include "PulsePace.h"
#include "TestSwitches.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>
#include <system_error>

namespace BPrivate {

static std::thread standard_thread(std::function<void()>&& body) {
    return std::thread(std::move(body));
}

static std::atomic<ThreadFactory> sThreadFactory{standard_thread};

void set_thread_factory(ThreadFactory factory) {
    sThreadFactory.store(factory != NULL ? factory : standard_thread);
}

LooperCore::LooperCore(BLooper* looper) : fLooper(looper) {}

LooperCore::~LooperCore() = default;

void LooperCore::Release() {
    if (fReferences.fetch_sub(1) == 1)
        delete this;
}

bool LooperCore::LockIfAlive() {
    if (!fLock.Lock())
        return false;
    if (fLooper == NULL) {
        fLock.Unlock();
        return false;
    }
    return true;
}

status_t LooperCore::Post(BMessage* message, BHandler* target) {
    if (fQuitting.load()) {
        delete message;
        return B_ERROR;
    }
    message->fTarget = target;
    _Enqueue(message);
    Wake();
    return B_OK;
}

void LooperCore::Wake() {
    ShortLock guard(fWakeMutex);
    fWakePending = true;
    // The looper's own thread is not waiting, and looks at its queue before it waits again:
    // a hook that posts to its own looper, as every tick does, costs no call to the system.
    if (!IsLooperThread())
        fWakeUp.Notify();
}

bool LooperCore::TakeWake() {
    ShortLock guard(fWakeMutex);
    bool pending = fWakePending;
    fWakePending = false;
    return pending;
}

thread_id LooperCore::StartThread() {
    if (fRunning.exchange(true))
        return fThreadId.load();
    Acquire();
    try {
        fThread = sThreadFactory.load()([this] {
            wait_precisely_on_this_thread();
            fThreadId.store(current_thread_id());
            _Loop();
            Release();
        });
    } catch (const std::system_error& error) {
        return _NotStarted(error.code().value(), B_NO_MORE_THREADS);
    } catch (const std::bad_alloc&) {
        return _NotStarted(ENOMEM, B_NO_MEMORY);
    }
    fStartError = 0;
    return fThreadId.load() > 0 ? fThreadId.load() : 1;
}

thread_id LooperCore::_NotStarted(int error, thread_id status) {
    fStartError = error;
    fRunning.store(false);
    Release();
    return status;
}

void LooperCore::RunHere() {
    fRunning.store(true);
    fThreadId.store(current_thread_id());
    _Loop();
    fRunning.store(false);
}

bool LooperCore::IsLooperThread() const {
    return fRunning.load() && fThreadId.load() == current_thread_id();
}

void LooperCore::RequestQuit() {
    fQuitting.store(true);
    Wake();
}

void LooperCore::DestroyAfterThisMessage() {
    fDestroyAfterMessage = true;
    RequestQuit();
}

void LooperCore::QuitAndDestroy() {
    Acquire();
    RequestQuit();
    int32 held = fLock.UnlockFully();
    if (fThread.joinable())
        fThread.join();
    fLock.Relock(held > 0 ? held : 1);
    DestroyLooper();
    fLock.UnlockFully();
    Release();
}

void LooperCore::DestroyLooper() {
    BLooper* looper = fLooper;
    if (looper == NULL)
        return;
    LooperGoing();
    // Marked gone first: whoever takes the lock after us must not touch the looper.
    fLooper = NULL;
    delete looper;
}

void LooperCore::SetPulseInterval(bigtime_t interval) {
    bool takeBack;
    {
        ShortLock guard(fWakeMutex);
        fPulse.SetInterval(interval, system_time(), PulsePace::ShortestInterval());
        // Stopped pulses stop at once: the one already queued is taken back, after the
        // wake mutex, since the queue has a mutex of its own. One being queued now is taken
        // back by the looper's thread.
        takeBack = !fPulse.Running() && fPulsePending && !fPulseQueuing && fLooper != NULL;
        fWakeUp.Notify();
    }
    if (takeBack && _TakeBackPulse(NULL)) {
        ShortLock guard(fWakeMutex);
        fPulsePending = false;
    }
}

bool LooperCore::_TakeBackPulse(BMessage* pulse) {
    BMessageQueue* queue = fLooper->MessageQueue();
    for (int32 i = 0;; i++) {
        BMessage* queued = queue->FindMessage(static_cast<uint32>(B_PULSE), i);
        if (queued == NULL)
            return false;
        if (pulse == NULL || queued == pulse) {
            queue->RemoveMessage(queued);
            delete queued;
            return true;
        }
    }
}

bigtime_t LooperCore::PulseInterval() const {
    ShortLock guard(fWakeMutex);
    return fPulse.Interval();
}

bigtime_t LooperCore::NextDeadline() const {
    return fPulse.Running() && !fPulsePending ? fPulse.Deadline() : B_INFINITE_TIMEOUT;
}

bigtime_t LooperCore::WaitForWork() {
    ShortLock guard(fWakeMutex);
    bigtime_t now = -1;
    while (!fWakePending && !fQuitting.load()) {
        bigtime_t deadline = NextDeadline();
        if (deadline == B_INFINITE_TIMEOUT) {
            fWakeUp.Wait(guard.Native(), B_INFINITE_TIMEOUT, 0);
            now = -1;
            continue;
        }
        now = system_time();
        if (now >= deadline)
            break;
        if (fWakeUp.Wait(guard.Native(), deadline, now)) {
            // Past the deadline, by as little as the sleep overran it.
            now = deadline;
            break;
        }
        now = -1;
    }
    fWakePending = false;
    return now;
}

void LooperCore::_QueueDuePulse(bigtime_t now) {
    // A pulse only goes into a quiet queue: what the last hooks posted is handled first,
    // so a hook that stops the pulses is never followed by a pulse queued before it ran.
    // The deadline stays passed meanwhile, and the pulse goes out once the queue drains.
    if (fLooper == NULL || !_QueueIsEmpty())
        return;
    {
        ShortLock guard(fWakeMutex);
        if (fPulsePending || !fPulse.Running())
            return;
        if (now < 0)
            now = system_time();
        if (!fPulse.Due(now))
            return;
        fPulse.Fire(now);
        // Only one pulse is ever queued: a slow hook meets no backlog.
        fPulsePending = true;
        fPulseQueuing = true;
    }
    BMessage* pulse = new BMessage(B_PULSE);
    _Enqueue(pulse);
    bool stopped;
    {
        ShortLock guard(fWakeMutex);
        fPulseQueuing = false;
        stopped = !fPulse.Running() && fPulsePending;
        if (stopped)
            fPulsePending = false;
    }
    if (stopped)
        _TakeBackPulse(pulse);
}

void LooperCore::_Enqueue(BMessage* message) {
    fLooper->MessageQueue()->AddMessage(message);
}

bool LooperCore::_QueueIsEmpty() const {
    return fLooper == NULL || fLooper->MessageQueue()->IsEmpty();
}

BMessage* LooperCore::_Dequeue() {
    return fLooper != NULL ? fLooper->MessageQueue()->NextMessage() : NULL;
}

void LooperCore::_Loop() {
    while (!fQuitting.load()) {
        _QueueDuePulse(WaitForWork());
        while (!fQuitting.load() && _HandleNext()) {
            if (!fQuitting.load())
                _QueueDuePulse(-1);
        }
    }
}

bool LooperCore::_HandleNext() {
    // The message is taken only with the lock held: whoever holds the lock meanwhile still
    // finds it queued, so a pulse queued then is taken back when its holder stops the pulses.
    if (fLooper == NULL || _QueueIsEmpty())
        return false;
    fLock.Lock();
    BMessage* message = _Dequeue();
    if (message == NULL) {
        fLock.Unlock();
        return false;
    }
    if (fQuitting.load()) {
        fLock.Unlock();
        delete message;
        return true;
    }
    if (message->what == B_PULSE) {
        ShortLock guard(fWakeMutex);
        fPulsePending = false;
    }
    BLooper* looper = fLooper;
    BHandler* target = message->fTarget;
    if (target == NULL || !HasHandler(target))
        target = looper;
    message->fDelivered = true;
    looper->fCurrentMessage = message;
    looper->DispatchMessage(message, target);
    if (fLooper != NULL) {
        // The hook may have detached the message, or destroyed the looper by quitting.
        if (looper->fCurrentMessage == NULL)
            message = NULL;
        looper->fCurrentMessage = NULL;
        if (fDestroyAfterMessage) {
            if (fThread.joinable())
                fThread.detach();
            DestroyLooper();
        } else {
            MessageTurnEnded();
        }
    }
    fLock.UnlockFully();
    delete message;
    return true;
}

void LooperCore::AddHandler(BHandler* handler) {
    if (handler != NULL && !HasHandler(handler))
        fHandlers.push_back(handler);
}

bool LooperCore::RemoveHandler(BHandler* handler) {
    auto it = std::find(fHandlers.begin(), fHandlers.end(), handler);
    if (it == fHandlers.end())
        return false;
    fHandlers.erase(it);
    return true;
}

bool LooperCore::HasHandler(BHandler* handler) const {
    return handler == fLooper ||
           std::find(fHandlers.begin(), fHandlers.end(), handler) != fHandlers.end();
}

} // namespace BPrivate
