#include "Win32Input.h"

#include <InterfaceDefs.h>

#include "Utf16.h"

#include <windows.h>

#include <cstdlib>

namespace BPrivate {

namespace {

// Windows types AltGr as left Ctrl with right Alt: that Ctrl is no Ctrl of the user's.
HeldModifiers held_modifiers(const Win32Event& event) {
    HeldModifiers held = event.held;
    if (held.altGr)
        held.leftControl = false;
    return held;
}

// The kit's code of a special key, or 0.
char special_code(uint64 vk) {
    switch (vk) {
    case VK_BACK:
        return B_BACKSPACE;
    case VK_TAB:
        return B_TAB;
    case VK_RETURN:
        return B_ENTER;
    case VK_ESCAPE:
        return B_ESCAPE;
    case VK_LEFT:
        return B_LEFT_ARROW;
    case VK_RIGHT:
        return B_RIGHT_ARROW;
    case VK_UP:
        return B_UP_ARROW;
    case VK_DOWN:
        return B_DOWN_ARROW;
    case VK_SPACE:
        return B_SPACE;
    case VK_DELETE:
        return B_DELETE;
    case VK_HOME:
        return B_HOME;
    case VK_END:
        return B_END;
    case VK_PRIOR:
        return B_PAGE_UP;
    case VK_NEXT:
        return B_PAGE_DOWN;
    default:
        break;
    }
    return vk >= VK_F1 && vk <= VK_F24 ? B_FUNCTION_KEY : 0;
}

// The letter a shortcut goes by: letter and digit keys have their virtual key's, which the
// layout decides; other keys the character the layout puts on them; 0 for keys with none.
char shortcut_character(const Win32Event& event) {
    uint64 vk = event.wParam;
    uint32 c = 0;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        c = static_cast<uint32>(vk);
    else if (event.layoutCharacter >= 0x21 && event.layoutCharacter <= 0x7e)
        c = event.layoutCharacter;
    return c != 0 ? shortcut_case(static_cast<char>(c), held_modifiers(event)) : 0;
}

// The key's scan code, with the extended keys' prefix, as the kit's key number.
int32 key_number(const Win32Event& event) {
    int32 scan = static_cast<int32>((event.lParam >> 16) & 0xff);
    return (event.lParam & (1 << 24)) != 0 ? scan | 0xe000 : scan;
}

uint32 button_mask(uint32 message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return B_PRIMARY_MOUSE_BUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return B_SECONDARY_MOUSE_BUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return B_TERTIARY_MOUSE_BUTTON;
    default:
        return 0;
    }
}

// Floor division: a point just left of or above the window is outside it.
int32 window_units(int32 pixels, int32 scale) {
    int32 k = scale > 0 ? scale : 1;
    return pixels >= 0 ? pixels / k : -((-pixels + k - 1) / k);
}

BMessage mouse_message(uint32 what, const Win32Event& event, const Win32InputState& state) {
    // Client coordinates, signed 16 bits each: they go negative while the mouse is captured.
    int32 x = static_cast<int16>(event.lParam & 0xffff);
    int32 y = static_cast<int16>((event.lParam >> 16) & 0xffff);
    BMessage message(what);
    message.AddInt64("when", system_time());
    message.AddPoint("where", BPoint(static_cast<float>(window_units(x, event.scale)),
                                     static_cast<float>(window_units(y, event.scale))));
    message.AddInt32("buttons", static_cast<int32>(state.buttons));
    message.AddInt32("modifiers", static_cast<int32>(kit_modifier_mask(held_modifiers(event))));
    return message;
}

void translate_key_down(const Win32Event& event, Win32InputState& state,
                        std::vector<Win32Message>& out) {
    int32 key = key_number(event);
    bool repeat = (event.lParam & (1LL << 30)) != 0;
    HeldModifiers held = held_modifiers(event);
    char code = special_code(event.wParam);
    if (code == 0 && is_shortcut_press(held))
        code = shortcut_character(event);
    // Space after a dead key types the accent: it waits for its character as a printable key
    // does (Windows always sends Space one).
    if (code == B_SPACE && !is_shortcut_press(held))
        code = 0;
    // A printable key's message waits for its character; a press that came as a message
    // already (a special key, a shortcut) types no second character with it.
    state.pending = Win32InputState::PendingKey{true, key, repeat, code != 0};
    state.highSurrogate = 0;
    if (code == 0)
        return;
    char bytes[2] = {code, 0};
    state.held[key] = bytes;
    out.push_back(
        {event.window, key_message(B_KEY_DOWN, bytes, key, kit_modifier_mask(held), repeat)});
}

void translate_key_up(const Win32Event& event, Win32InputState& state,
                      std::vector<Win32Message>& out) {
    int32 key = key_number(event);
    char code = special_code(event.wParam);
    std::string bytes(code != 0 ? 1 : 0, code);
    auto held = state.held.find(key);
    if (held != state.held.end()) {
        bytes = held->second;
        state.held.erase(held);
    }
    state.pending = Win32InputState::PendingKey();
    if (!bytes.empty())
        out.push_back({event.window, key_message(B_KEY_UP, bytes.c_str(), key,
                                                 kit_modifier_mask(held_modifiers(event)), false)});
}

void translate_character(const Win32Event& event, Win32InputState& state,
                         std::vector<Win32Message>& out) {
    char16_t unit = static_cast<char16_t>(event.wParam);
    if (unit >= 0xd800 && unit <= 0xdbff) {
        state.highSurrogate = unit;
        return;
    }
    std::u16string units;
    if (unit >= 0xdc00 && unit <= 0xdfff && state.highSurrogate != 0)
        units += state.highSurrogate;
    units += unit;
    state.highSurrogate = 0;
    Win32InputState::PendingKey key = state.pending;
    state.pending = Win32InputState::PendingKey();
    HeldModifiers held = held_modifiers(event);
    // Text typed with a command key is a shortcut, which came as the key; the control
    // characters came as keys.
    if (key.sent || is_shortcut_press(held) || (units.size() == 1 && unit < ' ') || unit == 0x7f)
        return;
    std::string character = utf8_of_utf16(units);
    // The first character is what the pending key typed; any more have no key.
    int32 number = key.active ? key.key : 0;
    if (key.active)
        state.held[number] = character;
    out.push_back({event.window, key_message(B_KEY_DOWN, character.c_str(), number,
                                             kit_modifier_mask(held), key.repeat)});
}

void translate_button(const Win32Event& event, bool down, Win32InputState& state,
                      std::vector<Win32Message>& out) {
    uint32 button = button_mask(event.message);
    if (!down) {
        state.buttons &= ~button;
        out.push_back({event.window, mouse_message(B_MOUSE_UP, event, state)});
        return;
    }
    state.buttons |= button;
    int32 x = static_cast<int16>(event.lParam & 0xffff);
    int32 y = static_cast<int16>((event.lParam >> 16) & 0xffff);
    bool again = state.clicks > 0 && button == state.clickButton &&
                 event.time - state.clickTime <= state.doubleClickTime &&
                 abs(x - state.clickX) <= state.doubleClickDistance &&
                 abs(y - state.clickY) <= state.doubleClickDistance;
    state.clicks = again ? state.clicks + 1 : 1;
    state.clickButton = button;
    state.clickTime = event.time;
    state.clickX = x;
    state.clickY = y;
    BMessage message = mouse_message(B_MOUSE_DOWN, event, state);
    message.AddInt32("clicks", state.clicks);
    out.push_back({event.window, message});
}

void translate_wheel(const Win32Event& event, std::vector<Win32Message>& out) {
    float notches = static_cast<float>(static_cast<int16>((event.wParam >> 16) & 0xffff)) /
                    static_cast<float>(WHEEL_DELTA);
    bool horizontal = event.message == WM_MOUSEHWHEEL;
    BMessage message(B_MOUSE_WHEEL_CHANGED);
    message.AddInt64("when", system_time());
    // Windows counts up as away from the user; the kit counts down.
    message.AddFloat("be:wheel_delta_x", horizontal ? notches : 0.0f);
    message.AddFloat("be:wheel_delta_y", horizontal ? 0.0f : -notches);
    out.push_back({event.window, message});
}

} // namespace

std::vector<Win32Message> translate_win32_event(const Win32Event& event, Win32InputState& state) {
    std::vector<Win32Message> out;
    switch (event.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        translate_key_down(event, state, out);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        translate_key_up(event, state, out);
        break;
    case WM_CHAR:
    case WM_SYSCHAR:
        translate_character(event, state, out);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        translate_button(event, true, state, out);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        translate_button(event, false, state, out);
        break;
    case WM_MOUSEMOVE:
        out.push_back({event.window, mouse_message(B_MOUSE_MOVED, event, state)});
        break;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        translate_wheel(event, out);
        break;
    case WM_CLOSE:
        out.push_back({event.window, BMessage(B_QUIT_REQUESTED)});
        break;
    case WM_ACTIVATE: {
        // Keys and buttons held while the keyboard moved are never seen released.
        Win32InputState fresh;
        fresh.doubleClickTime = state.doubleClickTime;
        fresh.doubleClickDistance = state.doubleClickDistance;
        state = fresh;
        BMessage message(B_WINDOW_ACTIVATED);
        message.AddBool("active", (event.wParam & 0xffff) != WA_INACTIVE);
        out.push_back({event.window, message});
        break;
    }
    case WM_ENDSESSION:
        if (event.wParam != 0)
            out.push_back({0, BMessage(B_QUIT_REQUESTED)});
        break;
    default:
        break;
    }
    return out;
}

} // namespace BPrivate
