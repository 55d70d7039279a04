#include "X11WindowHints.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "WindowIcons.h"

namespace BPrivate {

namespace {

// The Motif hints, which most window managers read for the functions and the decorations
// they offer; the layout is five longs.
enum : unsigned long {
    kHintFunctions = 1 << 0,
    kHintDecorations = 1 << 1,

    kFunctionResize = 1 << 1,
    kFunctionMove = 1 << 2,
    kFunctionMinimize = 1 << 3,
    kFunctionMaximize = 1 << 4,
    kFunctionClose = 1 << 5,

    kDecorBorder = 1 << 1,
    kDecorResizeHandle = 1 << 2,
    kDecorTitle = 1 << 3,
    kDecorMenu = 1 << 4,
    kDecorMinimize = 1 << 5,
    kDecorMaximize = 1 << 6
};

struct MotifHints {
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long inputMode;
    unsigned long status;
};

bool is_modal(window_feel feel) {
    return feel == B_MODAL_APP_WINDOW_FEEL || feel == B_MODAL_SUBSET_WINDOW_FEEL ||
           feel == B_MODAL_ALL_WINDOW_FEEL;
}

MotifHints motif_hints(window_look look, window_feel feel, uint32 flags) {
    bool resizable = (flags & B_NOT_RESIZABLE) == 0;
    unsigned long functions = 0;
    if (resizable)
        functions |= kFunctionResize;
    if ((flags & B_NOT_MOVABLE) == 0)
        functions |= kFunctionMove;
    // A modal window is minimised together with the window it blocks, so it offers none.
    if ((flags & B_NOT_MINIMIZABLE) == 0 && !is_modal(feel))
        functions |= kFunctionMinimize;
    // The native window of one that cannot resize has a fixed size: zooming would do nothing.
    if ((flags & B_NOT_ZOOMABLE) == 0 && resizable)
        functions |= kFunctionMaximize;
    if ((flags & B_NOT_CLOSABLE) == 0)
        functions |= kFunctionClose;

    unsigned long decorations = 0;
    if (look == B_BORDERED_WINDOW_LOOK || look == B_MODAL_WINDOW_LOOK) {
        decorations = kDecorBorder;
    } else if (look != B_NO_BORDER_WINDOW_LOOK) {
        decorations = kDecorBorder | kDecorTitle | kDecorMenu;
        if ((functions & kFunctionResize) != 0)
            decorations |= kDecorResizeHandle;
        if ((functions & kFunctionMinimize) != 0)
            decorations |= kDecorMinimize;
        if ((functions & kFunctionMaximize) != 0)
            decorations |= kDecorMaximize;
    }
    return MotifHints{kHintFunctions | kHintDecorations, functions, decorations, 0, 0};
}

bool x11_handles(SDL_Window* window, ::Display** display, ::Window* native) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == NULL || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *native = info.info.x11.window;
    return true;
}

// A window manager puts the corner of its frame where the window asked to be; with static
// gravity it puts the content there instead, as the kit's frames mean.
void keep_content_in_place(::Display* display, ::Window window) {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == NULL)
        return;
    long supplied = 0;
    if (XGetWMNormalHints(display, window, hints, &supplied) == 0)
        hints->flags = 0;
    hints->flags |= PWinGravity;
    hints->win_gravity = StaticGravity;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

void set_window_type(::Display* display, ::Window window, bool dialog) {
    Atom property = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom type = XInternAtom(
        display, dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
}

// Read by managers that keep a modal window attached to the one it blocks.
void set_modal_state(::Display* display, ::Window window) {
    Atom property = XInternAtom(display, "_NET_WM_STATE", False);
    Atom state = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&state), 1);
}

// What panels and task bars show for the window, in the sizes they ask for most.
void set_icons(::Display* display, ::Window window) {
    Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, window, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kWindowIcons),
                    static_cast<int>(sizeof kWindowIcons / sizeof kWindowIcons[0]));
}

} // namespace

void set_x11_window_hints(SDL_Window* window, window_look look, window_feel feel, uint32 flags,
                          SDL_Window* modalTo) {
    ::Display* display = NULL;
    ::Window native = 0;
    if (!x11_handles(window, &display, &native))
        return;
    keep_content_in_place(display, native);

    MotifHints motif = motif_hints(look, feel, flags);
    Atom motifAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, native, motifAtom, motifAtom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&motif), 5);

    set_window_type(display, native, is_modal(feel));
    if (is_modal(feel))
        set_modal_state(display, native);
    set_icons(display, native);
    ::Display* ownerDisplay = NULL;
    ::Window owner = 0;
    if (is_modal(feel) && x11_handles(modalTo, &ownerDisplay, &owner))
        XSetTransientForHint(display, native, owner);
    XFlush(display);
}

bool x11_viewable(SDL_Window* window) {
    ::Display* display = NULL;
    ::Window native = 0;
    if (!x11_handles(window, &display, &native))
        return true;
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, native, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

void place_hidden_x11_window(SDL_Window* window, int x, int y) {
    ::Display* display = NULL;
    ::Window native = 0;
    if (!x11_handles(window, &display, &native))
        return;
    XMoveWindow(display, native, x, y);
    XFlush(display);
}

} // namespace BPrivate
