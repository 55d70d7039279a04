/*
 * Joins the application's loop to its display. WaitForWork() leaves the waiting to the display,
 * which gets this object as its host to call back, so Wake() must reach both the looper's own
 * signal and the display. The window list is shared between threads under fWindowsMutex and holds
 * a reference to each entry; walks over it use a referenced copy, so no window is locked while
 * that mutex is held.
 */
#include "AppCore.h"

#include <Window.h>

#include "../interface/WindowCore.h"
#include "SystemClipboard.h"

#include <algorithm>
#include <atomic>

namespace BPrivate {

static std::atomic<AppCore*> sCurrent{NULL};

AppCore::AppCore(BApplication* application, const char* signature_)
    : LooperCore(application), signature(signature_ != NULL ? signature_ : ""),
      fDisplay(create_display(SystemClipboard::ForDisplay())), fStack(fDisplay) {
    sCurrent.store(this);
}

AppCore::~AppCore() {
    // A failed exchange overwrites its first argument, hence the local copy of this. If a later
    // AppCore has taken sCurrent, it stays current.
    AppCore* self = this;
    sCurrent.compare_exchange_strong(self, NULL);
    delete fDisplay;
}

AppCore* AppCore::Current() {
    return sCurrent.load();
}

void AppCore::Wake() {
    LooperCore::Wake();
    fDisplay->Wake();
}

bigtime_t AppCore::WaitForWork() {
    fDisplay->WaitForEvents(*this);
    return -1;
}

void AppCore::Deliver(uint32 window, BMessage& message) {
    if (message.what == B_WINDOW_ACTIVATED) {
        fStack.NativeFocus(window, message.GetBool("active", false));
        return;
    }
    bool key = message.what == B_KEY_DOWN || message.what == B_KEY_UP;
    // Keys go to the stack even with window 0; other messages for window 0 go to the application's
    // own looper.
    if (window == 0 && !key) {
        Looper()->PostMessage(&message);
        return;
    }
    fStack.Deliver(window, message);
}

void AppCore::Moved(uint32 window, int32 x, int32 y) {
    // A window manager may move a hidden window as it likes; it shows again at its frame.
    if (!fStack.Shows(window))
        return;
    for (WindowCore* core : Windows()) {
        if (core->DisplayId() == window) {
            BRect frame = core->Frame();
            // An unmovable window is sent back to its frame; a movable one takes the new corner
            // and keeps its size.
            if ((core->flags & B_NOT_MOVABLE) != 0) {
                fDisplay->Move(window, static_cast<int32>(frame.left),
                               static_cast<int32>(frame.top));
            } else {
                frame.OffsetTo(static_cast<float>(x), static_cast<float>(y));
                core->SetFrame(frame);
            }
        }
        core->Release();
    }
}

void AppCore::AddWindow(WindowCore* window) {
    ShortLock guard(fWindowsMutex);
    window->Acquire();
    fWindows.push_back(window);
}

void AppCore::RemoveWindow(WindowCore* window) {
    ShortLock guard(fWindowsMutex);
    auto it = std::find(fWindows.begin(), fWindows.end(), window);
    if (it == fWindows.end())
        return;
    fWindows.erase(it);
    window->Release();
}

std::vector<WindowCore*> AppCore::Windows() const {
    ShortLock guard(fWindowsMutex);
    for (WindowCore* window : fWindows)
        window->Acquire();
    return fWindows;
}

int32 AppCore::CountWindows() const {
    ShortLock guard(fWindowsMutex);
    return static_cast<int32>(fWindows.size());
}

void AppCore::EndWindows() {
    for (WindowCore* window : Windows()) {
        // Quit() is called with the window locked, and no unlock follows it here.
        if (window->LockIfAlive())
            window->Window()->Quit();
        window->Release();
    }
}

} // namespace BPrivate
