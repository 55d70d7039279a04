// The system colour map: 256 colours that 8-bit pixels index. Entry 63 is white and the
// only white; every colour the game draws is an exact entry.
#ifndef COLOR_MAP_H
#define COLOR_MAP_H

#include <GraphicsDefs.h>

namespace BPrivate {

class ColorMap {
public:
    static const uint8 kWhiteIndex = 63;

    static const rgb_color* Colors();
    // The exact entry when there is one, else the nearest (the lowest index on a tie).
    static uint8 IndexFor(rgb_color color);
    // The map as 32-bit pixels in the surface order B, G, R, A, for expanding 8-bit pixels.
    static const uint32* Pixels();
};

// A colour as a B_RGB32 pixel (bytes B, G, R, A in memory).
inline uint32 rgb32_of(rgb_color c) {
    return static_cast<uint32>(c.blue) | static_cast<uint32>(c.green) << 8 |
           static_cast<uint32>(c.red) << 16 | 0xff000000u;
}

} // namespace BPrivate

#endif
