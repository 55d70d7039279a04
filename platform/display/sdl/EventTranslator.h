// The one place where SDL's input becomes the kit's messages. Supported:
//  - key presses: characters from text input (one message per character, invalid UTF-8 as
//    U+FFFD), or from the key itself while text input is off or a command key is held;
//    the special keys as the kit's codes (8 9 10 27 28-31 32 127, 1 home, 4 end,
//    11/12 page up/down, 0x10 function keys); repeats marked "be:key_repeat";
//  - modifiers: Ctrl and left Alt are the command key, right Alt (AltGr) is the option key;
//  - mouse buttons, moves and the wheel, with "where" (in window units, the screen's
//    scale taken out), "buttons" and "clicks";
//  - close requests, focus gained and lost, and the program's quit request.
// Never two messages for one press: a space typed with text input on comes as the key, and
// so does a letter typed with a command key held.
#ifndef EVENT_TRANSLATOR_H
#define EVENT_TRANSLATOR_H

#include <Message.h>

#include <SDL.h>

#include <vector>

namespace BPrivate {

struct InputState {
    bool textInput = false;
    uint16 sdlModifiers = 0;
    uint32 buttons = 0;
    // Screen pixels per unit of the windows: mouse positions are divided by it.
    int32 scale = 1;
};

struct InputMessage {
    // The SDL window the message is for; 0 for the application.
    uint32 windowId;
    BMessage message;
};

std::vector<InputMessage> translate_event(const SDL_Event& event, InputState& state);

// The kit's modifier mask for SDL's.
uint32 kit_modifiers(uint16 sdlModifiers);

} // namespace BPrivate

#endif
