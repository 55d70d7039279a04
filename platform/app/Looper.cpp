/*
 * Gives a looper its public face over a reference-counted LooperCore, which runs the thread, the
 * lock and the handler list. Each PostMessage ends in the core's Post with a message of its own,
 * and the core's loop later hands it to DispatchMessage with the looper locked. Quitting destroys
 * the looper object, so a pointer to it must not be used afterwards.
 */
#include <Looper.h>

#include "LooperCore.h"
#include "TestSwitches.h"

using BPrivate::LooperCore;

BLooper::BLooper(const char* name, int32, int32)
    : BHandler(name), fCore(new LooperCore(this)), fQueue(new BMessageQueue),
      fCurrentMessage(NULL) {
    fLooper = this;
}

BLooper::~BLooper() {
    // Handlers are not owned: they are cut loose, so that their own destructors do not call into a
    // looper that has gone.
    for (BHandler* handler : fCore->TakeHandlers())
        handler->fLooper = NULL;
    delete fQueue;
    fQueue = NULL;
    fLooper = NULL;
    fCore->Release();
}

status_t BLooper::PostMessage(uint32 command) {
    return _Post(new BMessage(command), NULL);
}

status_t BLooper::PostMessage(BMessage* message) {
    if (message == NULL)
        return B_BAD_VALUE;
    return _Post(new BMessage(*message), NULL);
}

status_t BLooper::PostMessage(uint32 command, BHandler* handler, BHandler*) {
    return _Post(new BMessage(command), handler);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler*) {
    if (message == NULL)
        return B_BAD_VALUE;
    // The caller keeps its message; the copy belongs to the core, which deletes it even when it
    // refuses the post because the looper is quitting.
    return _Post(new BMessage(*message), handler);
}

status_t BLooper::_Post(BMessage* message, BHandler* handler) {
    return fCore->Post(message, handler);
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler) {
    // A quit request addressed to another handler is an ordinary message and does not quit the
    // looper.
    if (message->what == B_QUIT_REQUESTED && handler == this) {
        if (QuitRequested())
            Quit();
        return;
    }
    handler->MessageReceived(message);
}

void BLooper::MessageReceived(BMessage* message) {
    BHandler::MessageReceived(message);
}

// The caller now owns the message: the loop sees fCurrentMessage cleared and does not delete it
// after the hook.
BMessage* BLooper::DetachCurrentMessage() {
    BMessage* message = fCurrentMessage;
    fCurrentMessage = NULL;
    return message;
}

void BLooper::AddHandler(BHandler* handler) {
    if (handler == NULL || handler == this)
        return;
    // A handler belongs to one looper at a time, so it leaves the old list before joining this
    // one.
    if (handler->fLooper != NULL && handler->fLooper != this)
        handler->fLooper->RemoveHandler(handler);
    handler->fLooper = this;
    fCore->AddHandler(handler);
}

bool BLooper::RemoveHandler(BHandler* handler) {
    if (handler == NULL || handler == this || !fCore->RemoveHandler(handler))
        return false;
    handler->fLooper = NULL;
    return true;
}

int32 BLooper::CountHandlers() const {
    // The looper counts as a handler but is not in the core's list: with two handlers added, this
    // answers 3.
    return fCore->CountHandlers() + 1;
}

void BLooper::_SetCore(LooperCore* core) {
    // The looper's reference moves to the new core without a further Acquire.
    fCore->Release();
    fCore = core;
}

thread_id BLooper::Run() {
    return fCore->StartThread();
}

void BLooper::Quit() {
    // The looper's own thread cannot join itself, so there the destruction waits until the current
    // message is done.
    if (fCore->IsLooperThread())
        fCore->DestroyAfterThisMessage();
    else
        fCore->QuitAndDestroy();
}

bool BLooper::QuitRequested() {
    return true;
}

bool BLooper::Lock() {
    // The switch affects these public calls alone; the loop takes the core's lock directly and
    // keeps running.
    if (fCore->userLocksFail.load())
        return false;
    return fCore->Lock().Lock();
}

void BLooper::Unlock() {
    fCore->Lock().Unlock();
}

void BPrivate::set_looper_locks_fail(BLooper* looper, bool fail) {
    looper->fCore->userLocksFail.store(fail);
}

status_t BLooper::LockWithTimeout(bigtime_t timeout) {
    if (fCore->userLocksFail.load())
        return B_ERROR;
    return fCore->Lock().LockWithTimeout(timeout);
}

bool BLooper::IsLocked() const {
    return fCore->Lock().IsLockedByCaller();
}

thread_id BLooper::LockingThread() const {
    return fCore->Lock().Holder();
}

int32 BLooper::CountLocks() const {
    return fCore->Lock().CountLocks();
}

thread_id BLooper::Thread() const {
    return fCore->ThreadId();
}
