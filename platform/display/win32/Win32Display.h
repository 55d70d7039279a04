// Windows: one native window per shown kit window. The main thread applies what the kit
// asked of its windows, turns their messages into the kit's input, and sends what the
// windows published to the screen at most once a display refresh; windows never wait for
// the screen.
#ifndef WIN32_DISPLAY_H
#define WIN32_DISPLAY_H

#include "../../interface/Display.h"
#include "../../support/Mutex.h"
#include "../Picture.h"
#include "../QueuedDisplay.h"
#include "DpiFunctions.h"
#include "Win32Input.h"

#include <windows.h>

#include <map>

namespace BPrivate {

class Win32Display : public QueuedDisplay {
public:
    explicit Win32Display(DisplayClipboard& clipboard);
    ~Win32Display() override;

    void WaitForEvents(DisplayHost& host) override;
    void Wake() override;
    void Publish(uint32 window, const Surface& surface,
                 const std::vector<IntRect>& changed) override;
    bigtime_t FrameInterval() const override { return fFrameInterval; }

    // The window procedure, on the main thread; it never takes the display's mutex, since
    // Windows calls it from inside the calls that apply the kit's requests.
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    // What a window published, under fMutex.
    struct Published {
        Picture picture;
        std::vector<IntRect> dirty;
    };

    // The native window, the main thread's alone: its screen copy is the picture at the
    // window's scale, in the form Windows takes, and repaints it at once.
    struct Native {
        WindowSpec spec;
        HWND hwnd = NULL;
        bool shown = false;
        uint32 modalTo = 0;
        int32 scale = 1;
        std::vector<uint32> screen;
        int32 width = 0;
        int32 height = 0;
    };

    // Windows calls the window procedure from inside these calls.
    void _Apply(WindowRequest& request) override EXCLUDES(kShortMutexes);
    void _Make(uint32 id, Native& native);
    // Puts the window's content at (x, y) in window units.
    void _Place(Native& native, int32 x, int32 y);
    void _MarkWhole(uint32 id);
    // Returns how long until the next frame is due, -1 for never.
    bigtime_t _Present();
    void _Blit(const Native& native, HDC dc, const RECT& area) const;
    void _SyncClipboard();
    void _Rescale(Native& native, UINT dpi, const RECT& suggested);
    uint32 _KitId(HWND hwnd) const;

    ShortMutex fMutex;
    std::map<uint32, Published> fPublished GUARDED_BY(fMutex);
    bool fFramesFlowing GUARDED_BY(fMutex) = false;

    std::map<uint32, Native> fNatives;
    Win32InputState fInput;
    HANDLE fWake;
    // The kit's clipboard, which the desktop's is carried to and from.
    DisplayClipboard& fKitClipboard;
    // A message-only window: the clipboard's owner when the program sets it.
    HWND fHelper;
    DWORD fClipboardSequence = 0;
    bigtime_t fLastPresent = 0;
    // A window was exposed: its picture goes out at once, not at the next frame.
    bool fRepaintNow = false;
    bigtime_t fFrameInterval = 16667;
    DpiFunctions fDpi;
    // Screen pixels per window unit where a new window opens.
    int32 fScale = 1;
};

} // namespace BPrivate

#endif
