// A thread-safe first-in, first-out queue of messages; a looper owns one.
#ifndef KIT_MESSAGE_QUEUE_H
#define KIT_MESSAGE_QUEUE_H

#include <Message.h>

namespace BPrivate {
class MessageList;
}

class BMessageQueue {
public:
    BMessageQueue();
    virtual ~BMessageQueue();

    // Takes ownership of the message.
    void AddMessage(BMessage* message);
    // Removes the message from the queue; the caller owns it then.
    void RemoveMessage(BMessage* message);
    int32 CountMessages() const;
    bool IsEmpty() const;
    // The index-th queued message with the given code, still owned by the queue.
    BMessage* FindMessage(int32 index) const;
    BMessage* FindMessage(uint32 what, int32 index = 0) const;
    // The oldest message, removed from the queue; the caller owns it.
    BMessage* NextMessage();

    bool Lock();
    void Unlock();
    bool IsLocked() const;

private:
    BMessageQueue(const BMessageQueue&) = delete;
    BMessageQueue& operator=(const BMessageQueue&) = delete;

    BPrivate::MessageList* fList;
};

#endif
