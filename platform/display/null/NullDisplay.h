// A display without a screen, for tests: it keeps what every window published and which
// window is in front, so tests can read what a screen would show.
#ifndef NULL_DISPLAY_H
#define NULL_DISPLAY_H

#include "../../interface/Display.h"
#include "../Picture.h"

#include <atomic>
#include <map>
#include <utility>

namespace BPrivate {

class NullDisplay : public Display {
public:
    explicit NullDisplay(DisplayClipboard& clipboard);
    ~NullDisplay() override;

    // The display of the running application, when it is a null display.
    static NullDisplay* Current();

    void WaitForEvents(DisplayHost& host) override { host.WaitOnQueue(); }
    void Wake() override {}
    void Create(uint32, const WindowSpec&) override {}
    void Show(uint32 window, uint32) override { Raise(window); }
    void Hide(uint32 window) override;
    void Raise(uint32 window) override;
    void SetTitle(uint32, const std::string&) override {}
    void Move(uint32 window, int32 x, int32 y) override;
    void Destroy(uint32 window) override;
    void Publish(uint32 window, const Surface& surface,
                 const std::vector<IntRect>& changed) override;
    bigtime_t FrameInterval() const override { return fFrameInterval.load(); }

    // A screen that shows a new picture every `interval` microseconds, as a real one does.
    void SetFrameInterval(bigtime_t interval) { fFrameInterval.store(interval); }
    // How many times the window published.
    int32 PublishCount(uint32 window) const;

    // The colour the screen shows at (x, y) of the window's content, as 0xRRGGBB;
    // -1 when nothing was published there.
    int32 PixelAt(uint32 window, int32 x, int32 y) const;
    // The window shown or raised last and not hidden since, or 0.
    uint32 Front() const;
    // Where the window's content was put last, or (-1, -1) when it never was.
    std::pair<int32, int32> Position(uint32 window) const;
    // The kit's clipboard as the display was handed it: tests play the desktop through it.
    DisplayClipboard& Clipboard() { return fClipboard; }

private:
    DisplayClipboard& fClipboard;
    struct Screen {
        Picture picture;
        int32 publishes = 0;
        std::pair<int32, int32> position{-1, -1};
    };
    std::atomic<bigtime_t> fFrameInterval{0};
    mutable ShortMutex fMutex;
    std::map<uint32, Screen> fScreens GUARDED_BY(fMutex);
    uint32 fFront GUARDED_BY(fMutex) = 0;
};

} // namespace BPrivate

#endif
