// The real screen: one SDL window per shown BWindow. The main thread applies what the kit
// asked of its windows and pumps SDL's events into the kit. What the windows publish goes to
// the screen at most once per display refresh: on X11 a window's thread sends its small
// updates itself when the server keeps up; the main thread presents the rest. Windows never
// wait for the screen, nor for anything the main thread waits on.
#ifndef SDL_DISPLAY_H
#define SDL_DISPLAY_H

#include "../../interface/Display.h"
#include "../Picture.h"
#include "../QueuedDisplay.h"
#include "../x11/X11ClipboardReader.h"
#include "../x11/X11Presenter.h"
#include "EventTranslator.h"
#include "WindowSystem.h"

#include <SDL.h>

#include <atomic>
#include <map>
#include <mutex>

namespace BPrivate {

class SdlDisplay : public QueuedDisplay {
public:
    explicit SdlDisplay(DisplayClipboard& clipboard);
    ~SdlDisplay() override;

    void WaitForEvents(DisplayHost& host) override;
    void Wake() override;
    void Publish(uint32 window, const Surface& surface,
                 const std::vector<IntRect>& changed) override;
    bigtime_t FrameInterval() const override { return fFrameInterval; }

private:
    // A native window, touched only on the main thread.
    struct Native {
        WindowSpec spec;
        SDL_Window* window = NULL;
        uint32 sdlId = 0;
        bool shown = false;
        // The window it was last shown modal to, 0 for none.
        uint32 parent = 0;
        // Asked for the keyboard before the window manager showed it: given once it has.
        bool focusWanted = false;
        // What lies beyond the picture in a window made larger waits to be painted.
        bool marginStale = false;
        // On X11 the picture goes out without SDL's window surface; elsewhere through it.
        std::unique_ptr<X11Presenter> presenter;
    };

    // What a window published and the screen does not show yet, shared with its thread.
    struct Published {
        Picture picture;
        std::vector<IntRect> dirty;
        // The window's own thread may send through this while the window is shown.
        X11Presenter* direct = NULL;
        bigtime_t lastSent = 0;
    };

    // The main thread's share. Nothing in it that waits on the X server or another client
    // holds fMutex, which the windows' threads take to publish.
    void _Apply(WindowRequest& request) override EXCLUDES(kShortMutexes);
    void _Make(Native& native);
    void _Focus(Native& native);
    // Marks the whole of a window's picture as waiting to be shown.
    void _RepaintAll(uint32 window) EXCLUDES(kShortMutexes);
    // Lets the window's thread send through the presenter, or no longer (NULL).
    void _Direct(uint32 window, X11Presenter* presenter) EXCLUDES(kShortMutexes);
    // The windows whose pictures wait and are due; sets the time until the next one is.
    std::vector<uint32> _Due(bigtime_t* timeout) EXCLUDES(kShortMutexes);
    // Returns whether anything went to the screen.
    bool _Present(uint32 window) EXCLUDES(kShortMutexes);
    // The window's own thread, with fMutex held: sends what waits if it can without waiting.
    // Holds the presenter's send lock when there is something to send.
    std::unique_lock<Mutex> _TrySend(Published& published, bigtime_t now,
                                     std::vector<SDL_Rect>* rects) REQUIRES(fMutex);
    void _Translate(const SDL_Event& event);
    // A view's copy goes to the desktop; a paste goes to the reader, or SDL reads the
    // desktop's where there is none.
    void _SyncClipboard();
    uint32 _KitId(uint32 sdlId) const;

    ShortMutex fMutex;
    std::map<uint32, Published> fPublished GUARDED_BY(fMutex);
    bool fFramesFlowing GUARDED_BY(fMutex) = false;

    std::map<uint32, Native> fWindows;
    // The kit's clipboard, which the desktop's is carried to and from.
    DisplayClipboard& fKitClipboard;
    // On X11 the desktop's clipboard is read on a thread of its own; elsewhere through SDL.
    std::unique_ptr<X11ClipboardReader> fClipboard;
    WindowSystem fSystem;
    InputState fInput;
    uint32 fWakeEvent;
    std::atomic<bool> fWakePosted{false};
    bigtime_t fLastPresent = 0;
    // A window was exposed or changed size: its picture goes out at once, not at the frame.
    bool fRepaintNow = false;
    bigtime_t fFrameInterval = 16667;
    // Screen pixels per pixel of a window's surface.
    int32 fScale = 1;
};

} // namespace BPrivate

#endif
