#include "EventTranslator.h"

#include <InterfaceDefs.h>

#include "../../interface/Utf8.h"

#include <cstring>

namespace BPrivate {

uint32 kit_modifiers(uint16 m) {
    uint32 result = 0;
    if ((m & KMOD_LSHIFT) != 0)
        result |= B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
    if ((m & KMOD_RSHIFT) != 0)
        result |= B_SHIFT_KEY | B_RIGHT_SHIFT_KEY;
    if ((m & KMOD_LCTRL) != 0)
        result |= B_CONTROL_KEY | B_COMMAND_KEY | B_LEFT_CONTROL_KEY;
    if ((m & KMOD_RCTRL) != 0)
        result |= B_CONTROL_KEY | B_COMMAND_KEY | B_RIGHT_CONTROL_KEY;
    if ((m & KMOD_LALT) != 0)
        result |= B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
    if ((m & (KMOD_RALT | KMOD_MODE)) != 0)
        result |= B_OPTION_KEY | B_RIGHT_OPTION_KEY;
    if ((m & KMOD_CAPS) != 0)
        result |= B_CAPS_LOCK;
    if ((m & KMOD_NUM) != 0)
        result |= B_NUM_LOCK;
    return result;
}

// Ctrl or left Alt make a press a shortcut; with AltGr (which some layouts report as Ctrl
// with right Alt) it types text.
static bool command_held(uint16 m) {
    return (m & (KMOD_CTRL | KMOD_LALT)) != 0 && (m & (KMOD_RALT | KMOD_MODE)) == 0;
}

// The kit's code of a special key, or 0.
static char special_code(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE:
        return B_BACKSPACE;
    case SDLK_TAB:
        return B_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return B_ENTER;
    case SDLK_ESCAPE:
        return B_ESCAPE;
    case SDLK_LEFT:
        return B_LEFT_ARROW;
    case SDLK_RIGHT:
        return B_RIGHT_ARROW;
    case SDLK_UP:
        return B_UP_ARROW;
    case SDLK_DOWN:
        return B_DOWN_ARROW;
    case SDLK_SPACE:
        return B_SPACE;
    case SDLK_DELETE:
        return B_DELETE;
    case SDLK_HOME:
        return B_HOME;
    case SDLK_END:
        return B_END;
    case SDLK_PAGEUP:
        return B_PAGE_UP;
    case SDLK_PAGEDOWN:
        return B_PAGE_DOWN;
    default:
        break;
    }
    if ((key >= SDLK_F1 && key <= SDLK_F12) || (key >= SDLK_F13 && key <= SDLK_F24))
        return B_FUNCTION_KEY;
    return 0;
}

// The letter a shortcut goes by: the one the layout puts on the key, or on a layout
// without Latin letters the US letter of the key's place; 0 for keys that have neither.
static char shortcut_character(const SDL_Keysym& key) {
    SDL_Keycode sym = key.sym;
    if ((sym < 0x21 || sym > 0x7e) && key.scancode >= SDL_SCANCODE_A &&
        key.scancode <= SDL_SCANCODE_Z)
        sym = 'a' + (key.scancode - SDL_SCANCODE_A);
    if (sym < 0x21 || sym > 0x7e)
        return 0;
    char c = static_cast<char>(sym);
    bool upper = ((key.mod & KMOD_SHIFT) != 0) != ((key.mod & KMOD_CAPS) != 0);
    return c >= 'a' && c <= 'z' && upper ? static_cast<char>(c - 'a' + 'A') : c;
}

static BMessage key_message(uint32 what, const char* bytes, int32 key, uint16 m, bool repeat) {
    BMessage message(what);
    message.AddInt64("when", system_time());
    message.AddInt32("key", key);
    message.AddInt32("modifiers", static_cast<int32>(kit_modifiers(m)));
    message.AddInt32("raw_char", static_cast<uint8>(bytes[0]));
    for (const char* b = bytes; *b != 0; b++)
        message.AddInt8("byte", static_cast<int8>(*b));
    message.AddString("bytes", bytes);
    if (repeat)
        message.AddInt32("be:key_repeat", 1);
    return message;
}

static uint32 button_mask(uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return B_PRIMARY_MOUSE_BUTTON;
    case SDL_BUTTON_RIGHT:
        return B_SECONDARY_MOUSE_BUTTON;
    case SDL_BUTTON_MIDDLE:
        return B_TERTIARY_MOUSE_BUTTON;
    default:
        return 0;
    }
}

static BMessage mouse_message(uint32 what, int32 x, int32 y, const InputState& state) {
    BMessage message(what);
    message.AddInt64("when", system_time());
    int32 k = state.scale > 0 ? state.scale : 1;
    // Floor division: a point just left of or above the window is outside it.
    // In 64 bits: -x overflows for the most negative coordinate.
    int64 x64 = x, y64 = y;
    int64 wx = x64 >= 0 ? x64 / k : -((-x64 + k - 1) / k);
    int64 wy = y64 >= 0 ? y64 / k : -((-y64 + k - 1) / k);
    message.AddPoint("where", BPoint(static_cast<float>(wx), static_cast<float>(wy)));
    message.AddInt32("buttons", static_cast<int32>(state.buttons));
    message.AddInt32("modifiers", static_cast<int32>(kit_modifiers(state.sdlModifiers)));
    return message;
}

static void translate_key(const SDL_KeyboardEvent& key, InputState& state,
                          std::vector<InputMessage>& out) {
    state.sdlModifiers = key.keysym.mod;
    SDL_Scancode scancode = key.keysym.scancode;
    state.pending = InputState::PendingKey();
    char code = special_code(key.keysym.sym);
    if (key.type == SDL_KEYUP) {
        std::string bytes(code != 0 ? 1 : 0, code);
        auto held = state.held.find(scancode);
        if (held != state.held.end()) {
            bytes = held->second;
            state.held.erase(held);
        }
        if (!bytes.empty())
            out.push_back({key.windowID,
                           key_message(B_KEY_UP, bytes.c_str(), scancode, key.keysym.mod, false)});
        return;
    }
    if (code == 0 && command_held(key.keysym.mod))
        code = shortcut_character(key.keysym);
    // A printable key's message waits for its text; a press that came as a message already
    // (a special key, a shortcut) types no second character with it.
    state.pending = InputState::PendingKey{true, scancode, key.repeat != 0, code != 0};
    if (code == 0)
        return;
    char bytes[2] = {code, 0};
    state.held[scancode] = bytes;
    out.push_back(
        {key.windowID, key_message(B_KEY_DOWN, bytes, scancode, key.keysym.mod, key.repeat != 0)});
}

static void translate_text(const char* text, uint32 windowId, InputState& state,
                           std::vector<InputMessage>& out) {
    InputState::PendingKey key = state.pending;
    state.pending = InputState::PendingKey();
    // Text typed with a command key is a shortcut, which came as the key.
    if (key.sent || command_held(state.sdlModifiers))
        return;
    size_t length = strnlen(text, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    std::string valid = valid_utf8(text, static_cast<int32>(length));
    for (size_t i = 0; i < valid.size();) {
        size_t n = 1;
        unsigned char c = static_cast<unsigned char>(valid[i]);
        if (c >= 0xf0)
            n = 4;
        else if (c >= 0xe0)
            n = 3;
        else if (c >= 0xc0)
            n = 2;
        std::string character = valid.substr(i, n);
        i += n;
        // Space and control characters come as keys.
        if (character.size() == 1 && static_cast<unsigned char>(character[0]) <= ' ')
            continue;
        // The first character is what the pending key typed; the rest have no key.
        if (key.active)
            state.held[key.scancode] = character;
        out.push_back({windowId, key_message(B_KEY_DOWN, character.c_str(), key.scancode,
                                             state.sdlModifiers, key.repeat)});
        key = InputState::PendingKey();
    }
}

std::vector<InputMessage> translate_event(const SDL_Event& event, InputState& state) {
    std::vector<InputMessage> out;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translate_key(event.key, state, out);
        break;
    case SDL_TEXTINPUT:
        translate_text(event.text.text, event.text.windowID, state, out);
        break;
    case SDL_MOUSEBUTTONDOWN: {
        const SDL_MouseButtonEvent& b = event.button;
        state.buttons |= button_mask(b.button);
        BMessage message = mouse_message(B_MOUSE_DOWN, b.x, b.y, state);
        message.AddInt32("clicks", b.clicks);
        out.push_back({b.windowID, message});
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent& b = event.button;
        state.buttons &= ~button_mask(b.button);
        out.push_back({b.windowID, mouse_message(B_MOUSE_UP, b.x, b.y, state)});
        break;
    }
    case SDL_MOUSEMOTION: {
        const SDL_MouseMotionEvent& m = event.motion;
        out.push_back({m.windowID, mouse_message(B_MOUSE_MOVED, m.x, m.y, state)});
        break;
    }
    case SDL_MOUSEWHEEL: {
        BMessage message(B_MOUSE_WHEEL_CHANGED);
        message.AddInt64("when", system_time());
        message.AddFloat("be:wheel_delta_x", static_cast<float>(event.wheel.x));
        message.AddFloat("be:wheel_delta_y", static_cast<float>(-event.wheel.y));
        out.push_back({event.wheel.windowID, message});
        break;
    }
    case SDL_WINDOWEVENT: {
        const SDL_WindowEvent& w = event.window;
        if (w.event == SDL_WINDOWEVENT_CLOSE) {
            out.push_back({w.windowID, BMessage(B_QUIT_REQUESTED)});
        } else if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                   w.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            bool gained = w.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // Keys held while the focus moved are never seen released.
            state.buttons = 0;
            state.sdlModifiers = 0;
            state.pending = InputState::PendingKey();
            state.held.clear();
            BMessage message(B_WINDOW_ACTIVATED);
            message.AddBool("active", gained);
            out.push_back({w.windowID, message});
        }
        break;
    }
    case SDL_QUIT:
        out.push_back({0, BMessage(B_QUIT_REQUESTED)});
        break;
    default:
        break;
    }
    return out;
}

} // namespace BPrivate
