#include "Picture.h"

#include <cstring>

namespace BPrivate {

std::vector<IntRect> Picture::Take(const Surface& surface, const std::vector<IntRect>& changed,
                                   uint32 fill) {
    if (width != surface.width || height != surface.height) {
        width = surface.width;
        height = surface.height;
        pixels.assign(static_cast<size_t>(width) * height, fill);
    }
    std::vector<IntRect> copied;
    for (IntRect rect : changed) {
        rect = rect.Intersect(surface.Bounds());
        if (!rect.IsValid())
            continue;
        for (int32 y = rect.top; y <= rect.bottom; y++) {
            memcpy(&pixels[static_cast<size_t>(y) * width + rect.left],
                   surface.Row(y) + static_cast<ptrdiff_t>(rect.left) * 4,
                   static_cast<size_t>(rect.Width()) * 4);
        }
        copied.push_back(rect);
    }
    return copied;
}

} // namespace BPrivate
