// A way to send messages to a handler in a looper, which stays safe to use after the
// looper has gone: sending then fails.
#ifndef KIT_MESSENGER_H
#define KIT_MESSENGER_H

#include <Message.h>

class BHandler;
class BLooper;

namespace BPrivate {
class LooperCore;
}

class BMessenger {
public:
    BMessenger();
    BMessenger(const BHandler* handler, const BLooper* looper = NULL, status_t* result = NULL);
    BMessenger(const BMessenger& other);
    ~BMessenger();
    BMessenger& operator=(const BMessenger& other);

    bool IsValid() const;
    bool IsTargetLocal() const { return true; }
    BHandler* Target(BLooper** looper) const;
    bool LockTarget() const;

    status_t SendMessage(uint32 command, BHandler* replyTo = NULL) const;
    status_t SendMessage(BMessage* message, BHandler* replyTo = NULL,
                         bigtime_t timeout = B_INFINITE_TIMEOUT) const;

    bool operator==(const BMessenger& other) const;
    bool operator!=(const BMessenger& other) const { return !(*this == other); }

private:
    BPrivate::LooperCore* fCore;
    BHandler* fHandler;
};

extern BMessenger be_app_messenger;

#endif
