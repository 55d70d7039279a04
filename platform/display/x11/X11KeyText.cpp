#include "X11KeyText.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>

namespace BPrivate {

// Whether SDL 2.26 opened an input method, judged as it and Xlib choose one: X's own
// (dead keys, compose) unless XMODIFIERS names a server, ibus and fcitx through their own
// connections; a named server is there when it owns its selection.
static bool sdl_has_input_method(::Display* display) {
    const char* modifiers = SDL_getenv("XMODIFIERS");
    const char* im = modifiers != NULL ? strstr(modifiers, "@im=") : NULL;
    if (im == NULL)
        return true;
    std::string name(im + 4, strcspn(im + 4, "@"));
    if (name.empty() || name == "none" || name == "local" || name.rfind("ibus", 0) == 0 ||
        name.rfind("fcitx", 0) == 0)
        return true;
    Atom server = XInternAtom(display, ("@server=" + name).c_str(), True);
    return server != None && XGetSelectionOwner(display, server) != None;
}

// X's modifier state for SDL's: the levels a key's type chooses by.
static unsigned int core_state(::Display* display, Uint16 mod) {
    unsigned int state = 0;
    if ((mod & KMOD_SHIFT) != 0)
        state |= ShiftMask;
    if ((mod & KMOD_CAPS) != 0)
        state |= LockMask;
    if ((mod & KMOD_NUM) != 0)
        state |= XkbKeysymToModifiers(display, XK_Num_Lock);
    if ((mod & (KMOD_RALT | KMOD_MODE)) != 0)
        state |= XkbKeysymToModifiers(display, XK_ISO_Level3_Shift);
    return state;
}

std::string x11_key_text(const SDL_KeyboardEvent& key) {
    // SDL's keycode is the character of the key's first level in the current group.
    Uint32 sym = static_cast<Uint32>(key.keysym.sym);
    if ((sym & SDLK_SCANCODE_MASK) != 0 || sym <= ' ')
        return "";
    SDL_Window* window = SDL_GetWindowFromID(key.windowID);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == NULL || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return "";
    ::Display* display = info.info.x11.display;
    // Asked once: SDL looks for its input method only when it starts.
    static const bool sInputMethod = sdl_has_input_method(display);
    if (sInputMethod)
        return "";
    int first = 0, last = 0;
    XDisplayKeycodes(display, &first, &last);
    unsigned int state = core_state(display, key.keysym.mod);
    for (int group = 0; group < XkbNumKbdGroups; group++) {
        for (int code = first; code <= last; code++) {
            KeySym base = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), group, 0);
            if (base == NoSymbol || xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(base)) != sym)
                continue;
            KeySym typed = NoSymbol;
            unsigned int consumed = 0;
            if (!XkbLookupKeySym(display, static_cast<KeyCode>(code),
                                 XkbBuildCoreState(state, group), &consumed, &typed))
                return "";
            Uint32 c = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(typed));
            char utf8[8];
            if (c <= ' ' || c == 0x7f || (c >= 0x80 && c < 0xa0) ||
                xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(typed), utf8, sizeof utf8) <= 1)
                return "";
            return utf8;
        }
    }
    return "";
}

} // namespace BPrivate
