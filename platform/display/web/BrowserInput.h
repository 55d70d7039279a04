// The one place where the page's input becomes the kit's messages. Supported:
//  - key presses: one message per press with the character KeyboardEvent.key gives (what
//    the key types on the user's layout), invalid UTF-8 as U+FFFD; the special keys by
//    their names as the kit's codes (8 9 10 27 28-31 32 127, 1 home, 4 end, 11/12 page
//    up/down, 0x10 function keys); repeats marked "be:key_repeat"; a release with the bytes
//    of its press; keys that type nothing (dead keys, modifiers, an input method's) give none;
//  - shortcuts: with Ctrl or left Alt held a press is a shortcut, with the letter the
//    layout puts on the key (the US letter of its place on a non-Latin layout);
//  - modifiers: Ctrl and left Alt are the command key, right Alt and AltGraph the option key;
//  - mouse buttons, moves and the wheel, with "where" in window units, "buttons", "clicks";
//  - the close box, and the page's keyboard focus coming to or leaving a window.
#ifndef BROWSER_INPUT_H
#define BROWSER_INPUT_H

#include <Message.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace BPrivate {

// The modifier flags of a browser event, as the page packs them.
enum BrowserModifier : uint32 {
    kBrowserShift = 1,
    kBrowserControl = 2,
    kBrowserAlt = 4,
    kBrowserMeta = 8,
    kBrowserAltGraph = 16,
    kBrowserCapsLock = 32,
    kBrowserNumLock = 64,
};

// One raw event as the page queues it.
struct BrowserEvent {
    // kMoved: the user dragged the window's title bar and its content is now at (x, y).
    enum Kind {
        kKeyDown,
        kKeyUp,
        kMouseDown,
        kMouseUp,
        kMouseMoved,
        kWheel,
        kClose,
        kFocus,
        kBlur,
        kMoved,
    };
    Kind kind = kKeyDown;
    uint32 window = 0;
    // KeyboardEvent.key and .code.
    std::string key;
    std::string code;
    uint32 modifiers = 0;
    bool repeat = false;
    // In window units, from the content's top left; may lie outside while a button is held.
    int32 x = 0;
    int32 y = 0;
    // MouseEvent.buttons after the event: 1 primary, 2 secondary, 4 middle, as the kit's.
    uint32 buttons = 0;
    int32 clicks = 0;
    // Wheel notches, positive to the right and down.
    float deltaX = 0;
    float deltaY = 0;
};

struct BrowserInputState {
    // The modifier keys held, by code, to tell left from right.
    std::set<std::string> modifierKeys;
    // What each held key gave when pressed, for its release.
    std::map<std::string, std::string> held;
};

struct BrowserMessage {
    uint32 window;
    BMessage message;
};

std::vector<BrowserMessage> translate_browser_event(const BrowserEvent& event,
                                                    BrowserInputState& state);

} // namespace BPrivate

#endif
