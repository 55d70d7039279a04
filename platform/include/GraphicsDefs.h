// Colours, patterns, colour spaces and the system colour map.
#ifndef KIT_GRAPHICS_DEFS_H
#define KIT_GRAPHICS_DEFS_H

#include <SupportDefs.h>

// Defines the plain data that drawing code passes around: patterns, colours, pixel formats and
// modes. A B_CMAP8 pixel is a one-byte index into color_map's color_list, whose 256 entries cover
// every value a uint8 can hold.
struct pattern {
    uint8 data[8];
};

extern const pattern B_SOLID_HIGH;
extern const pattern B_MIXED_COLORS;
extern const pattern B_SOLID_LOW;

struct rgb_color {
    uint8 red;
    uint8 green;
    uint8 blue;
    uint8 alpha;

    // Alpha counts too: two colours alike in red, green and blue but not in alpha are unequal.
    bool operator==(const rgb_color& c) const {
        return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
    }
    bool operator!=(const rgb_color& c) const { return !(*this == c); }
};

inline rgb_color make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255) {
    rgb_color c = {red, green, blue, alpha};
    return c;
}

extern const rgb_color B_TRANSPARENT_COLOR;
extern const uint8 B_TRANSPARENT_MAGIC_CMAP8;

struct color_map {
    int32 id;
    rgb_color color_list[256];
    uint8 inversion_map[256];
    // 32768 is 2^15, one entry for each colour of five bits a channel.
    uint8 index_map[32768];
};

// The 256-entry map every B_CMAP8 pixel indexes; entry 63 is white.
const color_map* system_colors();

// Identifiers, not flags or depths: B_RGB24 is 3, which is also B_GRAY8 | B_GRAY1, so compare
// whole values.
enum color_space {
    B_NO_COLOR_SPACE = 0x0000,
    B_RGB32 = 0x0008,
    B_RGBA32 = 0x2008,
    B_RGB24 = 0x0003,
    B_RGB16 = 0x0005,
    B_RGB15 = 0x0010,
    B_CMAP8 = 0x0004,
    B_GRAY8 = 0x0002,
    B_GRAY1 = 0x0001
};

enum drawing_mode {
    B_OP_COPY,
    B_OP_OVER,
    B_OP_ERASE,
    B_OP_INVERT,
    B_OP_ADD,
    B_OP_SUBTRACT,
    B_OP_BLEND,
    B_OP_MIN,
    B_OP_MAX,
    B_OP_SELECT,
    B_OP_ALPHA
};

#endif
