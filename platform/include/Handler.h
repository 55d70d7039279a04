// An object that receives messages inside a looper.
#ifndef KIT_HANDLER_H
#define KIT_HANDLER_H

#include <Message.h>

// Ties an object that takes messages to a looper and to a next handler, both held as plain
// pointers that start from the handler's own fields.
class BLooper;

class BHandler {
public:
    BHandler(const char* name = NULL);
    virtual ~BHandler();

    virtual void MessageReceived(BMessage* message);

    BLooper* Looper() const { return fLooper; }
    const char* Name() const { return fName; }
    void SetName(const char* name);

    // Only stores the pointer: no check is made for null or for a chain that loops back.
    void SetNextHandler(BHandler* handler) { fNextHandler = handler; }
    BHandler* NextHandler() const { return fNextHandler; }

    bool LockLooper();
    status_t LockLooperWithTimeout(bigtime_t timeout);
    void UnlockLooper();

private:
    BHandler(const BHandler&) = delete;
    BHandler& operator=(const BHandler&) = delete;

    // fLooper has no public setter, so these classes can reach it directly.
    friend class BLooper;
    friend class BWindow;
    friend class BView;

    char* fName;
    BLooper* fLooper;
    BHandler* fNextHandler;
};

#endif
