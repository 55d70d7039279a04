#include "SdlDisplay.h"

#include <Window.h>

#include "../../app/AppCore.h"
#include "../../app/SystemClipboard.h"
#include "../../interface/WindowCore.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace BPrivate {

Display* create_display() {
    return new SdlDisplay;
}

// Ends the program with one line that names the cause. Window threads may be running,
// so nothing is torn down on the way out.
[[noreturn]] static void fail(const char* what, const char* why) {
    fprintf(stderr, "varnok: %s: %s\n", what, why);
    fflush(stderr);
    _exit(1);
}

// Xlib's own handler would print its code and exit; this says what happened.
static int lost_display(::Display*) {
    fail("lost the connection to the display", "it closed");
}

// The screen's density in dots per inch, or 0 when nothing tells: the desktop's font
// setting first (which is how desktops scale), then the X screen's size.
static float x11_dpi() {
    ::Display* connection = XOpenDisplay(NULL);
    if (connection == NULL)
        return 0;
    float dpi = 0;
    const char* setting = XGetDefault(connection, "Xft", "dpi");
    if (setting != NULL)
        dpi = static_cast<float>(atof(setting));
    int screen = DefaultScreen(connection);
    if (dpi <= 0 && DisplayWidthMM(connection, screen) > 0)
        dpi = static_cast<float>(DisplayWidth(connection, screen)) * 25.4f /
              static_cast<float>(DisplayWidthMM(connection, screen));
    XCloseDisplay(connection);
    return dpi;
}

// Windows are drawn at one pixel per unit and shown k times larger on dense screens, k a
// whole number so that pixels stay crisp: 2 at 192 dpi.
static int32 scale_for_dpi(bool x11) {
    float dpi = x11 ? x11_dpi() : 0;
    if (dpi <= 0 && SDL_GetDisplayDPI(0, NULL, &dpi, NULL) != 0)
        dpi = 0;
    if (dpi <= 0)
        return 1;
    int32 scale = static_cast<int32>(dpi / 96.0f + 0.25f);
    return scale < 1 ? 1 : (scale > 4 ? 4 : scale);
}

SdlDisplay::SdlDisplay() {
    // A click on an inactive window both activates it and acts.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fail("cannot open the display", SDL_GetError());
    }
    // Without a screen SDL falls back to drawing nowhere; only a caller who asked for that
    // (tests do, through SDL_VIDEODRIVER) gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool nowhere = strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0;
    if (nowhere && SDL_getenv("SDL_VIDEODRIVER") == NULL)
        fail("cannot open the display",
             "no X11 or Wayland display is set (DISPLAY, WAYLAND_DISPLAY)");
    if (strcmp(driver, "x11") == 0)
        XSetIOErrorHandler(lost_display);
    fSystem = WindowSystem(driver);
    SDL_StopTextInput();
    fWakeEvent = SDL_RegisterEvents(1);
    fScale = scale_for_dpi(strcmp(driver, "x11") == 0);
    fInput.scale = fScale;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        fFrameInterval = 1000000 / mode.refresh_rate;
}

SdlDisplay::~SdlDisplay() {
    for (auto& entry : fWindows) {
        if (entry.second.window != NULL)
            SDL_DestroyWindow(entry.second.window);
    }
    for (SDL_Window* window : fDoomed)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlDisplay::Wake() {
    // One wake event in the queue at a time is enough.
    if (fWakePosted.exchange(true))
        return;
    SDL_Event event;
    SDL_zero(event);
    event.type = fWakeEvent;
    if (SDL_PushEvent(&event) < 0)
        fWakePosted.store(false);
}

void SdlDisplay::WindowShown(WindowCore* window) {
    {
        std::lock_guard<std::mutex> guard(fMutex);
        Native& native = fWindows[window];
        native.wanted = true;
        fChangesPending = true;
    }
    Wake();
}

void SdlDisplay::WindowHidden(WindowCore* window) {
    {
        std::lock_guard<std::mutex> guard(fMutex);
        auto it = fWindows.find(window);
        if (it == fWindows.end())
            return;
        it->second.wanted = false;
        fChangesPending = true;
    }
    Wake();
}

void SdlDisplay::WindowGone(WindowCore* window) {
    {
        std::lock_guard<std::mutex> guard(fMutex);
        auto it = fWindows.find(window);
        if (it != fWindows.end()) {
            if (it->second.window != NULL)
                fDoomed.push_back(it->second.window);
            fWindows.erase(it);
        }
        fStack.erase(std::remove(fStack.begin(), fStack.end(), window), fStack.end());
        if (fActive == window)
            fActive = NULL;
        fChangesPending = true;
    }
    Wake();
}

void SdlDisplay::Publish(WindowCore* window, const Surface& surface,
                         const std::vector<IntRect>& changed) {
    bool wake;
    {
        std::lock_guard<std::mutex> guard(fMutex);
        auto it = fWindows.find(window);
        if (it == fWindows.end())
            return;
        Native& native = it->second;
        if (native.width != surface.width || native.height != surface.height) {
            native.width = surface.width;
            native.height = surface.height;
            native.pixels.assign(static_cast<size_t>(surface.width) * surface.height, 0);
        }
        // The main thread sleeps until the next frame is due only while something waits
        // to be shown; the first change after a frame wakes it, later ones need not.
        wake = native.dirty.empty();
        for (IntRect rect : changed) {
            rect = rect.Intersect(surface.Bounds());
            if (!rect.IsValid())
                continue;
            for (int32 y = rect.top; y <= rect.bottom; y++) {
                memcpy(&native.pixels[static_cast<size_t>(y) * native.width + rect.left],
                       surface.Row(y) + static_cast<ptrdiff_t>(rect.left) * 4,
                       static_cast<size_t>(rect.Width()) * 4);
            }
            add_area(native.dirty, rect, 32);
        }
        wake = wake && !native.dirty.empty() && !fFramesFlowing;
    }
    if (wake)
        Wake();
}

void SdlDisplay::TextInputChanged(WindowCore*) {
    {
        std::lock_guard<std::mutex> guard(fMutex);
        fChangesPending = true;
    }
    Wake();
}

void SdlDisplay::_SyncTextInput() {
    bool wanted = fActive != NULL && fActive->wantsText.load();
    if (wanted == fTextInputOn)
        return;
    fTextInputOn = wanted;
    fInput.textInput = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlDisplay::_SyncClipboard(bool desktopChanged) {
    if (desktopChanged || !fClipboardRead) {
        fClipboardRead = true;
        if (SDL_HasClipboardText()) {
            char* text = SDL_GetClipboardText();
            if (text != NULL) {
                SystemClipboard::SetFromDesktop(text);
                SDL_free(text);
            }
        }
    }
    std::string outgoing;
    if (SystemClipboard::TakeOutgoing(&outgoing))
        SDL_SetClipboardText(outgoing.c_str());
}

static void post_activation(WindowCore* window, bool active) {
    BMessage message(B_WINDOW_ACTIVATED);
    message.AddBool("active", active);
    window->Window()->PostMessage(&message);
}

void SdlDisplay::_Activate(WindowCore* window) {
    if (window == fActive)
        return;
    if (fActive != NULL)
        post_activation(fActive, false);
    fActive = window;
    if (window != NULL) {
        post_activation(window, true);
        SDL_Window* native = fWindows[window].window;
        if (native != NULL) {
            SDL_RaiseWindow(native);
            SDL_SetWindowInputFocus(native);
        }
    }
}

void SdlDisplay::_ApplyChanges() {
    fChangesPending = false;
    for (SDL_Window* window : fDoomed)
        SDL_DestroyWindow(window);
    fDoomed.clear();
    for (auto& entry : fWindows) {
        WindowCore* core = entry.first;
        Native& native = entry.second;
        if (native.wanted && native.window == NULL) {
            BRect frame = core->Frame();
            uint32 flags = SDL_WINDOW_HIDDEN;
            if (core->look == B_NO_BORDER_WINDOW_LOOK || core->look == B_BORDERED_WINDOW_LOOK)
                flags |= SDL_WINDOW_BORDERLESS;
            if ((core->flags & B_NOT_RESIZABLE) == 0)
                flags |= SDL_WINDOW_RESIZABLE;
            native.window = SDL_CreateWindow(
                core->Title().c_str(), static_cast<int>(frame.left) * fScale,
                static_cast<int>(frame.top) * fScale, (frame.IntegerWidth() + 1) * fScale,
                (frame.IntegerHeight() + 1) * fScale, flags);
            if (native.window == NULL) {
                fail("cannot open a window", SDL_GetError());
            }
            native.id = SDL_GetWindowID(native.window);
        }
        if (native.window == NULL || native.wanted == native.shown)
            continue;
        native.shown = native.wanted;
        if (native.shown) {
            SDL_Window* parent = NULL;
            if (core->feel == B_MODAL_APP_WINDOW_FEEL && !fStack.empty())
                parent = fWindows[fStack.back()].window;
            fSystem.Show(native.window, parent);
            native.dirty.assign(1, IntRect(0, 0, native.width - 1, native.height - 1));
            fStack.erase(std::remove(fStack.begin(), fStack.end(), core), fStack.end());
            fStack.push_back(core);
            _Activate(core);
        } else {
            if (!fSystem.Hide(native.window))
                native.window = NULL;
            fStack.erase(std::remove(fStack.begin(), fStack.end(), core), fStack.end());
            if (fActive == core) {
                post_activation(core, false);
                fActive = NULL;
                // The window behind becomes active again, window manager or not.
                _Activate(fStack.empty() ? NULL : fStack.back());
            }
        }
    }
}

std::vector<SdlDisplay::Flush> SdlDisplay::_Present() {
    std::vector<Flush> flushes;
    for (auto& entry : fWindows) {
        Native& native = entry.second;
        if (!native.shown || native.dirty.empty() || native.window == NULL)
            continue;
        SDL_Surface* surface = SDL_GetWindowSurface(native.window);
        if (surface == NULL)
            continue;
        Flush flush{native.window, {}};
        int32 k = fScale;
        for (IntRect rect : native.dirty) {
            rect = rect.Intersect(IntRect(0, 0, std::min(native.width, surface->w / k) - 1,
                                          std::min(native.height, surface->h / k) - 1));
            if (!rect.IsValid())
                continue;
            for (int32 y = rect.top; y <= rect.bottom; y++) {
                const uint32* from = &native.pixels[static_cast<size_t>(y) * native.width];
                for (int32 dy = 0; dy < k; dy++) {
                    uint32* to = reinterpret_cast<uint32*>(static_cast<uint8*>(surface->pixels) +
                                                           (y * k + dy) * surface->pitch);
                    if (k == 1) {
                        memcpy(to + rect.left, from + rect.left,
                               static_cast<size_t>(rect.Width()) * 4);
                        continue;
                    }
                    // Each pixel becomes a k-by-k block, so edges stay sharp.
                    for (int32 x = rect.left; x <= rect.right; x++) {
                        for (int32 dx = 0; dx < k; dx++)
                            to[x * k + dx] = from[x];
                    }
                }
            }
            flush.rects.push_back(
                SDL_Rect{rect.left * k, rect.top * k, rect.Width() * k, rect.Height() * k});
        }
        native.dirty.clear();
        if (!flush.rects.empty())
            flushes.push_back(flush);
    }
    return flushes;
}

WindowCore* SdlDisplay::_Find(uint32 id) const {
    for (const auto& entry : fWindows) {
        if (entry.second.id == id && entry.second.window != NULL)
            return entry.first;
    }
    return NULL;
}

void SdlDisplay::_Dispatch(const SDL_Event& event, AppCore& application) {
    if (event.type == fWakeEvent) {
        fWakePosted.store(false);
        return;
    }
    if (event.type == SDL_CLIPBOARDUPDATE) {
        _SyncClipboard(true);
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        WindowCore* core = _Find(event.window.windowID);
        if (core == NULL)
            return;
        Native& native = fWindows[core];
        if (fSystem.NeedsFrame(event.window))
            native.dirty.assign(1, IntRect(0, 0, native.width - 1, native.height - 1));
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            native.dirty.assign(1, IntRect(0, 0, native.width - 1, native.height - 1));
            return;
        case SDL_WINDOWEVENT_MOVED:
            if ((core->flags & B_NOT_MOVABLE) != 0) {
                BRect frame = core->Frame();
                if (event.window.data1 != static_cast<int>(frame.left) * fScale ||
                    event.window.data2 != static_cast<int>(frame.top) * fScale)
                    SDL_SetWindowPosition(native.window, static_cast<int>(frame.left) * fScale,
                                          static_cast<int>(frame.top) * fScale);
            } else {
                BRect frame = core->Frame();
                // Screen pixels back to the windows' units, whole ones.
                int32 x = event.window.data1 / fScale;
                int32 y = event.window.data2 / fScale;
                frame.OffsetTo(static_cast<float>(x), static_cast<float>(y));
                core->SetFrame(frame);
            }
            return;
        case SDL_WINDOWEVENT_CLOSE:
            if ((core->flags & B_NOT_CLOSABLE) != 0)
                return;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            translate_event(event, fInput);
            // A modal window stays in front of the application's other windows.
            WindowCore* modal = NULL;
            for (WindowCore* shown : fStack) {
                if (shown->feel == B_MODAL_APP_WINDOW_FEEL)
                    modal = shown;
            }
            if (modal != NULL && modal != core) {
                fActive = NULL;
                _Activate(modal);
            } else {
                _Activate(core);
            }
            return;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
            translate_event(event, fInput);
            if (fActive == core) {
                post_activation(core, false);
                fActive = NULL;
            }
            return;
        default:
            break;
        }
    }
    for (InputMessage& input : translate_event(event, fInput)) {
        if (input.windowId == 0) {
            application.Looper()->PostMessage(&input.message);
            continue;
        }
        WindowCore* core = _Find(input.windowId);
        if (core == NULL && input.message.what == B_KEY_DOWN)
            core = fActive;
        if (core != NULL)
            core->Window()->PostMessage(&input.message);
    }
}

void SdlDisplay::WaitForEvents(AppCore& application) {
    for (;;) {
        bigtime_t timeout = -1;
        std::vector<Flush> flushes;
        {
            std::lock_guard<std::mutex> guard(fMutex);
            if (fChangesPending)
                _ApplyChanges();
            _SyncTextInput();
            _SyncClipboard(false);
            bigtime_t now = system_time();
            bool dirty = false;
            for (const auto& entry : fWindows)
                dirty = dirty || (!entry.second.dirty.empty() && entry.second.shown);
            bool due = now - fLastPresent >= fFrameInterval;
            if (dirty && due) {
                flushes = _Present();
                fLastPresent = now;
                // While frames keep coming the loop wakes once a frame by itself, and the
                // windows' publishing needs to wake it no more.
                fFramesFlowing = true;
                timeout = fFrameInterval;
            } else if (dirty || (fFramesFlowing && !due)) {
                timeout = fFrameInterval - (now - fLastPresent);
            } else {
                fFramesFlowing = false;
            }
        }
        // The X server is waited for outside the lock, so no window's publishing waits too.
        // Windows are destroyed on this thread only, so the handles stay good.
        for (const Flush& flush : flushes)
            SDL_UpdateWindowSurfaceRects(flush.window, flush.rects.data(),
                                         static_cast<int>(flush.rects.size()));
        if (application.TakeWake() || application.QuitRequested())
            return;

        // Always with an event to fill: without one, SDL drops what it waited for.
        SDL_Event event;
        int got;
        if (timeout < 0)
            got = SDL_WaitEvent(&event);
        else
            got = SDL_WaitEventTimeout(&event, static_cast<int>((timeout + 999) / 1000));
        std::lock_guard<std::mutex> guard(fMutex);
        if (got != 0) {
            _Dispatch(event, application);
            while (SDL_PollEvent(&event) != 0)
                _Dispatch(event, application);
        }
    }
}

} // namespace BPrivate
