/*
 * Keeps the shown windows in order and turns calls from windows and from the display into
 * activation messages, display commands and forwarded input. The public calls hold one mutex for
 * their whole length; the private helpers expect it to be held already and must not lock it again,
 * as it is not recursive. Windows are reached by posted messages, so nothing here waits for a
 * window to handle one. A shown modal window overrides which window gets focus or input.
 */
#include "WindowStack.h"

#include <View.h>
#include <Window.h>

#include "Display.h"
#include "WindowCore.h"

#include <algorithm>

namespace BPrivate {

// Posting takes only the window's queue; the window cannot go meanwhile, since Gone waits
// for the stack's mutex, which every caller of this holds.
static void post_activation(WindowCore* window, bool active) {
    BMessage message(B_WINDOW_ACTIVATED);
    message.AddBool("active", active);
    window->Window()->PostMessage(&message);
}

// Frame and Title each take the window's settings mutex while the stack's mutex is held. Code
// holding the settings mutex must therefore not call into the stack, or the two could deadlock.
static WindowSpec spec_of(const WindowCore* window) {
    WindowSpec spec;
    spec.frame = window->Frame();
    spec.title = window->Title();
    spec.look = window->look;
    spec.feel = window->feel;
    spec.flags = window->flags;
    if (window->topView != NULL)
        spec.background = window->topView->ViewColor();
    return spec;
}

void WindowStack::Shown(WindowCore* window) {
    std::lock_guard<std::mutex> guard(fMutex);
    // A window shown again moves to the front instead of being listed twice: showing A in the
    // order A, B, C gives B, C, A, with C as the one behind.
    fShown.erase(std::remove(fShown.begin(), fShown.end(), window), fShown.end());
    WindowCore* behind = fShown.empty() ? NULL : fShown.back();
    fShown.push_back(window);
    if (fDisplay != NULL) {
        // The native window is made at the first show and survives hiding; Gone destroys it.
        if (!window->madeNative) {
            window->madeNative = true;
            fDisplay->Create(window->DisplayId(), spec_of(window));
        }
        // A modal window is tied to the one that was in front before it; 0 means there is none or
        // the window is not modal.
        uint32 modalTo =
            window->feel == B_MODAL_APP_WINDOW_FEEL && behind != NULL ? behind->DisplayId() : 0;
        // Back at its own frame, wherever a window manager put it while it was hidden.
        BRect frame = window->Frame();
        fDisplay->Move(window->DisplayId(), static_cast<int32>(frame.left),
                       static_cast<int32>(frame.top));
        fDisplay->Show(window->DisplayId(), modalTo);
    }
    _Activate(window);
}

void WindowStack::Hidden(WindowCore* window) {
    std::lock_guard<std::mutex> guard(fMutex);
    auto it = std::find(fShown.begin(), fShown.end(), window);
    if (it == fShown.end())
        return;
    fShown.erase(it);
    if (fDisplay != NULL)
        fDisplay->Hide(window->DisplayId());
    if (fActive == window) {
        post_activation(window, false);
        // Cleared before the next window is activated, or _Activate would send the hidden one a
        // second deactivation.
        fActive = NULL;
        // The window behind becomes active again, window manager or not.
        if (!fShown.empty()) {
            _Activate(fShown.back());
            if (fDisplay != NULL)
                fDisplay->Raise(fShown.back()->DisplayId());
        }
    }
}

// Posts nothing to the departing window and picks no successor, unlike Hidden.
void WindowStack::Gone(WindowCore* window) {
    std::lock_guard<std::mutex> guard(fMutex);
    fShown.erase(std::remove(fShown.begin(), fShown.end(), window), fShown.end());
    if (fActive == window)
        fActive = NULL;
    if (fDisplay != NULL && window->madeNative) {
        window->madeNative = false;
        fDisplay->Destroy(window->DisplayId());
    }
}

bool WindowStack::Shows(uint32 id) const {
    std::lock_guard<std::mutex> guard(fMutex);
    return _Find(id) != NULL;
}

// Compares with the frontmost modal window only, so a modal window with another modal one in front
// of it is blocked as well.
bool WindowStack::Blocks(const WindowCore* window) const {
    std::lock_guard<std::mutex> guard(fMutex);
    WindowCore* modal = _Modal();
    return modal != NULL && modal != window;
}

void WindowStack::NativeFocus(uint32 id, bool focused) {
    std::lock_guard<std::mutex> guard(fMutex);
    WindowCore* window = _Find(id);
    if (window == NULL)
        return;
    if (!focused) {
        // A loss reported late, after another window has become active, is ignored; otherwise it
        // would deactivate the wrong window.
        if (fActive == window) {
            post_activation(window, false);
            fActive = NULL;
        }
        return;
    }
    // A modal window stays in front of the application's other windows.
    WindowCore* modal = _Modal();
    if (modal != NULL && modal != window) {
        // Does nothing when the modal window is already active, but the raise below is still sent,
        // since the native order may have changed.
        _Activate(modal);
        if (fDisplay != NULL)
            fDisplay->Raise(modal->DisplayId());
        return;
    }
    _Activate(window);
}

void WindowStack::Deliver(uint32 id, BMessage& message) {
    std::lock_guard<std::mutex> guard(fMutex);
    WindowCore* window = _Find(id);
    bool key = message.what == B_KEY_DOWN || message.what == B_KEY_UP;
    // Only keys fall back to the active window; a mouse message or close request for an unknown id
    // is dropped. There may be no active window either, hence the test that follows.
    if (window == NULL && key)
        window = fActive;
    if (window == NULL)
        return;
    if (message.what == B_QUIT_REQUESTED && (window->flags & B_NOT_CLOSABLE) != 0)
        return;
    // A window behind a modal one takes no input, its close box included; a click on it
    // brings the modal one back, wherever a window manager put it.
    WindowCore* modal = _Modal();
    if (modal != NULL && modal != window) {
        if (message.what == B_MOUSE_DOWN) {
            _Activate(modal);
            if (fDisplay != NULL)
                fDisplay->Raise(modal->DisplayId());
        }
        return;
    }
    window->Window()->PostMessage(&message);
}

WindowCore* WindowStack::_Find(uint32 id) const {
    for (WindowCore* window : fShown) {
        if (window->DisplayId() == id)
            return window;
    }
    return NULL;
}

// The list runs from back to front, so the search goes on to the end and the last match, the
// frontmost modal window, wins.
WindowCore* WindowStack::_Modal() const {
    WindowCore* modal = NULL;
    for (WindowCore* window : fShown) {
        if (window->feel == B_MODAL_APP_WINDOW_FEEL)
            modal = window;
    }
    return modal;
}

// The old window is told before the new one, and activating the active window again sends nothing.
void WindowStack::_Activate(WindowCore* window) {
    if (window == fActive)
        return;
    if (fActive != NULL)
        post_activation(fActive, false);
    fActive = window;
    if (window != NULL)
        post_activation(window, true);
}

} // namespace BPrivate
