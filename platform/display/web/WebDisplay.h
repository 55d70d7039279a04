// The browser: each window a canvas on the page, made, shown and stacked by the page's own
// script; the program runs in workers and only hands the page requests and the pixels its
// windows publish, which the page composites at its animation frames.
#ifndef WEB_DISPLAY_H
#define WEB_DISPLAY_H

#include "../../interface/Display.h"
#include "BrowserInput.h"

namespace BPrivate {

class WebDisplay : public Display {
public:
    explicit WebDisplay(DisplayClipboard& clipboard);
    ~WebDisplay() override;

    void WaitForEvents(DisplayHost& host) override;
    void Wake() override;
    void Create(uint32 window, const WindowSpec& spec) override;
    void Show(uint32 window, uint32 modalTo) override;
    void Hide(uint32 window) override;
    void Raise(uint32 window) override;
    void SetTitle(uint32 window, const std::string& title) override;
    void Move(uint32 window, int32 x, int32 y) override;
    void Destroy(uint32 window) override;
    void Publish(uint32 window, const Surface& surface,
                 const std::vector<IntRect>& changed) override;
    // The page composites at its animation frames, 60 a second.
    bigtime_t FrameInterval() const override { return 16667; }

private:
    DisplayClipboard& fClipboard;
    // Only the application's thread translates.
    BrowserInputState fInput;
};

} // namespace BPrivate

#endif
