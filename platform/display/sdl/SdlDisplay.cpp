#include "SdlDisplay.h"
#include "../x11/X11Startup.h"
#include "../x11/X11Visual.h"
#include "../x11/X11WindowHints.h"
#include "PresentCount.h"
#include "ScreenScale.h"
#include "SurfaceCopy.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace BPrivate {

Display* create_display(DisplayClipboard& clipboard) {
    return new SdlDisplay(clipboard);
}

// Ends the program with one line that names the cause. Window threads may be running,
// so nothing is torn down on the way out.
[[noreturn]] static void fail(const char* what, const char* why) {
    // The Wayland watchdog's thread may find the same loss as this one: one line.
    static std::atomic<bool> ending{false};
    if (ending.exchange(true)) {
        for (;;)
            pause();
    }
    fprintf(stderr, "varnok: %s: %s\n", what, why);
    fflush(stderr);
    _exit(1);
}

static bool set(const char* name) {
    const char* value = SDL_getenv(name);
    return value != NULL && value[0] != '\0';
}

static std::string no_compositor() {
    return std::string("no Wayland compositor answers at WAYLAND_DISPLAY=") +
           SDL_getenv("WAYLAND_DISPLAY");
}

// Opens the display the environment names, or ends the program saying why it cannot.
// Returns the density the X server tells, 0 when it tells none. An X server that cannot be
// opened is said so before SDL tries it (and writes what the server said itself); a Wayland
// compositor beside it is tried instead.
// What the program needs of a resource the process may be limited in, counted in `unit`s.
struct Need {
    int resource;
    rlim_t fewest;
    rlim_t unit;
    const char* what; // "open only N files", "use only N MB of memory"
    const char* units;
    const char* option;
};

// The game holds about a dozen files (sockets, pipes) and opens fonts and configuration while
// it starts, and plays in about 52 MB of address space. Short of either, SDL, Xlib and
// fontconfig fail in ways that say nothing, wait for ever or crash. So a limit is raised as
// far as the system allows, and a process that may still have too little says so before it
// tries anything.
static const Need kNeeds[] = {
    {RLIMIT_NOFILE, 32, 1, "open only", "files", "ulimit -n"},
    {RLIMIT_AS, rlim_t(64) << 20, rlim_t(1) << 20, "use only", "MB of memory", "ulimit -v"},
};

static void ensure_limits() {
    for (const Need& need : kNeeds) {
        rlimit limit;
        if (getrlimit(need.resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
            limit.rlim_cur >= need.fewest)
            continue;
        rlim_t had = limit.rlim_cur;
        if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= need.fewest) {
            limit.rlim_cur = need.fewest;
            if (setrlimit(need.resource, &limit) == 0)
                continue;
        }
        std::string why = std::string("the process may ") + need.what + " " +
                          std::to_string(had / need.unit) + " " + need.units + ", and " +
                          std::to_string(need.fewest / need.unit) + " are needed (" + need.option +
                          ")";
        fail("cannot start", why.c_str());
    }
}

[[noreturn]] static void lost_display(const char* why) {
    fail("lost the connection to the display", why);
}

// Whether SDL is to open the Wayland compositor, once the X11 server has been tried.
static bool wayland_chosen() {
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver != NULL && driver[0] != '\0')
        return strcmp(driver, "wayland") == 0;
    return set("WAYLAND_DISPLAY") && !set("DISPLAY");
}

static float open_video(std::unique_ptr<WaylandWatchdog>* watchdog) {
    ensure_limits();
    float dpi = 0;
    bool chosen = set("SDL_VIDEODRIVER");
    if ((!chosen || strcmp(SDL_getenv("SDL_VIDEODRIVER"), "x11") == 0) && set("DISPLAY")) {
        std::string why = probe_x11_display(SDL_getenv("DISPLAY"), &dpi);
        if (why.empty()) {
            // The server answers: what keeps SDL from it is said, not passed over for
            // another driver.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        } else {
            if (chosen || !set("WAYLAND_DISPLAY"))
                fail("cannot open the display", why.c_str());
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        }
    }
    if (wayland_chosen())
        *watchdog = WaylandWatchdog::Start(lost_display);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (*watchdog != NULL && !(*watchdog)->Lost().empty())
            lost_display((*watchdog)->Lost().c_str());
        std::string why = SDL_GetError();
        if (set("WAYLAND_DISPLAY") && !set("DISPLAY"))
            why = no_compositor();
        fail("cannot open the display", why.empty() ? "SDL gave no reason" : why.c_str());
    }
    // Without a screen SDL falls back to drawing nowhere; only a caller who asked for that
    // (tests do, through SDL_VIDEODRIVER) gets it.
    const char* current = SDL_GetCurrentVideoDriver();
    bool nowhere = strcmp(current, "offscreen") == 0 || strcmp(current, "dummy") == 0;
    if (nowhere && !chosen) {
        if (set("WAYLAND_DISPLAY"))
            fail("cannot open the display", no_compositor().c_str());
        fail("cannot open the display",
             "no X11 or Wayland display is set (DISPLAY, WAYLAND_DISPLAY)");
    }
    return dpi;
}

SdlDisplay::SdlDisplay(DisplayClipboard& clipboard) : fKitClipboard(clipboard) {
    install_x11_handlers();
    // A click on an inactive window both activates it and acts.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Panels and task bars match the windows to the desktop entry by this name; SDL reads
    // it from the environment, where a user's own choice stays.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "org.pandrillo.varnok", 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "org.pandrillo.varnok", 0);
    std::unique_ptr<WaylandWatchdog> watchdog;
    float dpi = open_video(&watchdog);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (strcmp(driver, "x11") == 0) {
        // SDL puts a handler of its own in front of ours, which ends the program.
        install_x11_handlers();
        choose_x11_window_visual();
        fClipboard = X11ClipboardReader::Start(SDL_getenv("DISPLAY"), fKitClipboard);
    }
    fSystem = WindowSystem(driver, std::move(watchdog));
    // Text input on for every window: what a key types on the user's layout (dead keys and
    // compose included) comes only as SDL's text.
    SDL_StartTextInput();
    fWakeEvent = SDL_RegisterEvents(1);
    if (!sane_dpi(dpi) && (SDL_GetDisplayDPI(0, NULL, &dpi, NULL) != 0 || !sane_dpi(dpi)))
        dpi = 0;
    fScale = scale_for_dpi(dpi);
    fInput.scale = fScale;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        fFrameInterval = 1000000 / mode.refresh_rate;
}

SdlDisplay::~SdlDisplay() {
    fClipboard.reset();
    for (auto& entry : fWindows) {
        _Direct(entry.first, NULL);
        entry.second.presenter.reset();
        if (entry.second.window != NULL)
            SDL_DestroyWindow(entry.second.window);
    }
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

void SdlDisplay::Publish(uint32 window, const Surface& surface,
                         const std::vector<IntRect>& changed) {
    bool wake;
    X11Presenter* sender = NULL;
    std::unique_lock<Mutex> sending;
    std::vector<SDL_Rect> rects;
    {
        ShortLock guard(fMutex);
        Published& published = fPublished[window];
        // The main thread sleeps until the next frame is due only while something waits
        // to be shown; the first change after a frame wakes it, later ones need not.
        wake = published.dirty.empty();
        for (const IntRect& rect : published.picture.Take(surface, changed, 0))
            add_area(published.dirty, rect, 32);
        sending = _TrySend(published, system_time(), &rects);
        if (sending.owns_lock())
            sender = published.direct;
        wake = wake && !published.dirty.empty() && !fFramesFlowing;
    }
    if (sender != NULL) {
        sender->Send(rects);
        sending.unlock();
        count_present(rects.empty() ? 0 : 1);
    }
    if (wake)
        Wake();
}

// This thread is awake for the frame anyway: sending from here spares the main thread a
// wake each frame. Anything that could wait for the server is left to the main thread.
std::unique_lock<Mutex> SdlDisplay::_TrySend(Published& published, bigtime_t now,
                                             std::vector<SDL_Rect>* rects) {
    X11Presenter* presenter = published.direct;
    // A window paces its publishing by its own clock, which may run a little ahead.
    bigtime_t early = fFrameInterval / 4;
    if (presenter == NULL || published.dirty.empty() ||
        now - published.lastSent < fFrameInterval - early)
        return {};
    // Only tried: the main thread may hold it waiting for the server.
    std::unique_lock<Mutex> sending(presenter->Sending(), std::try_to_lock);
    if (!sending.owns_lock() || !presenter->SendsAtOnce(published.dirty, fScale))
        return {};
    const Picture& shown = published.picture;
    PublishedPixels picture{shown.pixels.data(), shown.width, shown.height, shown.width};
    *rects = presenter->Copy(picture, published.dirty, fScale);
    published.dirty.clear();
    published.lastSent = now;
    return sending;
}

void SdlDisplay::_SyncClipboard() {
    std::string outgoing;
    if (fKitClipboard.TakeOutgoing(&outgoing))
        SDL_SetClipboardText(outgoing.c_str());
    PasteRequest paste;
    while (fKitClipboard.TakePaste(&paste)) {
        if (fClipboard != NULL) {
            fClipboard->Paste(paste);
            continue;
        }
        // Elsewhere SDL reads the clipboard here, as long as its owner takes.
        char* text = SDL_HasClipboardText() ? SDL_GetClipboardText() : NULL;
        if (text != NULL && text[0] != 0)
            fKitClipboard.AnswerPaste(paste.id, text);
        else
            fKitClipboard.FailPaste(paste.id);
        SDL_free(text);
    }
}

void SdlDisplay::_Focus(Native& native) {
    // A window manager may have minimised the window, or unmapped it, behind the kit's back.
    Uint32 flags = SDL_GetWindowFlags(native.window);
    if ((flags & SDL_WINDOW_MINIMIZED) != 0)
        SDL_RestoreWindow(native.window);
    else if ((flags & SDL_WINDOW_SHOWN) == 0)
        SDL_ShowWindow(native.window);
    SDL_RaiseWindow(native.window);
    for (auto& entry : fWindows)
        entry.second.focusWanted = false;
    // The server refuses the keyboard to a window that is not on screen yet.
    if (x11_viewable(native.window))
        SDL_SetWindowInputFocus(native.window);
    else
        native.focusWanted = true;
}

void SdlDisplay::_RepaintAll(uint32 window) {
    ShortLock guard(fMutex);
    Published& published = fPublished[window];
    published.dirty.assign(
        1, IntRect(0, 0, published.picture.width - 1, published.picture.height - 1));
}

void SdlDisplay::_Direct(uint32 window, X11Presenter* presenter) {
    X11Presenter* before;
    {
        ShortLock guard(fMutex);
        Published& published = fPublished[window];
        before = published.direct;
        published.direct = presenter;
    }
    // A send the window's thread began goes out before the presenter may go.
    if (before != NULL && presenter == NULL) {
        MutexLock finished(before->Sending());
    }
}

void SdlDisplay::_Make(Native& native) {
    BRect frame = native.spec.frame;
    uint32 flags = SDL_WINDOW_HIDDEN;
    if (native.spec.look == B_NO_BORDER_WINDOW_LOOK || native.spec.look == B_BORDERED_WINDOW_LOOK)
        flags |= SDL_WINDOW_BORDERLESS;
    if ((native.spec.flags & B_NOT_RESIZABLE) == 0)
        flags |= SDL_WINDOW_RESIZABLE;
    native.window =
        SDL_CreateWindow(native.spec.title.c_str(), static_cast<int>(frame.left) * fScale,
                         static_cast<int>(frame.top) * fScale, (frame.IntegerWidth() + 1) * fScale,
                         (frame.IntegerHeight() + 1) * fScale, flags);
    if (native.window == NULL) {
        std::string why = SDL_GetError();
        // SDL says nothing when the visual a user chose does not exist.
        if (why.empty() && set("SDL_VIDEO_X11_WINDOW_VISUALID"))
            why = std::string("the screen has no visual SDL_VIDEO_X11_WINDOW_VISUALID=") +
                  SDL_getenv("SDL_VIDEO_X11_WINDOW_VISUALID");
        fail("cannot open a window", why.empty() ? "SDL gave no reason" : why.c_str());
    }
    native.sdlId = SDL_GetWindowID(native.window);
}

void SdlDisplay::_Apply(WindowRequest& request) {
    if (request.kind == WindowRequest::kCreate) {
        Native& native = fWindows[request.window];
        native.spec = request.spec;
        _Make(native);
        return;
    }
    auto it = fWindows.find(request.window);
    if (it == fWindows.end())
        return;
    Native& native = it->second;
    if (request.kind == WindowRequest::kDestroy) {
        _Direct(request.window, NULL);
        native.presenter.reset();
        if (native.window != NULL)
            SDL_DestroyWindow(native.window);
        fWindows.erase(it);
        ShortLock guard(fMutex);
        fPublished.erase(request.window);
        return;
    }
    if (request.kind == WindowRequest::kTitle)
        native.spec.title = request.spec.title;
    if (request.kind == WindowRequest::kMove) {
        native.spec.frame.OffsetTo(static_cast<float>(request.x), static_cast<float>(request.y));
    }
    // Where hiding destroys the native window, showing makes it again.
    if (native.window == NULL && request.kind == WindowRequest::kShow)
        _Make(native);
    if (native.window == NULL)
        return;
    switch (request.kind) {
    case WindowRequest::kShow: {
        auto parent = fWindows.find(request.other);
        SDL_Window* owner =
            request.other != 0 && parent != fWindows.end() ? parent->second.window : NULL;
        set_x11_window_hints(native.window, native.spec.look, native.spec.feel, native.spec.flags,
                             owner);
        native.parent = owner != NULL ? request.other : 0;
        fSystem.Show(native.window, owner, (native.spec.flags & B_NOT_RESIZABLE) != 0);
        if (native.presenter == NULL)
            native.presenter = X11Presenter::For(native.window, native.spec.background);
        if (native.presenter == NULL) {
            std::string unshowable = cannot_copy_to(SDL_GetWindowSurface(native.window));
            if (!unshowable.empty())
                fail("cannot draw in a window", unshowable.c_str());
        }
        native.shown = true;
        native.marginStale = true;
        _RepaintAll(request.window);
        if (native.presenter != NULL && native.presenter->OwnConnection())
            _Direct(request.window, native.presenter.get());
        _Focus(native);
        break;
    }
    case WindowRequest::kHide:
        _Direct(request.window, NULL);
        native.focusWanted = false;
        if (!fSystem.Hide(native.window)) {
            native.presenter.reset();
            native.window = NULL;
        }
        native.shown = false;
        break;
    case WindowRequest::kRaise: {
        if (!native.shown)
            break;
        auto parent = fWindows.find(native.parent);
        SDL_Window* owner =
            native.parent != 0 && parent != fWindows.end() ? parent->second.window : NULL;
        if (fSystem.MustShowAgain(native.window, owner)) {
            WindowRequest hide{WindowRequest::kHide, request.window, 0, 0, 0, {}};
            WindowRequest show{WindowRequest::kShow, request.window, native.parent, 0, 0, {}};
            _Apply(hide);
            _Apply(show);
        } else {
            _Focus(native);
        }
        break;
    }
    case WindowRequest::kTitle:
        SDL_SetWindowTitle(native.window, native.spec.title.c_str());
        break;
    case WindowRequest::kMove: {
        int x = request.x * fScale, y = request.y * fScale;
        // A hidden window is put in place for the manager to find when it shows it.
        if (!native.shown) {
            place_hidden_x11_window(native.window, x, y);
            break;
        }
        int atX = 0, atY = 0;
        SDL_GetWindowPosition(native.window, &atX, &atY);
        if (atX != x || atY != y)
            SDL_SetWindowPosition(native.window, x, y);
        break;
    }
    case WindowRequest::kCreate:
    case WindowRequest::kDestroy:
        break;
    }
}

std::vector<uint32> SdlDisplay::_Due(bigtime_t* timeout) {
    std::vector<uint32> due;
    ShortLock guard(fMutex);
    bigtime_t now = system_time();
    bigtime_t wait = -1;
    for (const auto& entry : fPublished) {
        auto native = fWindows.find(entry.first);
        if (entry.second.dirty.empty() || native == fWindows.end() || !native->second.shown)
            continue;
        bigtime_t left = fRepaintNow ? 0 : fFrameInterval - (now - entry.second.lastSent);
        if (left <= 0)
            due.push_back(entry.first);
        else if (wait < 0 || left < wait)
            wait = left;
    }
    fRepaintNow = false;
    bigtime_t flowing = fFrameInterval - (now - fLastPresent);
    if (!due.empty()) {
        fLastPresent = now;
        // While frames keep coming the loop wakes once a frame by itself, and the windows'
        // publishing needs to wake it no more.
        fFramesFlowing = true;
        flowing = fFrameInterval;
    } else if (!fFramesFlowing || flowing <= 0) {
        fFramesFlowing = false;
        flowing = -1;
    }
    if (flowing >= 0 && (wait < 0 || flowing < wait))
        wait = flowing;
    *timeout = wait;
    return due;
}

bool SdlDisplay::_Present(uint32 window) {
    auto it = fWindows.find(window);
    if (it == fWindows.end() || !it->second.shown || it->second.window == NULL)
        return false;
    Native& native = it->second;
    X11Presenter* presenter = native.presenter.get();
    // Waits only for a small send of the window's thread.
    std::unique_lock<Mutex> sending;
    if (presenter != NULL) {
        sending = std::unique_lock<Mutex>(presenter->Sending());
        presenter->Fit();
    }
    std::vector<SDL_Rect> rects;
    {
        ShortLock guard(fMutex);
        auto published = fPublished.find(window);
        if (published == fPublished.end() || published->second.dirty.empty())
            return false;
        const Picture& shown = published->second.picture;
        std::vector<IntRect>& dirty = published->second.dirty;
        PublishedPixels picture{shown.pixels.data(), shown.width, shown.height, shown.width};
        if (presenter != NULL) {
            rects = presenter->Copy(picture, dirty, fScale);
        } else {
            SDL_Surface* surface = SDL_GetWindowSurface(native.window);
            if (surface == NULL)
                fail("cannot draw in a window", SDL_GetError());
            rects = copy_to_surface(picture, dirty, fScale, surface);
            if (native.marginStale) {
                for (const SDL_Rect& rect :
                     fill_outside(picture, fScale, native.spec.background, surface))
                    rects.push_back(rect);
            }
        }
        native.marginStale = false;
        dirty.clear();
        published->second.lastSent = system_time();
    }
    if (rects.empty())
        return false;
    // Windows are destroyed on this thread only, so the handles stay good.
    if (presenter != NULL)
        presenter->Send(rects);
    else
        SDL_UpdateWindowSurfaceRects(native.window, rects.data(), static_cast<int>(rects.size()));
    return true;
}

uint32 SdlDisplay::_KitId(uint32 sdlId) const {
    for (const auto& entry : fWindows) {
        if (entry.second.sdlId == sdlId && entry.second.window != NULL)
            return entry.first;
    }
    return 0;
}

void SdlDisplay::_Translate(const SDL_Event& event) {
    if (event.type == fWakeEvent) {
        fWakePosted.store(false);
        return;
    }
    if (event.type == SDL_QUIT) {
        for (const auto& entry : fWindows) {
            std::string why = fSystem.LostConnection(entry.second.window);
            if (!why.empty())
                fail("lost the connection to the display", why.c_str());
        }
    }
    if (event.type == SDL_CLIPBOARDUPDATE) {
        // Comes before any key that follows another program's copy.
        fKitClipboard.DesktopTookOver();
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        uint32 id = _KitId(event.window.windowID);
        if (id == 0)
            return;
        Native& native = fWindows[id];
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
            (native.spec.flags & B_NOT_RESIZABLE) != 0)
            fSystem.KeepFixedSize(native.window, event.window.data1, event.window.data2,
                                  (native.spec.frame.IntegerWidth() + 1) * fScale,
                                  (native.spec.frame.IntegerHeight() + 1) * fScale);
        bool exposed = event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
        if (exposed || fSystem.NeedsFrame(event.window)) {
            _RepaintAll(id);
            native.marginStale = true;
            // What the screen shows there now is no picture of ours: it waits for no frame.
            fRepaintNow = true;
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            native.focusWanted = false;
            fSystem.Focused();
        }
        // On screen at last: the keyboard it was asked for.
        if (native.focusWanted && native.shown &&
            (exposed || event.window.event == SDL_WINDOWEVENT_SHOWN))
            _Focus(native);
        if (exposed)
            return;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MOVED:
            // Screen pixels back to the windows' units, whole ones.
            QueueMoved(id, event.window.data1 / fScale, event.window.data2 / fScale);
            return;
        default:
            break;
        }
    }
    for (InputMessage& input : translate_event(event, fInput))
        QueueInput(_KitId(input.windowId), input.message);
}

void SdlDisplay::WaitForEvents(DisplayHost& host) {
    for (;;) {
        ApplyRequests();
        _SyncClipboard();
        // A window surface SDL has yet to make is made here, outside the lock.
        for (auto& entry : fWindows) {
            if (entry.second.shown && entry.second.window != NULL && entry.second.presenter == NULL)
                SDL_GetWindowSurface(entry.second.window);
        }
        bigtime_t timeout = -1;
        size_t presented = 0;
        for (uint32 window : _Due(&timeout))
            presented += _Present(window) ? 1 : 0;
        count_present(presented);
        if (host.TakeWork())
            return;

        // Always with an event to fill: without one, SDL drops what it waited for.
        SDL_Event event;
        int got;
        if (timeout < 0)
            got = SDL_WaitEvent(&event);
        else
            got = SDL_WaitEventTimeout(&event, static_cast<int>((timeout + 999) / 1000));
        if (got == 0)
            continue;
        _Translate(event);
        while (SDL_PollEvent(&event) != 0)
            _Translate(event);
        // A key whose text did not come with it types the layout's character now.
        for (InputMessage& input : finish_pending_key(fInput))
            QueueInput(_KitId(input.windowId), input.message);
        DeliverInput(host);
    }
}

} // namespace BPrivate
