#include "WindowSystem.h"

#include <SDL_syswm.h>
#include <wayland-client-core.h>

#include <cstring>
#include <system_error>

namespace BPrivate {

WindowSystem::WindowSystem(const char* driver, std::unique_ptr<WaylandWatchdog> watchdog)
    : fWayland(strcmp(driver, "wayland") == 0), fWatchdog(fWayland ? std::move(watchdog) : NULL) {
    // Read when the first window surface is made, so setting it after SDL_Init is in time.
    if (strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

void WindowSystem::Show(SDL_Window* window, SDL_Window* parent, bool fixedSize) {
    // An X11 window manager reads the parent when the window maps; SDL's Wayland driver
    // can tie the two only once the window has its shell surface, which showing makes.
    if (parent != NULL && !fWayland)
        SDL_SetWindowModalFor(window, parent);
    fSizeAsked.erase(SDL_GetWindowID(window));
    SDL_ShowWindow(window);
    if (parent != NULL && fWayland)
        SDL_SetWindowModalFor(window, parent);
    // SDL tells an X11 manager the fixed size itself, a Wayland compositor only when the
    // limits change; the surface has no picture yet, so the compositor learns them before
    // it places the window.
    if (fixedSize && fWayland) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        SDL_SetWindowMinimumSize(window, width, height);
        SDL_SetWindowMaximumSize(window, width, height);
    }
    if (fWatchdog != NULL)
        fWatchdog->Started();
}

bool WindowSystem::Hide(SDL_Window* window) const {
    if (fWayland) {
        SDL_DestroyWindow(window);
        return false;
    }
    SDL_HideWindow(window);
    return true;
}

bool WindowSystem::MustShowAgain(SDL_Window* window, SDL_Window* parent) {
    if (!fWayland || parent == NULL || SDL_GetKeyboardFocus() != parent ||
        SDL_GetKeyboardFocus() == window)
        return false;
    // One showing at a time: sway ends when a window it has yet to map goes. A burst of
    // clicks is answered; a compositor that keeps taking the window back meets at most five
    // showings a second.
    Uint32 now = SDL_GetTicks();
    if (fShowing && now - fShownAgain.back() < 1000)
        return false;
    while (!fShownAgain.empty() && now - fShownAgain.front() >= 1000)
        fShownAgain.pop_front();
    if (fShownAgain.size() >= 5)
        return false;
    fShownAgain.push_back(now);
    fShowing = true;
    return true;
}

void WindowSystem::Focused() {
    fShowing = false;
}

bool WindowSystem::KeepFixedSize(SDL_Window* window, int width, int height, int fixedWidth,
                                 int fixedHeight) {
    if (fWayland || (width >= fixedWidth && height >= fixedHeight) ||
        !fSizeAsked.insert(SDL_GetWindowID(window)).second)
        return false;
    SDL_SetWindowSize(window, fixedWidth, fixedHeight);
    return true;
}

bool WindowSystem::NeedsFrame(const SDL_WindowEvent& event) const {
    if (!fWayland)
        return false;
    switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return true;
    default:
        return false;
    }
}

std::string WindowSystem::LostConnection(SDL_Window* any) const {
    if (fWatchdog != NULL && !fWatchdog->Lost().empty())
        return fWatchdog->Lost();
    if (!fWayland || any == NULL)
        return std::string();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(any, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return std::string();
    int error = wl_display_get_error(info.info.wl.display);
    return error == 0 ? std::string() : std::generic_category().message(error);
}

} // namespace BPrivate
