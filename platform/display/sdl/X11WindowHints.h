// Tells an X11 window manager what a window's look, feel and flags allow, so that its frame
// offers only buttons that work and keeps the content where the kit put it.
#ifndef X11_WINDOW_HINTS_H
#define X11_WINDOW_HINTS_H

#include <Window.h>

struct SDL_Window;

namespace BPrivate {

// Call before the window is shown: the manager reads the hints when it takes the window on.
// modalTo is the native window a modal one blocks, or NULL. Does nothing off X11.
void set_x11_window_hints(SDL_Window* window, window_look look, window_feel feel, uint32 flags,
                          SDL_Window* modalTo);

} // namespace BPrivate

#endif
