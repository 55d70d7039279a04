// A real window that records the codes it handles and can be drained: the suites post it
// the messages the display would, wait until they are handled, and read back what came.
#ifndef RECORDING_WINDOW_H
#define RECORDING_WINDOW_H

#include <InterfaceDefs.h>
#include <Message.h>
#include <Window.h>

#include "KitTest.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

// Any window class, recorded: every code but the drain's own is handled by the class (or
// swallowed) and then recorded.
template <typename Base> class Recording : public Base {
public:
    static const uint32 kSync = 'sync';

    using Base::Base;

    void MessageReceived(BMessage* message) override {
        if (message->what == kSync) {
            syncs++;
            return;
        }
        if (swallow.load() != message->what)
            Base::MessageReceived(message);
        std::lock_guard<std::mutex> guard(fRecordMutex);
        fCodes.push_back(message->what);
        fLast[message->what] = *message;
        Recorded(message);
    }

    // The codes since the last call.
    std::vector<uint32> TakeCodes() {
        std::lock_guard<std::mutex> guard(fRecordMutex);
        std::vector<uint32> codes;
        codes.swap(fCodes);
        return codes;
    }
    std::vector<uint32> Codes() {
        std::lock_guard<std::mutex> guard(fRecordMutex);
        return fCodes;
    }
    int32 Count(uint32 what) {
        std::lock_guard<std::mutex> guard(fRecordMutex);
        return static_cast<int32>(std::count(fCodes.begin(), fCodes.end(), what));
    }
    // The last message of that code; an empty one when none came.
    BMessage Last(uint32 what) {
        std::lock_guard<std::mutex> guard(fRecordMutex);
        auto it = fLast.find(what);
        return it != fLast.end() ? it->second : BMessage();
    }

    // Returns once everything posted so far, and what handling it posted, is handled;
    // false, with a failure, when the window never got there.
    bool Drain() {
        for (int round = 0; round < 2; round++) {
            int before = syncs;
            this->PostMessage(kSync);
            if (!WaitFor([&] { return syncs > before; })) {
                ADD_FAILURE() << "the window never handled what was posted to it";
                return false;
            }
        }
        return true;
    }

    // Input as the display posts it.
    void Key(const char* bytes, int32 modifiers = 0) {
        BMessage message(B_KEY_DOWN);
        message.AddString("bytes", bytes);
        message.AddInt32("modifiers", modifiers);
        this->PostMessage(&message);
    }
    void Mouse(uint32 what, BPoint where, int32 buttons, int32 clicks = 1) {
        BMessage message(what);
        message.AddPoint("where", where);
        message.AddInt32("buttons", buttons);
        message.AddInt32("clicks", clicks);
        message.AddInt32("modifiers", 0);
        this->PostMessage(&message);
    }
    void Click(BPoint where, int32 clicks = 1) {
        Mouse(B_MOUSE_DOWN, where, B_PRIMARY_MOUSE_BUTTON, clicks);
        Mouse(B_MOUSE_UP, where, 0, clicks);
    }

    void Close() {
        this->Lock();
        this->Quit();
    }

    std::atomic<int> syncs{0};
    // A code that is recorded but not handled.
    std::atomic<uint32> swallow{0};

protected:
    // Called in the window's thread with the record locked, right after a code is
    // recorded: a subclass keeps what else it records in step with the codes.
    virtual void Recorded(BMessage*) {}
    std::mutex fRecordMutex;

private:
    std::vector<uint32> fCodes;
    std::map<uint32, BMessage> fLast;
};

// A titled window with nothing in it.
class PlainWindow : public BWindow {
public:
    explicit PlainWindow(BRect frame = BRect(0, 0, 199, 99), const char* title = "plain")
        : BWindow(frame, title, B_TITLED_WINDOW, 0) {}
};

using RecordingWindow = Recording<PlainWindow>;

#endif
