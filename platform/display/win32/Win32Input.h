// The one place where Win32's window messages become the kit's messages. Supported:
//  - key presses: WM_KEYDOWN (WM_SYSKEYDOWN with Alt) and the WM_CHAR that TranslateMessage
//    makes of it: one message per press with the character the key types on the user's
//    layout (a UTF-16 surrogate pair joined, a dead key composed by Windows with the next
//    key), the special keys by their virtual keys as the kit's codes (8 9 10 27 28-31 32
//    127, 1 home, 4 end, 11/12 page up/down, 0x10 function keys); repeats marked
//    "be:key_repeat"; a release with the bytes of its press; Space waits for its character,
//    which after a dead key is the accent; a dead key and keys that type nothing give none;
//    characters with no key of their own (an input method's) key 0;
//  - shortcuts: with Ctrl or left Alt held a press is a shortcut at once, with the letter of
//    its virtual key, which follows the layout (and is the US letter of the key's place on a
//    non-Latin layout); the control character WM_CHAR brings for it is dropped;
//  - modifiers: Ctrl and left Alt are the command key, right Alt (AltGr, which Windows
//    types as left Ctrl with right Alt) the option key;
//  - mouse buttons, moves and the wheel, with "where" in window units (the screen's scale
//    taken out), "buttons" and "clicks" (counted within the double-click time and distance);
//  - the close box (WM_CLOSE), activation (WM_ACTIVATE), and the end of the session
//    (WM_ENDSESSION), which is the program's quit request.
#ifndef WIN32_INPUT_H
#define WIN32_INPUT_H

#include <Message.h>

#include "../KeyRules.h"

#include <map>
#include <string>
#include <vector>

namespace BPrivate {

// One window message, with what the display read beside it when it came.
struct Win32Event {
    // The kit's id of the window it came to.
    uint32 window = 0;
    uint32 message = 0;
    uint64 wParam = 0;
    int64 lParam = 0;
    // The modifier keys held then (GetKeyState, which follows the message queue).
    HeldModifiers held;
    // The character the layout puts on the key without modifiers (MapVirtualKey), or 0.
    uint32 layoutCharacter = 0;
    // GetMessageTime, in milliseconds.
    uint32 time = 0;
    // Screen pixels per unit of the window.
    int32 scale = 1;
};

struct Win32InputState {
    uint32 buttons = 0;
    // The last key pressed: what it types is the WM_CHAR that comes right after it.
    struct PendingKey {
        bool active = false;
        int32 key = 0;
        bool repeat = false;
        // Its message went already (a special key, a shortcut): its characters are none.
        bool sent = false;
    } pending;
    // The first half of a surrogate pair, until the second comes.
    char16_t highSurrogate = 0;
    // What each held key gave when pressed, for its release.
    std::map<int32, std::string> held;
    // The last click, to count double clicks.
    uint32 clickButton = 0;
    uint32 clickTime = 0;
    int32 clickX = 0;
    int32 clickY = 0;
    int32 clicks = 0;
    // GetDoubleClickTime and GetSystemMetrics(SM_CXDOUBLECLK), as the display reads them.
    uint32 doubleClickTime = 500;
    int32 doubleClickDistance = 4;
};

struct Win32Message {
    // The kit's id of the window; 0 for the application.
    uint32 window;
    BMessage message;
};

std::vector<Win32Message> translate_win32_event(const Win32Event& event, Win32InputState& state);

} // namespace BPrivate

#endif
