// What the program does with an X server before SDL talks to it: handlers that no error
// from the server can get past, and a first connection that says why a display cannot be
// opened and how dense its screen is.
#ifndef X11_STARTUP_H
#define X11_STARTUP_H

#include <string>

namespace BPrivate {

// Before any connection: an error the server reports for a request is ignored (requests
// race the window manager, and a window may go under them), a lost connection ends the
// program in one line.
void install_x11_handlers();

// A connection to the server is over: says so in one line and ends the program. For what
// writes to a connection's socket itself, which Xlib never hears of.
[[noreturn]] void lose_display();

// Opens the display `name` once and lets it go. Returns why it cannot be opened (no such
// name, no server there, refused, ...), or nothing when it can; then `dpi` is what the
// desktop's font setting or the screen's size says of its density, 0 when neither tells.
std::string probe_x11_display(const char* name, float* dpi);

} // namespace BPrivate

#endif
