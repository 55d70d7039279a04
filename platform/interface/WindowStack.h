// The application's shown windows, front last: which one is active, which are blocked by a
// modal one, and which window a piece of input goes to. The one place these are decided;
// the display is only told what to show and raise.
#ifndef WINDOW_STACK_H
#define WINDOW_STACK_H

#include <Message.h>

#include <mutex>
#include <vector>

namespace BPrivate {

class Display;
class WindowCore;

class WindowStack {
public:
    explicit WindowStack(Display* display) : fDisplay(display) {}

    // Any thread, with the window locked. A shown window comes to the front and becomes
    // active; when the active one hides, the one behind it becomes active.
    void Shown(WindowCore* window);
    void Hidden(WindowCore* window);
    // The window is being destroyed: nothing here refers to it after this returns.
    void Gone(WindowCore* window);

    // Whether the window `id` is shown.
    bool Shows(uint32 id) const;
    // Whether input to the window is blocked by a modal window shown in front of it.
    bool Blocks(const WindowCore* window) const;

    // The display's thread: the native window gained or lost the keyboard.
    void NativeFocus(uint32 id, bool focused);
    // The display's thread: input for the shown window `id`; key presses for no known
    // window go to the active one. Close requests a window's flags forbid are dropped, and
    // all input to a window behind a modal one; a click there raises the modal one.
    void Deliver(uint32 id, BMessage& message);

private:
    WindowCore* _Find(uint32 id) const;
    WindowCore* _Modal() const;
    void _Activate(WindowCore* window);

    Display* fDisplay;
    mutable std::mutex fMutex;
    std::vector<WindowCore*> fShown;
    WindowCore* fActive = NULL;
};

} // namespace BPrivate

#endif
