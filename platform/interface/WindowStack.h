// The application's shown windows, front last: which one is active, which are blocked by a
// modal one, and which window a piece of input goes to. The one place these are decided;
// the display is only told what to show and raise.
#ifndef WINDOW_STACK_H
#define WINDOW_STACK_H

#include <Message.h>

#include "../support/Mutex.h"
#include "Display.h"

#include <memory>
#include <vector>

namespace BPrivate {

class WindowCore;

class WindowStack {
public:
    explicit WindowStack(Display* display) : fDisplay(display) {}

    // Any thread, with the window locked. A shown window comes to the front and becomes
    // active; when the active one hides, the one behind it becomes active.
    void Shown(WindowCore* window) EXCLUDES(fOrder, kShortMutexes);
    void Hidden(WindowCore* window) EXCLUDES(fOrder, kShortMutexes);
    // The window is being destroyed: nothing here refers to it after this returns.
    void Gone(WindowCore* window) EXCLUDES(fOrder, kShortMutexes);

    // Whether the window `id` is shown.
    bool Shows(uint32 id) const EXCLUDES(kShortMutexes);
    // Whether input to the window is blocked by a modal window shown in front of it.
    bool Blocks(const WindowCore* window) const EXCLUDES(kShortMutexes);

    // The display's thread: the native window gained or lost the keyboard.
    void NativeFocus(uint32 id, bool focused) EXCLUDES(fOrder, kShortMutexes);
    // The display's thread: input for the shown window `id`; key presses for no known
    // window go to the active one. Close requests a window's flags forbid are dropped, and
    // all input to a window behind a modal one; a click there raises the modal one.
    void Deliver(uint32 id, BMessage& message) EXCLUDES(fOrder, kShortMutexes);

private:
    // What the stack decided under its mutex and carries out once it let go of it: a call
    // to the display, or a message for a window.
    struct Effect {
        enum Kind { kCreate, kMove, kShow, kHide, kRaise, kDestroy, kPost };
        Effect(Kind kind_, uint32 id_) : kind(kind_), id(id_) {}
        Kind kind;
        uint32 id;
        uint32 modalTo = 0;
        BPoint at;
        WindowSpec spec;
        WindowCore* window = NULL;
        std::unique_ptr<BMessage> message;
    };

    WindowCore* _Find(uint32 id) const REQUIRES(fMutex);
    WindowCore* _Modal() const REQUIRES(fMutex);
    void _Activate(WindowCore* window) REQUIRES(fMutex);
    void _Post(WindowCore* window, const BMessage& message) REQUIRES(fMutex);
    void _PostActivation(WindowCore* window, bool active) REQUIRES(fMutex);
    void _Tell(Effect::Kind kind, uint32 id) REQUIRES(fMutex);
    // Carries out what was decided, in the order it was: whoever comes first carries out
    // what others decided meanwhile too, so all of it is done when this returns.
    void _CarryOut() EXCLUDES(fOrder, kShortMutexes);
    void _CarryOutHeld() REQUIRES(fOrder) EXCLUDES(kShortMutexes);

    Display* fDisplay;
    // Held while decisions are carried out. A window that goes waits for it, so no message
    // is posted to a window that has gone.
    Mutex fOrder ACQUIRED_BEFORE(fMutex);
    mutable ShortMutex fMutex;
    std::vector<WindowCore*> fShown GUARDED_BY(fMutex);
    WindowCore* fActive GUARDED_BY(fMutex) = NULL;
    std::vector<Effect> fDecided GUARDED_BY(fMutex);
};

} // namespace BPrivate

#endif
