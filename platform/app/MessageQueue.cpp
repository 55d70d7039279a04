/*
 * Keeps BMessage pointers in arrival order behind two independent locks. Each operation on the
 * deque takes the short mutex for itself, while the recursive lock behind Lock() serves callers
 * that group several calls. The operations don't take or check that second lock, so it holds off
 * only threads that call Lock() too.
 */
#include <MessageQueue.h>

#include "../support/Mutex.h"
#include "RecursiveLock.h"

#include <algorithm>
#include <deque>

namespace BPrivate {

class MessageList {
public:
    mutable ShortMutex mutex;
    std::deque<BMessage*> messages GUARDED_BY(mutex);
    RecursiveLock userLock;
};

} // namespace BPrivate

BMessageQueue::BMessageQueue() : fList(new BPrivate::MessageList) {}

// Messages still queued are deleted here. The walk takes no mutex, so no other thread may be using
// the queue by now.
BMessageQueue::~BMessageQueue() {
    for (BMessage* message : fList->messages)
        delete message;
    delete fList;
}

void BMessageQueue::AddMessage(BMessage* message) {
    if (message == NULL)
        return;
    BPrivate::ShortLock guard(fList->mutex);
    fList->messages.push_back(message);
}

void BMessageQueue::RemoveMessage(BMessage* message) {
    BPrivate::ShortLock guard(fList->mutex);
    auto& messages = fList->messages;
    // Drops every entry equal to the pointer but deletes nothing; the message stays with the
    // caller.
    messages.erase(std::remove(messages.begin(), messages.end(), message), messages.end());
}

int32 BMessageQueue::CountMessages() const {
    BPrivate::ShortLock guard(fList->mutex);
    return static_cast<int32>(fList->messages.size());
}

bool BMessageQueue::IsEmpty() const {
    return CountMessages() == 0;
}

BMessage* BMessageQueue::FindMessage(int32 index) const {
    BPrivate::ShortLock guard(fList->mutex);
    if (index < 0 || index >= static_cast<int32>(fList->messages.size()))
        return NULL;
    return fList->messages[static_cast<size_t>(index)];
}

BMessage* BMessageQueue::FindMessage(uint32 what, int32 index) const {
    BPrivate::ShortLock guard(fList->mutex);
    for (BMessage* message : fList->messages) {
        // The index moves only on a match: for whats A, B, A, asking for A at index 1 returns the
        // third message.
        if (message->what == what && index-- == 0)
            return message;
    }
    return NULL;
}

BMessage* BMessageQueue::NextMessage() {
    BPrivate::ShortLock guard(fList->mutex);
    if (fList->messages.empty())
        return NULL;
    BMessage* message = fList->messages.front();
    fList->messages.pop_front();
    return message;
}

bool BMessageQueue::Lock() {
    return fList->userLock.Lock();
}

void BMessageQueue::Unlock() {
    fList->userLock.Unlock();
}

bool BMessageQueue::IsLocked() const {
    return fList->userLock.IsLockedByCaller();
}
