/*
 * Each change is made in two phases. A public method edits fShown and fActive under fMutex and
 * queues what follows from that in fDecided; once fMutex is released, the queue is swapped out and
 * carried out under fOrder, in the order it was filled. That keeps calls to the display and posts
 * to windows out of the short mutex, while fOrder stops two threads from interleaving their
 * batches. fOrder is taken before fMutex wherever both are held.
 */
#include "WindowStack.h"

#include <View.h>
#include <Window.h>

#include "WindowCore.h"

#include <algorithm>

namespace BPrivate {

// Read with the window locked and outside the stack's mutex: the window's settings have a
// mutex of their own.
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
    WindowSpec spec = spec_of(window);
    {
        ShortLock guard(fMutex);
        // Taking the window out first keeps it from being listed twice and from being its own
        // `behind`. With A, B, C shown, showing A again leaves B, C; `behind` is C, and the list
        // ends as B, C, A.
        fShown.erase(std::remove(fShown.begin(), fShown.end(), window), fShown.end());
        WindowCore* behind = fShown.empty() ? NULL : fShown.back();
        fShown.push_back(window);
        if (fDisplay != NULL) {
            // The native window is created on the first showing only; later ones just move and
            // show it. Gone clears the flag when it queues the destroy.
            if (!window->madeNative) {
                window->madeNative = true;
                Effect create(Effect::kCreate, window->DisplayId());
                create.spec = spec;
                fDecided.push_back(std::move(create));
            }
            // Back at its own frame, wherever a window manager put it while it was hidden.
            Effect move(Effect::kMove, window->DisplayId());
            move.at = spec.frame.LeftTop();
            fDecided.push_back(std::move(move));
            Effect show(Effect::kShow, window->DisplayId());
            if (window->feel == B_MODAL_APP_WINDOW_FEEL && behind != NULL)
                show.modalTo = behind->DisplayId();
            fDecided.push_back(std::move(show));
        }
        _Activate(window);
    }
    _CarryOut();
}

void WindowStack::Hidden(WindowCore* window) {
    {
        ShortLock guard(fMutex);
        auto it = std::find(fShown.begin(), fShown.end(), window);
        // Nothing has been decided for a window that isn't shown, so there is nothing to carry out
        // either.
        if (it == fShown.end())
            return;
        fShown.erase(it);
        _Tell(Effect::kHide, window->DisplayId());
        // Hiding a window that isn't active leaves the active one alone. Clearing fActive before
        // _Activate keeps the hidden window from being told twice that it lost activation.
        if (fActive == window) {
            _PostActivation(window, false);
            fActive = NULL;
            // The window behind becomes active again, window manager or not.
            if (!fShown.empty()) {
                _Activate(fShown.back());
                _Tell(Effect::kRaise, fShown.back()->DisplayId());
            }
        }
    }
    _CarryOut();
}

void WindowStack::Gone(WindowCore* window) {
    // Once no one carries out decisions, none that is left may refer to the window.
    MutexLock order(fOrder);
    {
        ShortLock guard(fMutex);
        fShown.erase(std::remove(fShown.begin(), fShown.end(), window), fShown.end());
        if (fActive == window)
            fActive = NULL;
        // Only kPost effects carry a window pointer, so display calls already queued under its id
        // stay and run before the kDestroy added below.
        fDecided.erase(std::remove_if(fDecided.begin(), fDecided.end(),
                                      [window](const Effect& e) { return e.window == window; }),
                       fDecided.end());
        if (window->madeNative) {
            window->madeNative = false;
            _Tell(Effect::kDestroy, window->DisplayId());
        }
    }
    // fOrder is already held here and isn't recursive, so _CarryOut, which locks it, can't be
    // used.
    _CarryOutHeld();
}

bool WindowStack::Shows(uint32 id) const {
    ShortLock guard(fMutex);
    return _Find(id) != NULL;
}

bool WindowStack::Blocks(const WindowCore* window) const {
    ShortLock guard(fMutex);
    // Position in the stack doesn't count: a plain window shown after the modal one is blocked as
    // well, and so is an earlier modal one.
    WindowCore* modal = _Modal();
    return modal != NULL && modal != window;
}

void WindowStack::NativeFocus(uint32 id, bool focused) {
    {
        ShortLock guard(fMutex);
        WindowCore* window = _Find(id);
        if (window == NULL)
            return;
        WindowCore* modal = _Modal();
        // A loss counts only while the window is still the active one. If activation has already
        // moved on, a late report changes nothing.
        if (!focused) {
            if (fActive == window) {
                _PostActivation(window, false);
                fActive = NULL;
            }
        } else if (modal != NULL && modal != window) {
            // A modal window stays in front of the application's other windows.
            _Activate(modal);
            _Tell(Effect::kRaise, modal->DisplayId());
        } else {
            _Activate(window);
        }
    }
    _CarryOut();
}

void WindowStack::Deliver(uint32 id, BMessage& message) {
    {
        ShortLock guard(fMutex);
        WindowCore* window = _Find(id);
        bool key = message.what == B_KEY_DOWN || message.what == B_KEY_UP;
        // A key whose id matches a shown window goes to that window, even when another one is
        // active.
        if (window == NULL && key)
            window = fActive;
        if (window == NULL)
            return;
        if (message.what == B_QUIT_REQUESTED && (window->flags & B_NOT_CLOSABLE) != 0)
            return;
        // A window behind a modal one takes no input, its close box included; a click on it
        // brings the modal one back, wherever a window manager put it.
        WindowCore* modal = _Modal();
        if (modal == NULL || modal == window) {
            _Post(window, message);
        } else if (message.what == B_MOUSE_DOWN) {
            // The click itself is used up here: it is posted to neither window.
            _Activate(modal);
            _Tell(Effect::kRaise, modal->DisplayId());
        }
    }
    _CarryOut();
}

WindowCore* WindowStack::_Find(uint32 id) const {
    for (WindowCore* window : fShown) {
        if (window->DisplayId() == id)
            return window;
    }
    return NULL;
}

// The scan runs to the end, so the frontmost modal window wins. With M1 and M2 both modal and
// shown in that order, M2 is returned, and M1 again once M2 hides.
WindowCore* WindowStack::_Modal() const {
    WindowCore* modal = NULL;
    for (WindowCore* window : fShown) {
        if (window->feel == B_MODAL_APP_WINDOW_FEEL)
            modal = window;
    }
    return modal;
}

// The old window's deactivation is queued before the new one's activation. Activating the active
// window queues nothing, so callers needn't check first.
void WindowStack::_Activate(WindowCore* window) {
    if (window == fActive)
        return;
    if (fActive != NULL)
        _PostActivation(fActive, false);
    fActive = window;
    if (window != NULL)
        _PostActivation(window, true);
}

void WindowStack::_Post(WindowCore* window, const BMessage& message) {
    Effect post(Effect::kPost, window->DisplayId());
    post.window = window;
    // The effect needs its own copy: the message from _PostActivation is a local that is gone
    // before the queue is carried out.
    post.message.reset(new BMessage(message));
    fDecided.push_back(std::move(post));
}

void WindowStack::_PostActivation(WindowCore* window, bool active) {
    BMessage message(B_WINDOW_ACTIVATED);
    message.AddBool("active", active);
    _Post(window, message);
}

// Serves the kinds that need no more than an id. Without a display nothing is queued, which is why
// _CarryOutHeld can use fDisplay unchecked; posts to windows still go through.
void WindowStack::_Tell(Effect::Kind kind, uint32 id) {
    if (fDisplay == NULL)
        return;
    fDecided.emplace_back(kind, id);
}

void WindowStack::_CarryOut() {
    MutexLock order(fOrder);
    _CarryOutHeld();
}

// fMutex is free during the loop, so Shows and Blocks can be called meanwhile. Shown, Hidden,
// NativeFocus and Deliver would wait for fOrder, so the display must not call them from within
// these calls.
void WindowStack::_CarryOutHeld() {
    std::vector<Effect> effects;
    {
        ShortLock guard(fMutex);
        effects.swap(fDecided);
    }
    for (Effect& effect : effects) {
        switch (effect.kind) {
        case Effect::kCreate:
            fDisplay->Create(effect.id, effect.spec);
            break;
        case Effect::kMove:
            fDisplay->Move(effect.id, static_cast<int32>(effect.at.x),
                           static_cast<int32>(effect.at.y));
            break;
        case Effect::kShow:
            fDisplay->Show(effect.id, effect.modalTo);
            break;
        case Effect::kHide:
            fDisplay->Hide(effect.id);
            break;
        case Effect::kRaise:
            fDisplay->Raise(effect.id);
            break;
        case Effect::kDestroy:
            fDisplay->Destroy(effect.id);
            break;
        case Effect::kPost:
            // The window is still here: Gone waits for the order lock this holds.
            effect.window->Post(effect.message.release(), NULL);
            break;
        }
    }
}

} // namespace BPrivate
