/*
 * Copies a window's published 32-bit pixels into an SDL surface, enlarging each pixel to a block
 * of scale by scale screen pixels, and paints the part of the surface the picture does not reach.
 * The copy and the fill each return the screen rectangles they wrote, in surface coordinates. A
 * separate check tells beforehand whether a surface's format can be written at all; the copy
 * relies on it, since it ignores the results of SDL's conversions.
 */
#include "SurfaceCopy.h"

#include <algorithm>
#include <cstring>

namespace BPrivate {

namespace {

// How the windows publish their pixels.
const Uint32 kPublished = SDL_PIXELFORMAT_XRGB8888;

// Repeats each pixel of `rows` rows `scale` times along its row, `width` pixels in all.
// The usual scales are known when compiled (kScale), so that the repeats are plain stores.
template <int32 kScale>
void widen_by(const uint32* from, int32 fromStride, int32 rows, int32 scale, int32 width,
              uint32* to, size_t toStride) {
    // With kScale 0 the factor is taken from scale at run time, so it must not be zero there.
    const int32 k = kScale != 0 ? kScale : scale;
    const int32 whole = width / k;
    // A surface whose width is no multiple of the scale cuts the last block short: width 7 at
    // scale 3 gives two whole blocks and a rest of 1. With no rest, in[whole] is never read.
    const int32 rest = width - whole * k;
    for (int32 y = 0; y < rows; y++) {
        const uint32* in = from + static_cast<size_t>(y) * fromStride;
        uint32* out = to + static_cast<size_t>(y) * toStride;
        for (int32 x = 0; x < whole; x++) {
            const uint32 pixel = in[x];
            for (int32 i = 0; i < k; i++)
                out[x * k + i] = pixel;
        }
        for (int32 i = 0; i < rest; i++)
            out[whole * k + i] = in[whole];
    }
}

void widen(const uint32* from, int32 fromStride, int32 rows, int32 scale, int32 width, uint32* to,
           size_t toStride) {
    switch (scale) {
    case 2:
        widen_by<2>(from, fromStride, rows, scale, width, to, toStride);
        break;
    case 3:
        widen_by<3>(from, fromStride, rows, scale, width, to, toStride);
        break;
    case 4:
        widen_by<4>(from, fromStride, rows, scale, width, to, toStride);
        break;
    default:
        widen_by<0>(from, fromStride, rows, scale, width, to, toStride);
        break;
    }
}

} // namespace

// Clips each changed rectangle to what both picture and surface hold, then copies it. Rectangles
// left empty are skipped, so the result may be shorter than changed; overlapping ones are copied
// and reported again. The scale must be at least 1, as it divides the surface's size.
std::vector<SDL_Rect> copy_to_surface(const PublishedPixels& from,
                                      const std::vector<IntRect>& changed, int32 scale,
                                      SDL_Surface* to) {
    std::vector<SDL_Rect> written;
    written.reserve(changed.size());
    const int32 k = scale;
    const Uint32 format = to->format->format;
    const int32 bytes = to->format->BytesPerPixel;
    // The picture's pixels whose blocks lie at least partly on the surface.
    const IntRect shown =
        IntRect(0, 0, from.width - 1, from.height - 1)
            .Intersect(IntRect(0, 0, (to->w + k - 1) / k - 1, (to->h + k - 1) / k - 1));
    // Kept outside the loop so that later rectangles can reuse its memory.
    std::vector<uint32> wide;
    for (IntRect rect : changed) {
        rect = rect.Intersect(shown);
        if (!rect.IsValid())
            continue;
        SDL_Rect screen;
        screen.x = rect.left * k;
        screen.y = rect.top * k;
        // The last block may hang over the edge: on a surface 101 wide at scale 2, picture column
        // 50 starts at 100 and gets a width of 1, not 2.
        screen.w = std::min((rect.right + 1) * k, to->w) - screen.x;
        screen.h = std::min((rect.bottom + 1) * k, to->h) - screen.y;
        const uint32* source =
            from.pixels + static_cast<size_t>(rect.top) * from.stride + rect.left;
        uint8* target = static_cast<uint8*>(to->pixels) +
                        static_cast<size_t>(screen.y) * to->pitch +
                        static_cast<size_t>(screen.x) * bytes;
        if (k == 1 && format == kPublished) {
            // Row by row, because the surface's pitch and the picture's stride may differ.
            for (int32 y = 0; y < screen.h; y++)
                memcpy(target + static_cast<size_t>(y) * to->pitch,
                       source + static_cast<size_t>(y) * from.stride,
                       static_cast<size_t>(screen.w) * 4);
        } else if (k == 1) {
            SDL_ConvertPixels(screen.w, screen.h, kPublished, source, from.stride * 4, format,
                              target, to->pitch);
        } else {
            // Each row of the picture goes once into the first screen row of its blocks,
            // which is then copied into the block's other rows.
            const int32 rows = rect.Height();
            // Stepping by a whole block's height leaves the rows between untouched until the loop
            // below fills them.
            const int32 blockPitch = to->pitch * k;
            if (format == kPublished) {
                widen(source, from.stride, rows, k, screen.w, reinterpret_cast<uint32*>(target),
                      static_cast<size_t>(blockPitch) / 4);
            } else {
                // SDL converts formats but does not enlarge here, so the rows are widened in the
                // published format first and converted afterwards.
                wide.resize(static_cast<size_t>(screen.w) * rows);
                widen(source, from.stride, rows, k, screen.w, wide.data(),
                      static_cast<size_t>(screen.w));
                SDL_ConvertPixels(screen.w, rows, kPublished, wide.data(), screen.w * 4, format,
                                  target, blockPitch);
            }
            for (int32 y = 0; y < rows; y++) {
                uint8* first = target + static_cast<size_t>(y) * blockPitch;
                // The bottom block may be cut too: with 5 screen rows at scale 2, the third
                // picture row has a height of 1 and needs no copies.
                int32 height = std::min(k, screen.h - y * k);
                for (int32 i = 1; i < height; i++)
                    memcpy(first + static_cast<size_t>(i) * to->pitch, first,
                           static_cast<size_t>(screen.w) * bytes);
            }
        }
        written.push_back(screen);
    }
    return written;
}

// Paints up to two strips that do not overlap. A picture of 100 by 80 at scale 2 on a surface of
// 250 by 200 leaves 50 by 200 on the right and 200 by 40 below. A surface no larger than the
// scaled picture gives an empty list.
std::vector<SDL_Rect> fill_outside(const PublishedPixels& from, int32 scale, rgb_color colour,
                                   SDL_Surface* to) {
    std::vector<SDL_Rect> painted;
    int width = from.width * scale, height = from.height * scale;
    if (to->w > width)
        painted.push_back({width, 0, to->w - width, to->h});
    if (to->h > height)
        painted.push_back({0, height, std::min(width, to->w), to->h - height});
    Uint32 pixel = SDL_MapRGB(to->format, colour.red, colour.green, colour.blue);
    for (const SDL_Rect& rect : painted)
        SDL_FillRect(to, &rect, pixel);
    return painted;
}

// Returns the reason the surface cannot be written, or an empty string when it can.
std::string cannot_copy_to(const SDL_Surface* surface) {
    if (surface == NULL)
        return std::string("SDL gives it no surface (") + SDL_GetError() + ")";
    const Uint32 format = surface->format->format;
    if (SDL_ISPIXELFORMAT_INDEXED(format))
        return std::string("the screen's colours are indexed (") + SDL_GetPixelFormatName(format) +
               "), not direct";
    // The surface stays in one format; if one pixel converts, every later copy does too.
    const uint32 white = 0xffffff;
    uint8 converted[4];
    // The size is tested first, so that the trial pixel cannot overrun the four bytes of
    // converted.
    if (surface->format->BytesPerPixel > 4 ||
        SDL_ConvertPixels(1, 1, kPublished, &white, 4, format, converted, 4) != 0)
        return std::string("SDL cannot convert into its pixel format, ") +
               SDL_GetPixelFormatName(format);
    return std::string();
}

} // namespace BPrivate
