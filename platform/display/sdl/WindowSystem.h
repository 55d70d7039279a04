// What the window system behind SDL's video driver needs done its own way: which window
// surface presents cheaply, how a modal window is tied to its parent, how a hidden window
// gives the keyboard back, and which window events need a new frame on the screen.
#ifndef WINDOW_SYSTEM_H
#define WINDOW_SYSTEM_H

#include "WaylandWatchdog.h"

#include <SDL.h>

#include <deque>
#include <memory>
#include <set>
#include <string>

namespace BPrivate {

class WindowSystem {
public:
    WindowSystem() = default;
    // For the driver SDL opened, before its first window: on X11 the window surface is
    // SDL's software one (microseconds for a small update, where SDL's default draws every
    // frame through OpenGL); Wayland has no software one, so SDL's texture-backed surface
    // stays.
    // On Wayland, `watchdog` watches the compositor from before SDL's video start on.
    WindowSystem(const char* driver, std::unique_ptr<WaylandWatchdog> watchdog);

    // Shows a window; a modal one is made the child of parent (which may be NULL), so that
    // the compositor keeps it in front. A window of fixed size tells the compositor so, so
    // that a tiling one floats it and none offers to maximise it.
    void Show(SDL_Window* window, SDL_Window* parent, bool fixedSize);
    // Hides a window. Returns false when the window was destroyed instead: a Wayland
    // compositor gives the keyboard to the window behind only when the focused surface
    // goes, not when it is merely unmapped, and no client may take the keyboard itself.
    bool Hide(SDL_Window* window) const;
    // Whether a modal window that is to be in front must be shown anew instead: a Wayland
    // compositor that gave the keyboard to its parent keeps the parent in front, and some
    // only mark a window that asks for the keyboard as urgent. A window shown anew is put in
    // front with the keyboard; at most five times a second, so that no compositor is fought.
    bool MustShowAgain(SDL_Window* window, SDL_Window* parent);
    // A window got the keyboard: one shown anew is on the screen.
    void Focused();
    // A window of fixed size that an X11 manager made smaller (xmonad takes a border it adds
    // out of the size) asks for its size again, once each time it is shown, so that no
    // manager is fought. Returns whether it asked.
    bool KeepFixedSize(SDL_Window* window, int width, int height, int fixedWidth, int fixedHeight);
    // Whether the window must be presented again after this event. Wayland decorations
    // are drawn on surfaces of their own that reach the screen only with the window's next
    // frame, and they are redrawn when the compositor changes the window's state (shown,
    // activated, deactivated), which SDL reports as these events.
    bool NeedsFrame(const SDL_WindowEvent& event) const;
    // Why the connection to the compositor broke, or nothing while it holds. SDL reports a
    // lost Wayland compositor only as a quit; `any` is one of the program's windows.
    std::string LostConnection(SDL_Window* any) const;

private:
    bool fWayland = false;
    // When windows were last shown anew, the oldest first.
    std::deque<Uint32> fShownAgain;
    // A window shown anew has yet to get the keyboard.
    bool fShowing = false;
    // The windows that asked for their size again since they were shown.
    std::set<Uint32> fSizeAsked;
    std::unique_ptr<WaylandWatchdog> fWatchdog;
};

} // namespace BPrivate

#endif
