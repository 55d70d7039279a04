// Something that posts a message to a target when it is invoked: a control or a menu item.
#ifndef KIT_INVOKER_H
#define KIT_INVOKER_H

#include <Message.h>

class BHandler;
class BLooper;

class BInvoker {
public:
    BInvoker();
    BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = NULL);
    virtual ~BInvoker();

    // Takes ownership of the message.
    virtual status_t SetMessage(BMessage* message);
    BMessage* Message() const { return fMessage; }
    uint32 Command() const { return fMessage != NULL ? fMessage->what : 0; }

    virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = NULL);
    BHandler* Target(BLooper** looper = NULL) const;
    bool IsTargetLocal() const { return true; }

    // Posts a copy of the message (or of the given one) to the target.
    virtual status_t Invoke(BMessage* message = NULL);

protected:
    // Where messages go when no target was set.
    virtual BLooper* _DefaultLooper() const { return NULL; }

private:
    BInvoker(const BInvoker&) = delete;
    BInvoker& operator=(const BInvoker&) = delete;

    BMessage* fMessage;
    BHandler* fTargetHandler;
    BLooper* fTargetLooper;
};

#endif
