/*
 * Builds the 256-entry palette once and finds the palette index for a colour. Tables holds the
 * colours, the same colours as 32-bit pixels, and a sorted list for exact lookups; it is filled on
 * first use and only read afterwards. IndexFor tries the sorted list first and falls back to
 * scanning for the nearest colour. The public color_map is derived from the same tables, so its
 * indices agree with those used for drawing.
 */
#include "ColorMap.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace BPrivate {

namespace {

struct Tables {
    rgb_color colors[256];
    uint32 pixels[256];
    // (colour key, index) sorted by key; the first index of a colour wins.
    std::vector<std::pair<uint32, uint8>> exact;

    // The parts must add up to exactly 256: 216 cube entries, 1 orange, 32 greys and 7 extras. A
    // cube entry sits at 36r + 6g + b, so index 63 starts as levels 1, 4, 3, which is (51, 204,
    // 153), and that colour ends up at 215 after the swap with white.
    Tables() {
        static const uint8 levels[6] = {0, 51, 102, 153, 204, 255};
        int32 n = 0;
        for (int32 r = 0; r < 6; r++) {
            for (int32 g = 0; g < 6; g++) {
                for (int32 b = 0; b < 6; b++)
                    colors[n++] = make_color(levels[r], levels[g], levels[b]);
            }
        }
        // White belongs at 63; the cube entry there moves to white's place.
        std::swap(colors[ColorMap::kWhiteIndex], colors[215]);
        colors[n++] = make_color(255, 127, 0);
        for (int32 k = 1; k <= 32; k++) {
            // Adding 16 rounds to the nearest of 33 even steps: k = 1 gives 8 and k = 32 gives
            // 247. Black and white are left out because the cube has them.
            uint8 v = static_cast<uint8>((255 * k + 16) / 33);
            colors[n++] = make_color(v, v, v);
        }
        static const rgb_color extras[] = {
            {216, 216, 216, 255}, {232, 232, 232, 255}, {184, 184, 184, 255}, {96, 96, 96, 255},
            {255, 203, 0, 255},   {0, 0, 229, 255},     {119, 116, 119, 255}};
        for (const rgb_color& c : extras)
            colors[n++] = c;

        for (int32 i = 0; i < 256; i++) {
            pixels[i] = rgb32_of(colors[i]);
            exact.emplace_back(Key(colors[i]), static_cast<uint8>(i));
        }
        // The sort must be stable so that equal colours stay in index order. Grey 216 occurs at
        // 244, from the ramp, and at 249, from the extras; lower_bound then finds 244.
        std::stable_sort(exact.begin(), exact.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    static uint32 Key(rgb_color c) {
        // Alpha is left out, so colours that differ only in alpha get the same index.
        return static_cast<uint32>(c.red) << 16 | static_cast<uint32>(c.green) << 8 | c.blue;
    }
};

const Tables& tables() {
    // A local static is built on the first call, and just once even if several threads arrive
    // together.
    static const Tables sTables;
    return sTables;
}

} // namespace

const rgb_color* ColorMap::Colors() {
    return tables().colors;
}

const uint32* ColorMap::Pixels() {
    return tables().pixels;
}

uint8 ColorMap::IndexFor(rgb_color color) {
    const Tables& t = tables();
    uint32 key = Tables::Key(color);
    auto it = std::lower_bound(t.exact.begin(), t.exact.end(), key,
                               [](const auto& entry, uint32 k) { return entry.first < k; });
    if (it != t.exact.end() && it->first == key)
        return it->second;

    int32 best = 0;
    // The largest possible distance is 3 * 255 * 255 = 195075, so the sums fit easily in an int32
    // and the first entry always replaces this start value.
    int32 bestDistance = INT32_MAX;
    for (int32 i = 0; i < 256; i++) {
        int32 dr = t.colors[i].red - color.red;
        int32 dg = t.colors[i].green - color.green;
        int32 db = t.colors[i].blue - color.blue;
        int32 distance = dr * dr + dg * dg + db * db;
        // Strictly less, so that the lower index wins when two entries are equally near.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<uint8>(best);
}

} // namespace BPrivate

const color_map* system_colors() {
    // Built on the first call and kept for the life of the program; callers share the one map and
    // must not free it.
    static color_map* sMap = [] {
        color_map* map = new color_map;
        map->id = 0;
        const rgb_color* colors = BPrivate::ColorMap::Colors();
        memcpy(map->color_list, colors, sizeof(map->color_list));
        // Each entry maps to the index of its RGB complement: white at 63 goes to black at 0, and
        // 0 goes back to 63.
        for (int32 i = 0; i < 256; i++) {
            rgb_color inverse =
                make_color(255 - colors[i].red, 255 - colors[i].green, 255 - colors[i].blue);
            map->inversion_map[i] = BPrivate::ColorMap::IndexFor(inverse);
        }
        // The position is a 15-bit colour, 5 bits each of red, green and blue from the top.
        // Scaling by 255 / 31 makes 31 reach exactly 255, so entry 32767 is white; 16 becomes 131.
        for (int32 i = 0; i < 32768; i++) {
            rgb_color c = make_color(static_cast<uint8>(((i >> 10) & 31) * 255 / 31),
                                     static_cast<uint8>(((i >> 5) & 31) * 255 / 31),
                                     static_cast<uint8>((i & 31) * 255 / 31));
            map->index_map[i] = BPrivate::ColorMap::IndexFor(c);
        }
        return map;
    }();
    return sMap;
}
