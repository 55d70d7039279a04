/*
 * Keeps in memory what windows publish, in place of a screen, so that a caller can ask for a
 * window's pixels, position and publish count, and which window is in front. The display calls
 * change fScreens and fFront under fMutex, and the queries read them under the same lock. Current
 * gives the display made last, until that one is destroyed.
 */
#include "NullDisplay.h"

#include <atomic>

namespace BPrivate {

static std::atomic<NullDisplay*> sCurrent{NULL};

Display* create_display(DisplayClipboard& clipboard) {
    return new NullDisplay(clipboard);
}

NullDisplay::NullDisplay(DisplayClipboard& clipboard) : fClipboard(clipboard) {
    sCurrent.store(this);
}

NullDisplay::~NullDisplay() {
    NullDisplay* self = this;
    // Clears the pointer only if it still names this display; a newer one stays current. The
    // exchange needs a variable it can write to, hence the copy of this.
    sCurrent.compare_exchange_strong(self, NULL);
}

NullDisplay* NullDisplay::Current() {
    return sCurrent.load();
}

void NullDisplay::Hide(uint32 window) {
    ShortLock guard(fMutex);
    if (fFront == window)
        fFront = 0;
}

void NullDisplay::Raise(uint32 window) {
    ShortLock guard(fMutex);
    fFront = window;
}

void NullDisplay::Move(uint32 window, int32 x, int32 y) {
    ShortLock guard(fMutex);
    // Makes the entry if there is none; until something is published its picture is empty and
    // PixelAt answers -1.
    fScreens[window].position = {x, y};
}

std::pair<int32, int32> NullDisplay::Position(uint32 window) const {
    ShortLock guard(fMutex);
    auto it = fScreens.find(window);
    return it == fScreens.end() ? std::make_pair(-1, -1) : it->second.position;
}

uint32 NullDisplay::Front() const {
    ShortLock guard(fMutex);
    return fFront;
}

void NullDisplay::Destroy(uint32 window) {
    ShortLock guard(fMutex);
    fScreens.erase(window);
    if (fFront == window)
        fFront = 0;
}

void NullDisplay::Publish(uint32 window, const Surface& surface,
                          const std::vector<IntRect>& changed) {
    ShortLock guard(fMutex);
    Screen& screen = fScreens[window];
    // Where nothing was published since the last change of size, PixelAt reads 0xffffff. The count
    // below goes up even if no pixel changed.
    screen.picture.Take(surface, changed, 0xffffffffu);
    screen.publishes++;
}

int32 NullDisplay::PublishCount(uint32 window) const {
    ShortLock guard(fMutex);
    auto it = fScreens.find(window);
    return it != fScreens.end() ? it->second.publishes : 0;
}

int32 NullDisplay::PixelAt(uint32 window, int32 x, int32 y) const {
    ShortLock guard(fMutex);
    auto it = fScreens.find(window);
    if (it == fScreens.end())
        return -1;
    const Picture& picture = it->second.picture;
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
        return -1;
    // Dropping the top byte keeps a pixel from ever being negative, so -1 can only mean there is
    // none.
    return static_cast<int32>(picture.pixels[static_cast<size_t>(y) * picture.width + x] &
                              0xffffff);
}

} // namespace BPrivate
