// A display's own copy of what a window published, taken on the window's thread so that
// the window can draw on while the display shows it.
#ifndef PICTURE_H
#define PICTURE_H

#include "../interface/IntRect.h"
#include "../interface/Surface.h"

#include <vector>

namespace BPrivate {

struct Picture {
    int32 width = 0;
    int32 height = 0;
    // Rows lie `width` pixels apart, in the surface's own 32-bit format.
    std::vector<uint32> pixels;

    // Copies the changed rectangles of the surface; a surface of another size first makes
    // the picture its size, filled with `fill`. Returns what the copy changed: all of the
    // rectangles after a new size, else only where the picture held other pixels.
    std::vector<IntRect> Take(const Surface& surface, const std::vector<IntRect>& changed,
                              uint32 fill);
};

} // namespace BPrivate

#endif
