// The seam between the kit and a screen. The kit decides everything about its windows
// (their stack, which one is active, modality, where input goes); a display keeps a native
// window for each, presents the rectangles the window publishes, and turns native input
// into the kit's messages, which it hands back to the kit to route.
#ifndef DISPLAY_H
#define DISPLAY_H

#include <Message.h>
#include <Window.h>

#include "../support/Mutex.h"
#include "IntRect.h"
#include "Surface.h"

#include <string>
#include <vector>

namespace BPrivate {

// What a display is told of a window when it makes the native one. The frame is the
// content area in screen coordinates, in window units.
struct WindowSpec {
    BRect frame;
    std::string title;
    window_look look = B_TITLED_WINDOW_LOOK;
    window_feel feel = B_NORMAL_WINDOW_FEEL;
    uint32 flags = 0;
    // What the native window shows where the kit's picture does not reach (a window manager
    // made it larger than its frame).
    rgb_color background = {216, 216, 216, 255};
};

// The pace the user chose on a display of its own (the page's choice): at most that many
// pulses a second reach a window, 10 to 1000; 0 for as many as it asks. False, and nothing
// changed, for a number outside those.
bool set_pulse_pace(int32 pulsesPerSecond);

// The kit's side of the seam, called on the thread that waits for events. Windows are
// named by the kit's ids; 0 names none. Neither side calls the other with a short mutex
// held.
class DisplayHost {
public:
    virtual ~DisplayHost() = default;

    // Input for a window, or for the application when `window` is 0 and the message is
    // no key press. B_WINDOW_ACTIVATED reports that the native window gained or lost the
    // keyboard; the kit decides what becomes active.
    virtual void Deliver(uint32 window, BMessage& message) EXCLUDES(kShortMutexes) = 0;
    // The user moved the native window: its content is now at (x, y).
    virtual void Moved(uint32 window, int32 x, int32 y) EXCLUDES(kShortMutexes) = 0;
    // Whether the application has work: a message posted, or a quit asked. Clears the mark.
    virtual bool TakeWork() EXCLUDES(kShortMutexes) = 0;
    // Waits on the application's queue alone, for displays without events of their own.
    virtual void WaitOnQueue() EXCLUDES(kShortMutexes) = 0;
};

class Display {
public:
    virtual ~Display() = default;

    // The application's thread, whenever it has nothing queued: returns once the host has
    // work, handling native events meanwhile.
    virtual void WaitForEvents(DisplayHost& host) EXCLUDES(kShortMutexes) = 0;
    // Any thread: the host has work.
    virtual void Wake() EXCLUDES(kShortMutexes) = 0;

    // Any thread; a display applies them in the order they came.
    virtual void Create(uint32 window, const WindowSpec& spec) EXCLUDES(kShortMutexes) = 0;
    // Shows the window in front of the others; `modalTo` is the window it is modal to, or 0.
    virtual void Show(uint32 window, uint32 modalTo) EXCLUDES(kShortMutexes) = 0;
    virtual void Hide(uint32 window) EXCLUDES(kShortMutexes) = 0;
    // Brings the window to the front and gives it the keyboard.
    virtual void Raise(uint32 window) EXCLUDES(kShortMutexes) = 0;
    virtual void SetTitle(uint32 window, const std::string& title) EXCLUDES(kShortMutexes) = 0;
    // Puts the window's content back at (x, y).
    virtual void Move(uint32 window, int32 x, int32 y) EXCLUDES(kShortMutexes) = 0;
    // The display lets go of the window before this returns.
    virtual void Destroy(uint32 window) EXCLUDES(kShortMutexes) = 0;
    // The window's thread, at the end of a message: these rectangles of its surface
    // changed. The display copies what it needs before returning.
    virtual void Publish(uint32 window, const Surface& surface, const std::vector<IntRect>& changed)
        EXCLUDES(kShortMutexes) = 0;
    // How often the screen shows a new picture, in microseconds: a window whose pulses come
    // faster publishes no more often than that. 0: after every message.
    virtual bigtime_t FrameInterval() const = 0;
};

// A paste a view asked for that the program's own copy cannot answer: the display reads
// the desktop's clipboard then, and answers it by its id.
struct PasteRequest {
    uint64 id = 0;
    // When the view asked (system_time()).
    bigtime_t when = 0;
};

// The kit's side of the clipboard, as a display sees it: the display carries what views
// copy to the desktop, and reads the desktop's text only when a view pastes. Any thread.
class DisplayClipboard {
public:
    virtual ~DisplayClipboard() = default;

    // What a view copied since the last call, if anything.
    virtual bool TakeOutgoing(std::string* text) = 0;
    // The oldest paste waiting for the desktop's text, if any.
    virtual bool TakePaste(PasteRequest* request) = 0;
    // The text the desktop's clipboard held for the paste. A paste that cannot be answered
    // (no text, an owner that refused or did not answer in time) is failed: nothing is
    // pasted then, never an older text.
    virtual void AnswerPaste(uint64 id, const std::string& text) = 0;
    virtual void FailPaste(uint64 id) = 0;
    // Another program took the desktop's clipboard: pastes ask the desktop from now on.
    virtual void DesktopTookOver() = 0;
};

// Made by the display implementation the program links; it carries `clipboard` to and from
// the desktop's for as long as it lives.
Display* create_display(DisplayClipboard& clipboard);

// The name the menus show for the command key, "Ctrl" unless a display names another: a
// browser tab keeps Ctrl+letter for itself. Set before the first window is shown.
void set_command_key_name(const char* name);

} // namespace BPrivate

#endif
