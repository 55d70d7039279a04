#include "EventTranslator.h"

#include <InterfaceDefs.h>

#include "../../interface/Utf8.h"
#include "../KeyRules.h"

#include <cstring>

namespace BPrivate {

// SDL's modifier state, each side on its own; SDL's mode key is the AltGr of some layouts.
static HeldModifiers held_modifiers(uint16 m) {
    HeldModifiers held;
    held.leftShift = (m & KMOD_LSHIFT) != 0;
    held.rightShift = (m & KMOD_RSHIFT) != 0;
    held.leftControl = (m & KMOD_LCTRL) != 0;
    held.rightControl = (m & KMOD_RCTRL) != 0;
    held.leftAlt = (m & KMOD_LALT) != 0;
    held.altGr = (m & (KMOD_RALT | KMOD_MODE)) != 0;
    held.capsLock = (m & KMOD_CAPS) != 0;
    held.numLock = (m & KMOD_NUM) != 0;
    return held;
}

uint32 kit_modifiers(uint16 m) {
    return kit_modifier_mask(held_modifiers(m));
}

// Ctrl or left Alt make a press a shortcut; with AltGr (which some layouts report as Ctrl
// with right Alt) it types text.
static bool command_held(uint16 m) {
    return is_shortcut_press(held_modifiers(m));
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
    return shortcut_case(static_cast<char>(sym), held_modifiers(key.mod));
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
            out.push_back({key.windowID, key_message(B_KEY_UP, bytes.c_str(), scancode,
                                                     kit_modifiers(key.keysym.mod), false)});
        return;
    }
    if (code == 0 && command_held(key.keysym.mod))
        code = shortcut_character(key.keysym);
    // Space after a dead key types the accent: it waits for its text as a printable key does.
    if (code == B_SPACE && !command_held(key.keysym.mod))
        code = 0;
    // A printable key's message waits for its text; a press that came as a message already
    // (a special key, a shortcut) types no second character with it.
    state.pending = InputState::PendingKey{true, scancode, key.repeat != 0, code != 0, key};
    if (code == 0)
        return;
    char bytes[2] = {code, 0};
    state.held[scancode] = bytes;
    out.push_back({key.windowID, key_message(B_KEY_DOWN, bytes, scancode,
                                             kit_modifiers(key.keysym.mod), key.repeat != 0)});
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
        // Control characters come as keys.
        if (character.size() == 1 && static_cast<unsigned char>(character[0]) < ' ')
            continue;
        // The first character is what the pending key typed; the rest have no key.
        if (key.active)
            state.held[key.scancode] = character;
        out.push_back({windowId, key_message(B_KEY_DOWN, character.c_str(), key.scancode,
                                             kit_modifiers(state.sdlModifiers), key.repeat)});
        key = InputState::PendingKey();
    }
}

// A press whose text did not come right after it types what the layout puts on the key.
static void untyped_key(InputState& state, std::vector<InputMessage>& out) {
    InputState::PendingKey key = state.pending;
    state.pending = InputState::PendingKey();
    if (!key.active || key.sent)
        return;
    std::string text = key.press.keysym.sym == SDLK_SPACE ? std::string(1, B_SPACE)
                       : state.keyText != NULL            ? state.keyText(key.press)
                                                          : std::string();
    if (text.empty())
        return;
    state.held[key.scancode] = text;
    out.push_back(
        {key.press.windowID, key_message(B_KEY_DOWN, text.c_str(), key.scancode,
                                         kit_modifiers(key.press.keysym.mod), key.repeat)});
}

std::vector<InputMessage> finish_pending_key(InputState& state) {
    std::vector<InputMessage> out;
    untyped_key(state, out);
    return out;
}

std::vector<InputMessage> translate_event(const SDL_Event& event, InputState& state) {
    std::vector<InputMessage> out;
    if (event.type != SDL_TEXTINPUT)
        untyped_key(state, out);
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
