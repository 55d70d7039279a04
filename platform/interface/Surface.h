// A block of pixel memory the rasteriser draws into: a window's 32-bit surface or a
// bitmap's bits.
#ifndef SURFACE_H
#define SURFACE_H

#include <GraphicsDefs.h>

#include "IntRect.h"

namespace BPrivate {

struct Surface {
    uint8* bits = NULL;
    int32 bytesPerRow = 0;
    int32 width = 0;
    int32 height = 0;
    color_space space = B_NO_COLOR_SPACE;

    IntRect Bounds() const { return IntRect(0, 0, width - 1, height - 1); }
    uint8* Row(int32 y) const { return bits + static_cast<ptrdiff_t>(y) * bytesPerRow; }
    int32 BytesPerPixel() const { return space == B_CMAP8 || space == B_GRAY8 ? 1 : 4; }
    // The spaces the rasteriser draws into and copies from; pixels of the others are only
    // held, for their owner to read and write.
    bool Drawable() const {
        return bits != NULL &&
               (space == B_CMAP8 || space == B_GRAY8 || space == B_RGB32 || space == B_RGBA32);
    }
};

} // namespace BPrivate

#endif
