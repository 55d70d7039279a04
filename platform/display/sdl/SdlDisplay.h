// The real screen: one SDL window per shown BWindow. The main thread pumps SDL's events
// into the windows' queues and presents what the windows published, at most once per
// display refresh; windows never wait for the screen.
#ifndef SDL_DISPLAY_H
#define SDL_DISPLAY_H

#include "../Display.h"
#include "EventTranslator.h"
#include "WindowSystem.h"

#include <SDL.h>

#include <atomic>
#include <map>
#include <mutex>

namespace BPrivate {

class SdlDisplay : public Display {
public:
    SdlDisplay();
    ~SdlDisplay() override;

    void WaitForEvents(AppCore& application) override;
    void Wake() override;
    void WindowShown(WindowCore* window) override;
    void WindowHidden(WindowCore* window) override;
    void WindowGone(WindowCore* window) override;
    void TextInputChanged(WindowCore* window) override;
    void Publish(WindowCore* window, const Surface& surface,
                 const std::vector<IntRect>& changed) override;

private:
    struct Native {
        SDL_Window* window = NULL;
        uint32 id = 0;
        bool wanted = false;
        bool shown = false;
        int32 width = 0;
        int32 height = 0;
        std::vector<uint32> pixels;
        std::vector<IntRect> dirty;
    };

    // Rectangles of a window's surface that wait to be sent to the X server.
    struct Flush {
        SDL_Window* window;
        std::vector<SDL_Rect> rects;
    };

    // The main thread's share, each called with fMutex held.
    void _ApplyChanges();
    std::vector<Flush> _Present();
    void _Dispatch(const SDL_Event& event, AppCore& application);
    void _Activate(WindowCore* window);
    // Text input follows the active window's focus; the clipboard goes both ways.
    void _SyncTextInput();
    void _SyncClipboard(bool desktopChanged);
    WindowCore* _Find(uint32 id) const;

    std::mutex fMutex;
    std::map<WindowCore*, Native> fWindows;
    std::vector<SDL_Window*> fDoomed;
    // Shown windows, the most recently shown last; the active one is the front.
    std::vector<WindowCore*> fStack;
    WindowCore* fActive = NULL;
    bool fChangesPending = false;
    bool fTextInputOn = false;
    bool fClipboardRead = false;

    InputState fInput;
    WindowSystem fSystem;
    uint32 fWakeEvent;
    std::atomic<bool> fWakePosted{false};
    bigtime_t fLastPresent = 0;
    bool fFramesFlowing = false;
    bigtime_t fFrameInterval = 16667;
    // Screen pixels per pixel of a window's surface.
    int32 fScale = 1;
};

} // namespace BPrivate

#endif
