// On an X screen whose default visual SDL's window surface cannot describe (30-bit colour,
// for one), windows are made in a 24- or 32-bit TrueColor visual of the same screen
// instead, which the server shows on it.
#ifndef X11_VISUAL_H
#define X11_VISUAL_H

namespace BPrivate {

// Before the first window is made. A visual the user chose (SDL_VIDEO_X11_WINDOW_VISUALID)
// stays; without a visual that will do, nothing changes, and the first window shown finds
// no surface to draw in.
void choose_x11_window_visual();

} // namespace BPrivate

#endif
