// What the program and the page share. The program's threads queue what the page must do
// with its windows and publish pixels; the page's own thread queues raw input and, once an
// animation frame, takes the window requests; the compositing worker (or, where there is
// none, the page's thread in the same frame) takes the changed rectangles. It outlives the
// display: once the display has gone, the page's calls find nothing to do.
#ifndef PAGE_BRIDGE_H
#define PAGE_BRIDGE_H

#include "../../interface/Display.h"
#include "../../interface/IntRect.h"
#include "../../interface/Surface.h"
#include "../../support/Mutex.h"
#include "BrowserInput.h"

#include <condition_variable>
#include <map>
#include <string>
#include <vector>

namespace BPrivate {

class PageBridge {
public:
    static PageBridge& Get();

    // The program's side, any thread. The display's clipboard outlives the bridge's opening.
    void Open(DisplayClipboard& clipboard);
    // The kit's clipboard while the display is open, else NULL.
    DisplayClipboard* Clipboard();
    // The page's paste event handed over the desktop's text, just before the key that
    // pastes it; the display takes it once, for the paste that key asks for.
    void Pasted(const std::string& text);
    bool TakePasted(std::string* text);
    // The display is going: the page hears that the program ended.
    void Close();
    // A request for the page, one JSON object; a window's pixels start to count once it
    // is created and stop when it is destroyed.
    void Request(const std::string& json);
    void AddWindow(uint32 window);
    void RemoveWindow(uint32 window);
    // The whole window goes to the page again at its next frame.
    void Repaint(uint32 window);
    void Publish(uint32 window, const Surface& surface, const std::vector<IntRect>& changed);
    // The application's thread: waits until the page queued input or Wake was called, and
    // returns the input.
    std::vector<BrowserEvent> WaitForInput();
    void Wake();

    // The page's side, its own thread.
    void Queue(const BrowserEvent& event);
    // The requests since the last call as a JSON array.
    const std::string& TakeRequests();
    // The rectangles changed since the last call, in the page's pixel order (RGBA).
    struct Frame {
        struct Piece {
            int32 window;
            int32 x;
            int32 y;
            int32 width;
            int32 height;
            int32 offset;
        };
        std::vector<Piece> pieces;
        std::vector<uint8> rgba;
    };
    const Frame& TakeFrame();
    // The news a loop of the page takes: requests, pixels, or both in one loop.
    enum : uint32 { kRequests = 1, kPixels = 2 };
    // The loop that takes `news` stops asking for animation frames when this returns true:
    // none of it was waiting. The next of each kind then calls the waker with that kind, once.
    bool Sleep(uint32 news);
    // Called outside the bridge's lock, on the thread that has news for a sleeping loop.
    using Waker = void (*)(uint32 news);
    void SetWaker(Waker waker);

private:
    // Under the lock: the waker to call if the loop of `news` sleeps, which it then no
    // longer does.
    Waker _TakeSleeper(uint32 news) REQUIRES(fMutex);
    Waker _Store(uint32 window, const Surface& surface, const std::vector<IntRect>& changed)
        REQUIRES(fMutex);

    struct Picture {
        int32 width = 0;
        int32 height = 0;
        // Each pixel R, G, B, A bytes, as the page was sent them.
        std::vector<uint32> rgba;
        std::vector<IntRect> dirty;
    };

    ShortMutex fMutex;
    std::condition_variable fSignal;
    bool fOpen GUARDED_BY(fMutex) = false;
    DisplayClipboard* fClipboard GUARDED_BY(fMutex) = nullptr;
    bool fHasPasted GUARDED_BY(fMutex) = false;
    std::string fPasted GUARDED_BY(fMutex);
    bool fWoken GUARDED_BY(fMutex) = false;
    // The news whose loops sleep.
    uint32 fAsleep GUARDED_BY(fMutex) = 0;
    Waker fWaker GUARDED_BY(fMutex) = nullptr;
    std::vector<BrowserEvent> fInput GUARDED_BY(fMutex);
    std::string fRequests GUARDED_BY(fMutex);
    std::map<uint32, Picture> fPictures GUARDED_BY(fMutex);
    // Owned by the page's thread between its calls.
    std::string fTakenRequests;
    Frame fFrame;
};

} // namespace BPrivate

#endif
