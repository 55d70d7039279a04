// What a key press means to the kit, whatever display it comes from: the modifier mask a
// message carries, which modifiers make a press a shortcut, the case of a shortcut's letter,
// and the key message itself.
#ifndef KEY_RULES_H
#define KEY_RULES_H

#include <Message.h>

namespace BPrivate {

// The modifiers held during a press, each side on its own. AltGr is the right Alt, or the
// level-three shift some layouts report in its place.
struct HeldModifiers {
    bool leftShift = false;
    bool rightShift = false;
    bool leftControl = false;
    bool rightControl = false;
    bool leftAlt = false;
    bool altGr = false;
    bool capsLock = false;
    bool numLock = false;
};

// Ctrl and left Alt are the command key, AltGr the option key.
uint32 kit_modifier_mask(const HeldModifiers& held);
// Ctrl or left Alt make a press a shortcut; with AltGr held it types text.
bool is_shortcut_press(const HeldModifiers& held);
// A shortcut's letter in the case Shift and Caps Lock give it; other characters as they are.
char shortcut_case(char c, const HeldModifiers& held);
// A B_KEY_DOWN or B_KEY_UP with the bytes the press gave.
BMessage key_message(uint32 what, const char* bytes, int32 key, uint32 modifiers, bool repeat);

} // namespace BPrivate

#endif
