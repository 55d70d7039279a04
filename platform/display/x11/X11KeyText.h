// What a pressed key types by the X keymap alone. SDL without an input method (XMODIFIERS
// names one that is not running) gets text from X only for Latin-1 characters; the others
// are read here from the keysym the key has at the modifiers held.
#ifndef X11_KEY_TEXT_H
#define X11_KEY_TEXT_H

#include <SDL.h>

#include <string>

namespace BPrivate {

// The UTF-8 character, or nothing: for a key with no character there (a dead key), a
// window not on X11, or when SDL has an input method, whose text comes as text or not at all.
std::string x11_key_text(const SDL_KeyboardEvent& key);

} // namespace BPrivate

#endif
