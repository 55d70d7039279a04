// Copies what the windows published (0x00RRGGBB per uint32) onto an SDL surface in the
// screen's own pixel format, each pixel a scale-by-scale block on dense screens.
#ifndef SURFACE_COPY_H
#define SURFACE_COPY_H

#include "../../interface/IntRect.h"

#include <GraphicsDefs.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace BPrivate {

// A window's published picture; rows lie `stride` pixels apart.
struct PublishedPixels {
    const uint32* pixels;
    int32 width;
    int32 height;
    int32 stride;
};

// Writes the changed rectangles of the picture into the surface, converted into its format
// once per rectangle; nothing outside the picture is read and nothing outside the surface
// is written. Returns the surface's rectangles written, in screen pixels.
std::vector<SDL_Rect> copy_to_surface(const PublishedPixels& from,
                                      const std::vector<IntRect>& changed, int32 scale,
                                      SDL_Surface* to);

// Paints the parts of the surface beyond the picture (a window made larger than its frame)
// in the colour; returns the rectangles painted.
std::vector<SDL_Rect> fill_outside(const PublishedPixels& from, int32 scale, rgb_color colour,
                                   SDL_Surface* to);

// Why no picture can be shown through the surface (there is none, its colours are indexed,
// its format is one SDL cannot convert into), or nothing when it can.
std::string cannot_copy_to(const SDL_Surface* surface);

} // namespace BPrivate

#endif
