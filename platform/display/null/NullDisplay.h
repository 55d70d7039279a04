// A display without a screen, for tests: it keeps what every window published, so tests
// can read the pixels a screen would show, and activates the window shown last.
#ifndef NULL_DISPLAY_H
#define NULL_DISPLAY_H

#include "../Display.h"

#include <map>
#include <mutex>

namespace BPrivate {

class NullDisplay : public Display {
public:
    // The display of the running application, when it is a null display.
    static NullDisplay* Current();

    void WaitForEvents(AppCore& application) override;
    void Wake() override {}
    void WindowShown(WindowCore* window) override;
    void WindowHidden(WindowCore* window) override;
    void WindowGone(WindowCore* window) override;
    void TextInputChanged(WindowCore*) override {}
    void Publish(WindowCore* window, const Surface& surface,
                 const std::vector<IntRect>& changed) override;

    // The colour the screen shows at (x, y) of the window's content, as 0xRRGGBB;
    // -1 when nothing was published there.
    int32 PixelAt(WindowCore* window, int32 x, int32 y) const;
    int32 PublishCount(WindowCore* window) const;
    WindowCore* ActiveWindow() const;

private:
    void _Activate(WindowCore* window);

    struct Screen {
        int32 width = 0;
        int32 height = 0;
        std::vector<uint32> pixels;
        int32 publishes = 0;
    };
    mutable std::mutex fMutex;
    std::map<WindowCore*, Screen> fScreens;
    std::vector<WindowCore*> fShown;
};

} // namespace BPrivate

#endif
