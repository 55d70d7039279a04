/*
 * A messenger is a counted reference to a looper's core plus an optional handler, so it can
 * outlive the looper and still tell that it has gone. Each copy acquires the core and each
 * destructor releases it. Sending locks the looper through the core, posts a copy of the message
 * and unlocks.
 */
#include <Messenger.h>

#include <Application.h>
#include <Looper.h>

#include "LooperCore.h"

BMessenger::BMessenger() : fCore(NULL), fHandler(NULL) {}

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
    : fCore(NULL), fHandler(const_cast<BHandler*>(handler)) {
    if (looper == NULL && handler != NULL)
        looper = handler->Looper();
    if (looper != NULL) {
        fCore = BPrivate::LooperCore::Of(looper);
        fCore->Acquire();
    }
    // The looper as its own handler is stored as NULL, so a messenger made either way compares
    // equal; Target turns NULL back into the looper.
    if (handler == looper)
        fHandler = NULL;
    if (result != NULL)
        *result = fCore != NULL ? B_OK : B_BAD_VALUE;
}

BMessenger::BMessenger(const BMessenger& other) : fCore(other.fCore), fHandler(other.fHandler) {
    if (fCore != NULL)
        fCore->Acquire();
}

BMessenger::~BMessenger() {
    if (fCore != NULL)
        fCore->Release();
}

BMessenger& BMessenger::operator=(const BMessenger& other) {
    if (this != &other) {
        if (other.fCore != NULL)
            other.fCore->Acquire();
        if (fCore != NULL)
            fCore->Release();
        fCore = other.fCore;
        fHandler = other.fHandler;
    }
    return *this;
}

bool BMessenger::IsValid() const {
    return fCore != NULL && fCore->Looper() != NULL;
}

// Once the looper is gone this answers NULL even if a handler was stored, since that pointer may
// no longer be good.
BHandler* BMessenger::Target(BLooper** looper) const {
    BLooper* target = fCore != NULL ? fCore->Looper() : NULL;
    if (looper != NULL)
        *looper = target;
    return target != NULL ? (fHandler != NULL ? fHandler : target) : NULL;
}

bool BMessenger::LockTarget() const {
    return fCore != NULL && fCore->LockIfAlive();
}

status_t BMessenger::SendMessage(uint32 command, BHandler* replyTo) const {
    BMessage message(command);
    return SendMessage(&message, replyTo);
}

status_t BMessenger::SendMessage(BMessage* message, BHandler*, bigtime_t) const {
    if (message == NULL)
        return B_BAD_VALUE;
    // A messenger whose looper is gone fails instead of reaching freed memory.
    if (fCore == NULL || !fCore->LockIfAlive())
        return B_BAD_PORT_ID;
    // Posting a copy leaves the caller's message with the caller, which lets the overload above
    // pass one from its stack.
    status_t status = fCore->Post(new BMessage(*message), fHandler);
    // Gives back the hold LockIfAlive took, which kept the looper alive during the post.
    fCore->Lock().Unlock();
    return status;
}

bool BMessenger::operator==(const BMessenger& other) const {
    return fCore == other.fCore && fHandler == other.fHandler;
}
