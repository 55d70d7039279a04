/*
 * Turns the state of the modifier keys and the bytes of a press into what the kit's messages
 * carry. The functions keep no state, so the caller passes the held modifiers each time and gives
 * key_message a finished mask.
 */
#include "KeyRules.h"

#include <InterfaceDefs.h>

namespace BPrivate {

uint32 kit_modifier_mask(const HeldModifiers& held) {
    uint32 result = 0;
    if (held.leftShift)
        result |= B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
    if (held.rightShift)
        result |= B_SHIFT_KEY | B_RIGHT_SHIFT_KEY;
    if (held.leftControl)
        result |= B_CONTROL_KEY | B_COMMAND_KEY | B_LEFT_CONTROL_KEY;
    if (held.rightControl)
        result |= B_CONTROL_KEY | B_COMMAND_KEY | B_RIGHT_CONTROL_KEY;
    if (held.leftAlt)
        result |= B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
    if (held.altGr)
        result |= B_OPTION_KEY | B_RIGHT_OPTION_KEY;
    if (held.capsLock)
        result |= B_CAPS_LOCK;
    if (held.numLock)
        result |= B_NUM_LOCK;
    return result;
}

bool is_shortcut_press(const HeldModifiers& held) {
    return (held.leftControl || held.rightControl || held.leftAlt) && !held.altGr;
}

char shortcut_case(char c, const HeldModifiers& held) {
    // Shift and Caps Lock cancel out: with both on, 'A' is first lowered to 'a' and stays so.
    bool upper = (held.leftShift || held.rightShift) != held.capsLock;
    if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    return c >= 'a' && c <= 'z' && upper ? static_cast<char>(c - 'a' + 'A') : c;
}

BMessage key_message(uint32 what, const char* bytes, int32 key, uint32 modifiers, bool repeat) {
    BMessage message(what);
    message.AddInt64("when", system_time());
    message.AddInt32("key", key);
    message.AddInt32("modifiers", static_cast<int32>(modifiers));
    // The cast to unsigned keeps bytes above 127 positive: 0xC3 is stored as 195, not -61.
    message.AddInt32("raw_char", static_cast<uint8>(bytes[0]));
    // One entry per byte up to the terminating zero; an empty string adds none and leaves raw_char
    // 0.
    for (const char* b = bytes; *b != 0; b++)
        message.AddInt8("byte", static_cast<int8>(*b));
    message.AddString("bytes", bytes);
    if (repeat)
        message.AddInt32("be:key_repeat", 1);
    return message;
}

} // namespace BPrivate
