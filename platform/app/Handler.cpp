/*
 * Keeps a handler's name and its link to a looper, passes messages it does not handle along the
 * fNextHandler chain, and forwards locking to that looper.
 */
#include <Handler.h>
#include <Looper.h>

#include <cstdlib>
#include <cstring>

BHandler::BHandler(const char* name)
    : fName(name != NULL ? strdup(name) : NULL), fLooper(NULL), fNextHandler(NULL) {}

BHandler::~BHandler() {
    // Once off the looper's list, messages still queued for this handler fall back to the looper
    // itself.
    if (fLooper != NULL && fLooper != this)
        fLooper->RemoveHandler(this);
    free(fName);
}

void BHandler::MessageReceived(BMessage* message) {
    if (fNextHandler != NULL && fNextHandler != this)
        fNextHandler->MessageReceived(message);
}

void BHandler::SetName(const char* name) {
    free(fName);
    fName = name != NULL ? strdup(name) : NULL;
}

bool BHandler::LockLooper() {
    return fLooper != NULL && fLooper->Lock();
}

status_t BHandler::LockLooperWithTimeout(bigtime_t timeout) {
    return fLooper != NULL ? fLooper->LockWithTimeout(timeout) : B_BAD_VALUE;
}

void BHandler::UnlockLooper() {
    if (fLooper != NULL)
        fLooper->Unlock();
}
