// Watches the Wayland compositor through a connection of its own, so that losing it ends
// the program with one line at any moment: SDL's Wayland driver crashes in its video start
// and spins for ever waiting for a configure when the compositor goes then.
#ifndef WAYLAND_WATCHDOG_H
#define WAYLAND_WATCHDOG_H

#include <memory>
#include <string>
#include <thread>

struct wl_display;

namespace BPrivate {

class WaylandWatchdog {
public:
    // Called once, from the watchdog's thread or a fault handler, with why the connection
    // went; it does not return.
    typedef void (*LostHook)(const char* why);

    // Connects to the compositor the environment names and watches it, or returns NULL
    // when none answers there. Until Started(), a crash while the connection is lost is
    // taken for the loss it is.
    static std::unique_ptr<WaylandWatchdog> Start(LostHook lost);
    ~WaylandWatchdog();

    // The first window is on the screen: SDL's start-up is behind it.
    void Started();
    // Why the connection broke, or nothing while it holds.
    std::string Lost() const;

private:
    WaylandWatchdog(wl_display* display, LostHook lost);
    void _Watch();

    wl_display* fDisplay;
    LostHook fLost;
    int fStop[2] = {-1, -1};
    std::thread fThread;
};

} // namespace BPrivate

#endif
