// A thread with a message queue and a recursive lock: its hooks run one message at a
// time, in posting order, with the looper locked.
#ifndef KIT_LOOPER_H
#define KIT_LOOPER_H

#include <Handler.h>
#include <MessageQueue.h>

#define B_LOOPER_PORT_DEFAULT_CAPACITY 200
#define B_NORMAL_PRIORITY 10
#define B_DISPLAY_PRIORITY 15

namespace BPrivate {
class LooperCore;
void set_looper_locks_fail(BLooper* looper, bool fail);
} // namespace BPrivate

class BLooper : public BHandler {
public:
    BLooper(const char* name = NULL, int32 priority = B_NORMAL_PRIORITY,
            int32 portCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY);
    virtual ~BLooper();

    // Queues a copy of the message (or a bare code) for the target handler, the looper
    // itself by default. Safe from any thread; wakes the looper.
    status_t PostMessage(uint32 command);
    status_t PostMessage(BMessage* message);
    status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = NULL);
    status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = NULL);

    virtual void DispatchMessage(BMessage* message, BHandler* handler);
    virtual void MessageReceived(BMessage* message);
    BMessage* CurrentMessage() const { return fCurrentMessage; }
    BMessage* DetachCurrentMessage();
    BMessageQueue* MessageQueue() const { return fQueue; }

    void AddHandler(BHandler* handler);
    bool RemoveHandler(BHandler* handler);
    int32 CountHandlers() const;

    // Starts the looper's own thread; returns its id.
    virtual thread_id Run();
    // Ends the loop and deletes the looper. From another thread the caller must hold
    // the lock; the call returns once the looper's thread has ended.
    virtual void Quit();
    virtual bool QuitRequested();

    bool Lock();
    void Unlock();
    status_t LockWithTimeout(bigtime_t timeout);
    bool IsLocked() const;
    thread_id LockingThread() const;
    int32 CountLocks() const;
    thread_id Thread() const;

protected:
    friend class BPrivate::LooperCore;
    friend void BPrivate::set_looper_locks_fail(BLooper*, bool);
    // Subclasses with working parts of their own install them at construction.
    void _SetCore(BPrivate::LooperCore* core);

    BPrivate::LooperCore* fCore;

private:
    BLooper(const BLooper&) = delete;
    BLooper& operator=(const BLooper&) = delete;

    status_t _Post(BMessage* message, BHandler* handler);

    BMessageQueue* fQueue;
    BMessage* fCurrentMessage;
};

#endif
