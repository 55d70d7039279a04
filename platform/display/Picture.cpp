/*
 * Brings a display's copy of a window up to date and reports the boxes that really changed. Each
 * published rectangle is clipped to the surface, then copied whole if the picture has just taken a
 * new size, or else compared row by row, with ChangeTrace writing the differing pixels and joining
 * them into boxes. The picture is both the old state compared against and the place the new pixels
 * go, so publishing the same content again returns nothing.
 */
#include "Picture.h"

#include "ChangeTrace.h"

#include <algorithm>
#include <cstring>

namespace BPrivate {

static const int32 kStretch = 64;

std::vector<IntRect> Picture::Take(const Surface& surface, const std::vector<IntRect>& changed,
                                   uint32 fill) {
    // A new size is all news: the screen holds nothing of it, whatever the fill.
    bool fresh = width != surface.width || height != surface.height;
    if (fresh) {
        width = surface.width;
        height = surface.height;
        pixels.assign(static_cast<size_t>(width) * height, fill);
    }
    std::vector<IntRect> taken;
    auto take = [&taken](const IntRect& box) { taken.push_back(box); };
    for (IntRect rect : changed) {
        rect = rect.Intersect(surface.Bounds());
        if (!rect.IsValid())
            continue;
        size_t bytes = static_cast<size_t>(rect.Width()) * 4;
        if (fresh) {
            for (int32 y = rect.top; y <= rect.bottom; y++)
                memcpy(&pixels[static_cast<size_t>(y) * width + rect.left],
                       surface.Row(y) + static_cast<ptrdiff_t>(rect.left) * 4, bytes);
            taken.push_back(rect);
            continue;
        }
        // Where two rectangles overlap, the second finds the pixels already copied and reports
        // nothing there.
        ChangeTrace<decltype(take)> trace(take);
        for (int32 y = rect.top; y <= rect.bottom; y++) {
            uint32* to = &pixels[static_cast<size_t>(y) * width + rect.left];
            const uint32* from =
                reinterpret_cast<const uint32*>(surface.Row(y)) + static_cast<ptrdiff_t>(rect.left);
            // Needed for equal rows too: they extend no box, so the next start hands over the
            // boxes that ended above.
            trace.StartRow(y);
            if (memcmp(to, from, bytes) == 0)
                continue;
            // Pixel by pixel only where a stretch differs: a frame's edge changes two
            // pixels of a row as wide as the arena.
            for (int32 at = 0; at < rect.Width(); at += kStretch) {
                int32 count = std::min(kStretch, rect.Width() - at);
                if (memcmp(to + at, from + at, static_cast<size_t>(count) * 4) != 0)
                    trace.Put(to + at, count, rect.left + at,
                              [from, at](int32 i) { return from[at + i]; });
            }
        }
        // Without this, boxes reaching the last row would be lost with the trace.
        trace.Finish();
    }
    return taken;
}

} // namespace BPrivate
