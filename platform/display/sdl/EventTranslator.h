// The one place where SDL's input becomes the kit's messages. Supported:
//  - key presses: one message per press, with the character the key types on the user's
//    layout, which SDL sends as the text right after the key (text input stays on for every
//    window), or, when no text follows (SDL has no input method), the character of the key's
//    keysym on the layout, at the next event or when the display has taken all SDL had; text that
//    comes with no key of its own (from an input method), or past the first character, one message
//    per character, key 0; invalid UTF-8 as U+FFFD; the special keys as the kit's codes (8 9 10 27
//    28-31 32 127, 1 home, 4 end, 11/12 page up/down, 0x10 function keys); repeats marked
//    "be:key_repeat"; a release with the bytes of its press; Space waits for its text as a
//    printable key does, since after a dead key it types the accent ("^"), and is a space
//    when its text is one or none comes;
//  - shortcuts: with Ctrl or left Alt held a press is a shortcut, which comes at once with the
//    letter the layout puts on the key (the US letter of its place on a non-Latin layout);
//    the text SDL sends for it is dropped;
//  - modifiers: Ctrl and left Alt are the command key, right Alt (AltGr) is the option key;
//  - mouse buttons, moves and the wheel, with "where" (in window units, the screen's
//    scale taken out), "buttons" and "clicks";
//  - close requests, focus gained and lost, and the program's quit request.
// A press whose key types nothing (a dead key, a key with no character) gives no message.
#ifndef EVENT_TRANSLATOR_H
#define EVENT_TRANSLATOR_H

#include <Message.h>

#include "../x11/X11KeyText.h"

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

namespace BPrivate {

struct InputState {
    uint16 sdlModifiers = 0;
    uint32 buttons = 0;
    // Screen pixels per unit of the windows: mouse positions are divided by it.
    int32 scale = 1;
    // The last key pressed, until the next event: what it types is the text SDL sends
    // right after it.
    struct PendingKey {
        bool active = false;
        SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
        bool repeat = false;
        // Its message went already (a special key, a shortcut): its text is none.
        bool sent = false;
        SDL_KeyboardEvent press = {};
    } pending;
    // What a press types when no text follows it: the layout's character (x11_key_text),
    // or nothing.
    std::string (*keyText)(const SDL_KeyboardEvent& press) = x11_key_text;
    // What each held key gave when pressed, for its release.
    std::map<SDL_Scancode, std::string> held;
};

struct InputMessage {
    // The SDL window the message is for; 0 for the application.
    uint32 windowId;
    BMessage message;
};

std::vector<InputMessage> translate_event(const SDL_Event& event, InputState& state);

// Once the display has taken every event SDL had: a press still waiting for its text gets
// none, since SDL queues a key's text with the key. Gives its message, if it types anything.
std::vector<InputMessage> finish_pending_key(InputState& state);

// The kit's modifier mask for SDL's.
uint32 kit_modifiers(uint16 sdlModifiers);

} // namespace BPrivate

#endif
