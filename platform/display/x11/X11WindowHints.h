// Tells an X11 window manager what a window's look, feel and flags allow, so that its frame
// offers only buttons that work and keeps the content where the kit put it; and the few
// other requests on a native X11 window that SDL does not make as the kit needs them.
#ifndef X11_WINDOW_HINTS_H
#define X11_WINDOW_HINTS_H

#include <Window.h>

struct SDL_Window;

namespace BPrivate {

// Call before the window is shown: the manager reads the hints when it takes the window on.
// modalTo is the native window a modal one blocks, or NULL. Does nothing off X11.
void set_x11_window_hints(SDL_Window* window, window_look look, window_feel feel, uint32 flags,
                          SDL_Window* modalTo);

// Whether the window can take the keyboard: the server refuses it for a window the window
// manager has not shown yet. True off X11, where the request cannot fail so.
bool x11_viewable(SDL_Window* window);

// Puts a hidden window's content at (x, y) of the screen, where a window manager that
// takes it on keeps it (static gravity). Does nothing off X11.
void place_hidden_x11_window(SDL_Window* window, int x, int y);

} // namespace BPrivate

#endif
