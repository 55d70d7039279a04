/*
 * Holds a message and a target and posts the one to the other on Invoke, which falls back to the
 * held message when given none and to a default looper when no target yields one.
 */
#include <Invoker.h>

#include <Looper.h>

BInvoker::BInvoker() : fMessage(NULL), fTargetHandler(NULL), fTargetLooper(NULL) {}

BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper) : BInvoker() {
    SetMessage(message);
    SetTarget(handler, looper);
}

BInvoker::~BInvoker() {
    delete fMessage;
}

status_t BInvoker::SetMessage(BMessage* message) {
    // Setting the message already held must not free it, or fMessage would dangle.
    if (message != fMessage)
        delete fMessage;
    fMessage = message;
    return B_OK;
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper) {
    fTargetHandler = const_cast<BHandler*>(handler);
    fTargetLooper = const_cast<BLooper*>(looper);
    if (fTargetLooper == NULL && fTargetHandler != NULL)
        fTargetLooper = fTargetHandler->Looper();
    return B_OK;
}

BHandler* BInvoker::Target(BLooper** looper) const {
    if (looper != NULL)
        *looper = fTargetLooper;
    return fTargetHandler != NULL ? fTargetHandler : fTargetLooper;
}

status_t BInvoker::Invoke(BMessage* message) {
    if (message == NULL)
        message = fMessage;
    if (message == NULL)
        return B_BAD_VALUE;
    BLooper* looper = fTargetLooper;
    BHandler* handler = fTargetHandler;
    // A handler may have joined a looper after SetTarget ran, so its looper is looked up again
    // here.
    if (looper == NULL && handler != NULL)
        looper = handler->Looper();
    if (looper == NULL)
        looper = _DefaultLooper();
    if (looper == NULL)
        return B_BAD_VALUE;
    // PostMessage queues a copy, so fMessage stays owned here and can be sent again.
    return looper->PostMessage(message, handler);
}
