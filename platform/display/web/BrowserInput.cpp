/*
 * Turns one raw page event into at most one kit message for the same window. Key events first
 * update the record of held modifier keys, then work out the modifiers, then choose the character;
 * mouse events go by the modifiers alone. The caller's BrowserInputState carries memory from event
 * to event, so events must come in the order they happened: a release is answered from what its
 * press stored there, and a focus change empties it.
 */
#include "BrowserInput.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>

#include "../../interface/Utf8.h"
#include "../KeyRules.h"

#include <cstdlib>

namespace BPrivate {

namespace {

// CapsLock and NumLock are left out because their flags alone tell their state; these eight need
// tracking since one flag stands for both sides.
bool modifier_key(const std::string& code) {
    static const char* const kCodes[] = {"ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight",
                                         "AltLeft",   "AltRight",   "MetaLeft",    "MetaRight"};
    for (const char* name : kCodes) {
        if (code == name)
            return true;
    }
    return false;
}

// A flag without a key seen for it (held before the page had the keyboard) is the left one.
HeldModifiers held_modifiers(uint32 flags, const BrowserInputState& state) {
    auto down = [&](const char* code) { return state.modifierKeys.count(code) != 0; };
    HeldModifiers held;
    // The flag decides whether a modifier is held and the tracked keys only pick the side, so a
    // key left in the set after a missed release does no harm. With the Shift flag set, ShiftRight
    // alone gives right, both keys give both, and an empty set gives left.
    bool shift = (flags & kBrowserShift) != 0;
    held.rightShift = shift && down("ShiftRight");
    held.leftShift = shift && (down("ShiftLeft") || !held.rightShift);
    bool control = (flags & kBrowserControl) != 0;
    held.rightControl = control && down("ControlRight");
    held.leftControl = control && (down("ControlLeft") || !held.rightControl);
    bool alt = (flags & kBrowserAlt) != 0;
    // Right Alt counts as AltGr only while left Alt is up. With both down and no AltGraph flag,
    // altGr is false and leftAlt true; with the AltGraph flag set, leftAlt is false whatever keys
    // are down.
    bool rightAlt = alt && down("AltRight") && !down("AltLeft");
    held.altGr = (flags & kBrowserAltGraph) != 0 || rightAlt;
    held.leftAlt = alt && !held.altGr;
    held.capsLock = (flags & kBrowserCapsLock) != 0;
    held.numLock = (flags & kBrowserNumLock) != 0;
    return held;
}

// The kit's code of a special key, by KeyboardEvent.key, or 0.
char special_code(const std::string& key) {
    static const struct {
        const char* name;
        char code;
    } kKeys[] = {
        {"Backspace", B_BACKSPACE},
        {"Tab", B_TAB},
        {"Enter", B_ENTER},
        {"Escape", B_ESCAPE},
        {"ArrowLeft", B_LEFT_ARROW},
        {"ArrowRight", B_RIGHT_ARROW},
        {"ArrowUp", B_UP_ARROW},
        {"ArrowDown", B_DOWN_ARROW},
        {" ", B_SPACE},
        {"Delete", B_DELETE},
        {"Home", B_HOME},
        {"End", B_END},
        {"PageUp", B_PAGE_UP},
        {"PageDown", B_PAGE_DOWN},
    };
    for (const auto& entry : kKeys) {
        if (key == entry.name)
            return entry.code;
    }
    // F1 to F24 share one code. A plain "F" is too short to match and stays a letter, and "F25"
    // falls through to 0.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
        int number = atoi(key.c_str() + 1);
        if (number >= 1 && number <= 24)
            return B_FUNCTION_KEY;
    }
    return 0;
}

// The key's place as a number (the USB usage, as SDL's scancodes are), for "key".
int32 key_number(const std::string& code) {
    // KeyA gives 4 and KeyZ 29. In the two digit rows below, 0 comes after 9, so Digit1 is 30 and
    // Digit0 is 39, Numpad1 is 89 and Numpad0 is 98.
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return 4 + (code[3] - 'A');
    if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9')
        return code[5] == '0' ? 39 : 30 + (code[5] - '1');
    if (code.size() == 7 && code.compare(0, 6, "Numpad") == 0 && code[6] >= '0' && code[6] <= '9')
        return code[6] == '0' ? 98 : 89 + (code[6] - '1');
    // The function keys are told apart only by their places: their code is one for all.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] >= '1' &&
        code[1] <= '9') {
        int number = atoi(code.c_str() + 1);
        // The numbers come in two runs with a gap between them: F1 is 58 and F12 is 69, but F13 is
        // 104 and F24 is 115.
        if (number >= 1 && number <= 12)
            return 57 + number;
        if (number >= 13 && number <= 24)
            return 91 + number;
    }
    static const struct {
        const char* code;
        int32 number;
    } kPlaces[] = {
        {"Enter", 40},          {"Escape", 41},
        {"Backspace", 42},      {"Tab", 43},
        {"Space", 44},          {"Minus", 45},
        {"Equal", 46},          {"BracketLeft", 47},
        {"BracketRight", 48},   {"Backslash", 49},
        {"Semicolon", 51},      {"Quote", 52},
        {"Backquote", 53},      {"Comma", 54},
        {"Period", 55},         {"Slash", 56},
        {"CapsLock", 57},       {"Insert", 73},
        {"Home", 74},           {"PageUp", 75},
        {"Delete", 76},         {"End", 77},
        {"PageDown", 78},       {"ArrowRight", 79},
        {"ArrowLeft", 80},      {"ArrowDown", 81},
        {"ArrowUp", 82},        {"NumLock", 83},
        {"NumpadDivide", 84},   {"NumpadMultiply", 85},
        {"NumpadSubtract", 86}, {"NumpadAdd", 87},
        {"NumpadEnter", 88},    {"NumpadDecimal", 99},
        {"IntlBackslash", 100},
    };
    for (const auto& entry : kPlaces) {
        if (code == entry.code)
            return entry.number;
    }
    return 0;
}

// The letter a shortcut goes by: the character the key gives when it is plain ASCII, else
// the US letter of the key's place; 0 for keys that have neither.
char shortcut_character(const BrowserEvent& event, const HeldModifiers& held) {
    // The layout's own character wins, so a shortcut follows the letter the user sees. A Cyrillic
    // letter is two bytes in UTF-8 and fails the first test, so the key at KeyC then counts as
    // 'c'. Space is outside the range, since special_code has already dealt with it.
    char c = 0;
    if (event.key.size() == 1 && event.key[0] >= 0x21 && event.key[0] <= 0x7e)
        c = event.key[0];
    else if (event.code.size() == 4 && event.code.compare(0, 3, "Key") == 0 &&
             event.code[3] >= 'A' && event.code[3] <= 'Z')
        c = static_cast<char>('a' + (event.code[3] - 'A'));
    return c != 0 ? shortcut_case(c, held) : 0;
}

// The one character a key types, as well-formed UTF-8, or nothing: named keys ("Shift",
// "Dead", "Unidentified") and control characters type none.
std::string typed_character(const std::string& key) {
    std::string valid = valid_utf8(key.data(), static_cast<int32>(key.size()));
    if (valid.empty())
        return std::string();
    unsigned char c = static_cast<unsigned char>(valid[0]);
    // The first byte tells how long one character is, and anything longer is a name. "é" starts
    // with 0xC3, so n is 2 and its two bytes match; "Shift" starts with an ASCII byte, so n is 1
    // against five bytes and it types nothing.
    size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
    if (valid.size() != n || (n == 1 && (c < 0x20 || c == 0x7f)))
        return std::string();
    return valid;
}

BMessage mouse_message(uint32 what, const BrowserEvent& event, const HeldModifiers& held) {
    BMessage message(what);
    message.AddInt64("when", system_time());
    message.AddPoint("where", BPoint(static_cast<float>(event.x), static_cast<float>(event.y)));
    // Only the three buttons the kit shares with the page are kept, so a state of 9 becomes 1.
    message.AddInt32("buttons", static_cast<int32>(event.buttons & 7));
    message.AddInt32("modifiers", static_cast<int32>(kit_modifier_mask(held)));
    return message;
}

void translate_key(const BrowserEvent& event, BrowserInputState& state,
                   std::vector<BrowserMessage>& out) {
    bool down = event.kind == BrowserEvent::kKeyDown;
    // The set must change before held_modifiers reads it: the press of right Shift arrives with
    // the Shift flag already set, and without its key in the set it would be taken for the left
    // one.
    if (modifier_key(event.code)) {
        if (down)
            state.modifierKeys.insert(event.code);
        else
            state.modifierKeys.erase(event.code);
    }
    HeldModifiers held = held_modifiers(event.modifiers, state);
    uint32 modifiers = kit_modifier_mask(held);
    int32 key = key_number(event.code);
    char code = special_code(event.key);
    if (!down) {
        // A release repeats the bytes of its press even if the modifiers have changed since: an
        // "A" typed with Shift is released as "A" although the key now reads "a". With no press on
        // record, a special key still reports its code, while any other key has no bytes and sends
        // nothing.
        std::string bytes(code != 0 ? 1 : 0, code);
        auto pressed = state.held.find(event.code);
        if (pressed != state.held.end()) {
            bytes = pressed->second;
            state.held.erase(pressed);
        }
        if (!bytes.empty())
            out.push_back(
                {event.window, key_message(B_KEY_UP, bytes.c_str(), key, modifiers, false)});
        return;
    }
    std::string bytes;
    // Special keys keep their code under a shortcut. Other keys go by their shortcut letter, and
    // if they have none the press is dropped: it must not fall back to typing its character.
    if (code == 0 && is_shortcut_press(held))
        code = shortcut_character(event, held);
    if (code != 0)
        bytes.assign(1, code);
    else if (!is_shortcut_press(held))
        bytes = typed_character(event.key);
    if (bytes.empty())
        return;
    // Stored by place rather than by character, since the character may differ at the release. A
    // repeat overwrites the entry, so the release matches the latest press.
    state.held[event.code] = bytes;
    out.push_back(
        {event.window, key_message(B_KEY_DOWN, bytes.c_str(), key, modifiers, event.repeat)});
}

} // namespace

std::vector<BrowserMessage> translate_browser_event(const BrowserEvent& event,
                                                    BrowserInputState& state) {
    std::vector<BrowserMessage> out;
    HeldModifiers held = held_modifiers(event.modifiers, state);
    switch (event.kind) {
    case BrowserEvent::kKeyDown:
    case BrowserEvent::kKeyUp:
        translate_key(event, state, out);
        break;
    case BrowserEvent::kMouseDown: {
        BMessage message = mouse_message(B_MOUSE_DOWN, event, held);
        // A press counts as one click at least, even when the page gives no count.
        message.AddInt32("clicks", event.clicks > 0 ? event.clicks : 1);
        out.push_back({event.window, message});
        break;
    }
    case BrowserEvent::kMouseUp:
        out.push_back({event.window, mouse_message(B_MOUSE_UP, event, held)});
        break;
    case BrowserEvent::kMouseMoved:
        out.push_back({event.window, mouse_message(B_MOUSE_MOVED, event, held)});
        break;
    case BrowserEvent::kWheel: {
        BMessage message(B_MOUSE_WHEEL_CHANGED);
        message.AddInt64("when", system_time());
        message.AddFloat("be:wheel_delta_x", event.deltaX);
        message.AddFloat("be:wheel_delta_y", event.deltaY);
        out.push_back({event.window, message});
        break;
    }
    case BrowserEvent::kClose:
        out.push_back({event.window, BMessage(B_QUIT_REQUESTED)});
        break;
    case BrowserEvent::kFocus:
    case BrowserEvent::kBlur: {
        // Keys held while the focus moved are never seen released.
        state.modifierKeys.clear();
        // A release that arrives later finds no press: a special key still sends its code, other
        // keys send nothing.
        state.held.clear();
        BMessage message(B_WINDOW_ACTIVATED);
        message.AddBool("active", event.kind == BrowserEvent::kFocus);
        out.push_back({event.window, message});
        break;
    }
    // A moved window is no input for the kit's queue, so the list stays empty.
    case BrowserEvent::kMoved:
        break;
    }
    return out;
}

} // namespace BPrivate
