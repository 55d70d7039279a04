/*
 * A first-in, first-out queue of messages that owns what it holds: AddMessage hands a message
 * over, NextMessage and RemoveMessage give it back undeleted, and the destructor deletes what is
 * left. Two locks serve different ends. The inner mutex makes single calls atomic, while Lock and
 * Unlock work on a separate lock that adding, finding and taking never consult, so it orders only
 * threads that all take it.
 */
#include <MessageQueue.h>

#include "RecursiveLock.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace BPrivate {

class MessageList {
public:
    std::deque<BMessage*> messages;
    mutable std::mutex mutex;
    RecursiveLock userLock;
};

} // namespace BPrivate

BMessageQueue::BMessageQueue() : fList(new BPrivate::MessageList) {}

BMessageQueue::~BMessageQueue() {
    for (BMessage* message : fList->messages)
        delete message;
    delete fList;
}

void BMessageQueue::AddMessage(BMessage* message) {
    if (message == NULL)
        return;
    std::lock_guard<std::mutex> guard(fList->mutex);
    fList->messages.push_back(message);
}

// Compares pointers, not contents, and drops each entry that matches; the caller must still delete
// the message.
void BMessageQueue::RemoveMessage(BMessage* message) {
    std::lock_guard<std::mutex> guard(fList->mutex);
    auto& messages = fList->messages;
    messages.erase(std::remove(messages.begin(), messages.end(), message), messages.end());
}

int32 BMessageQueue::CountMessages() const {
    std::lock_guard<std::mutex> guard(fList->mutex);
    return static_cast<int32>(fList->messages.size());
}

bool BMessageQueue::IsEmpty() const {
    // CountMessages takes the mutex itself; holding it here too would deadlock, as std::mutex is
    // not recursive.
    return CountMessages() == 0;
}

BMessage* BMessageQueue::FindMessage(int32 index) const {
    std::lock_guard<std::mutex> guard(fList->mutex);
    if (index < 0 || index >= static_cast<int32>(fList->messages.size()))
        return NULL;
    return fList->messages[static_cast<size_t>(index)];
}

BMessage* BMessageQueue::FindMessage(uint32 what, int32 index) const {
    std::lock_guard<std::mutex> guard(fList->mutex);
    for (BMessage* message : fList->messages) {
        // The index falls only on a match: with whats A, B, A, asking for A at index 1 gives the
        // third message.
        if (message->what == what && index-- == 0)
            return message;
    }
    return NULL;
}

BMessage* BMessageQueue::NextMessage() {
    std::lock_guard<std::mutex> guard(fList->mutex);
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
