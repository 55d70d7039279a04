#include "NullDisplay.h"

#include <Window.h>

#include "../../app/AppCore.h"
#include "../../interface/WindowCore.h"

#include <algorithm>
#include <cstring>

namespace BPrivate {

Display* create_display() {
    return new NullDisplay;
}

NullDisplay* NullDisplay::Current() {
    AppCore* app = AppCore::Current();
    return app != NULL ? dynamic_cast<NullDisplay*>(app->TheDisplay()) : NULL;
}

void NullDisplay::WaitForEvents(AppCore& application) {
    application.WaitOnQueue();
}

static void post_activation(WindowCore* window, bool active) {
    BMessage message(B_WINDOW_ACTIVATED);
    message.AddBool("active", active);
    window->Window()->PostMessage(&message);
}

void NullDisplay::_Activate(WindowCore* window) {
    // Called with fMutex held; posting takes only the window's queue.
    if (!fShown.empty() && fShown.back() != window)
        post_activation(fShown.back(), false);
    if (window != NULL)
        post_activation(window, true);
}

void NullDisplay::WindowShown(WindowCore* window) {
    std::lock_guard<std::mutex> guard(fMutex);
    fShown.erase(std::remove(fShown.begin(), fShown.end(), window), fShown.end());
    _Activate(window);
    fShown.push_back(window);
}

void NullDisplay::WindowHidden(WindowCore* window) {
    std::lock_guard<std::mutex> guard(fMutex);
    bool wasFront = !fShown.empty() && fShown.back() == window;
    fShown.erase(std::remove(fShown.begin(), fShown.end(), window), fShown.end());
    if (wasFront) {
        post_activation(window, false);
        if (!fShown.empty())
            post_activation(fShown.back(), true);
    }
}

void NullDisplay::WindowGone(WindowCore* window) {
    std::lock_guard<std::mutex> guard(fMutex);
    fShown.erase(std::remove(fShown.begin(), fShown.end(), window), fShown.end());
    fScreens.erase(window);
}

void NullDisplay::Publish(WindowCore* window, const Surface& surface,
                          const std::vector<IntRect>& changed) {
    std::lock_guard<std::mutex> guard(fMutex);
    Screen& screen = fScreens[window];
    if (screen.width != surface.width || screen.height != surface.height) {
        screen.width = surface.width;
        screen.height = surface.height;
        screen.pixels.assign(static_cast<size_t>(surface.width) * surface.height, 0xffffffffu);
    }
    for (IntRect rect : changed) {
        rect = rect.Intersect(surface.Bounds());
        for (int32 y = rect.top; y <= rect.bottom; y++) {
            memcpy(&screen.pixels[static_cast<size_t>(y) * screen.width + rect.left],
                   surface.Row(y) + static_cast<ptrdiff_t>(rect.left) * 4,
                   static_cast<size_t>(rect.Width()) * 4);
        }
    }
    screen.publishes++;
}

int32 NullDisplay::PixelAt(WindowCore* window, int32 x, int32 y) const {
    std::lock_guard<std::mutex> guard(fMutex);
    auto it = fScreens.find(window);
    if (it == fScreens.end() || x < 0 || y < 0 || x >= it->second.width || y >= it->second.height)
        return -1;
    return static_cast<int32>(it->second.pixels[static_cast<size_t>(y) * it->second.width + x] &
                              0xffffff);
}

int32 NullDisplay::PublishCount(WindowCore* window) const {
    std::lock_guard<std::mutex> guard(fMutex);
    auto it = fScreens.find(window);
    return it != fScreens.end() ? it->second.publishes : 0;
}

WindowCore* NullDisplay::ActiveWindow() const {
    std::lock_guard<std::mutex> guard(fMutex);
    return fShown.empty() ? NULL : fShown.back();
}

} // namespace BPrivate
