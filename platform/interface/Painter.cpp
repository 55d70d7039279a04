/*
 * Turns lines, rectangles, ellipses, bitmaps and text masks into pixels of one surface. Shapes end
 * in _Put, which applies the pattern and the drawing mode to one pixel, except that spans of a
 * single colour are written directly; bitmaps and text use neither pattern nor mode. Each
 * primitive is cut to fClip before it addresses a row, and adds what it wrote to fTouched, from
 * which callers learn what changed. SetColors must come before the shapes that use the colours, as
 * both start at 0.
 */
#include "Painter.h"

#include "ColorMap.h"
#include "TextEngine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace BPrivate {

// Cutting the clip to the surface here is what lets every later check against fClip alone keep
// rows and columns in bounds.
Painter::Painter(const Surface& target, IntRect clip)
    : fTarget(target), fClip(clip.Intersect(target.Bounds())), fPattern(B_SOLID_HIGH) {}

void Painter::SetColors(rgb_color high, rgb_color low) {
    // Colours are kept in the target's own pixel format, a palette index or a packed 32-bit value,
    // so the drawing loops need no conversion.
    if (fTarget.BytesPerPixel() == 1) {
        fHigh = ColorMap::IndexFor(high);
        fLow = ColorMap::IndexFor(low);
    } else {
        fHigh = rgb32_of(high);
        fLow = rgb32_of(low);
    }
}

bool Painter::_Solid() const {
    for (uint8 row : fPattern.data) {
        if (row != 0xff)
            return false;
    }
    return true;
}

void Painter::_Put(uint8* row, int32 x, int32 y) {
    // The pattern is 8 by 8 and anchored to the surface, not to the shape, so neighbouring shapes
    // line up. Pixel (10, 3) uses row 3 and bit 0x80 >> 2, which is 0x20.
    bool high = (fPattern.data[y & 7] & (0x80 >> (x & 7))) != 0;
    bool onePixel = fTarget.BytesPerPixel() == 1;
    uint32 value;
    switch (fMode) {
    case B_OP_OVER:
        if (!high)
            return;
        value = fHigh;
        break;
    case B_OP_ERASE:
        if (!high)
            return;
        value = fLow;
        break;
    case B_OP_INVERT:
        if (!high)
            return;
        // An index has no complement by its bits, so 8-bit pixels go through the inversion table;
        // on 32 bits the XOR flips the three colours and keeps the top byte.
        value = onePixel ? system_colors()->inversion_map[row[x]]
                         : reinterpret_cast<uint32*>(row)[x] ^ 0x00ffffff;
        break;
    default:
        value = high ? fHigh : fLow;
        break;
    }
    if (onePixel)
        row[x] = static_cast<uint8>(value);
    else
        reinterpret_cast<uint32*>(row)[x] = value;
}

void Painter::_Plot(int32 x, int32 y) {
    if (!fClip.Contains(x, y))
        return;
    _Put(fTarget.Row(y), x, y);
    fTouched = fTouched.Union(IntRect(x, y, x, y));
}

void Painter::_Span(int32 x0, int32 x1, int32 y) {
    // The ends may come in either order, but must be put in order before clipping: afterwards,
    // reversed ends mean that nothing is visible.
    if (x0 > x1)
        std::swap(x0, x1);
    if (y < fClip.top || y > fClip.bottom)
        return;
    x0 = std::max(x0, fClip.left);
    x1 = std::min(x1, fClip.right);
    if (x0 > x1)
        return;
    uint8* row = fTarget.Row(y);
    // A solid pattern that copies or lays over is one colour throughout.
    bool oneColour = _Solid() && (fMode == B_OP_COPY || fMode == B_OP_OVER);
    if (oneColour && fTarget.BytesPerPixel() == 1) {
        // Both ends are inclusive, hence the added 1: a span from 4 to 6 sets 3 bytes.
        memset(row + x0, static_cast<int>(fHigh), static_cast<size_t>(x1 - x0) + 1);
    } else if (oneColour) {
        uint32* pixels = reinterpret_cast<uint32*>(row);
        for (int32 x = x0; x <= x1; x++)
            pixels[x] = fHigh;
    } else {
        for (int32 x = x0; x <= x1; x++)
            _Put(row, x, y);
    }
    fTouched = fTouched.Union(IntRect(x0, y, x1, y));
}

// floor(p / q) for q > 0.
static int64 floor_div(int64 p, int64 q) {
    // C++ division rounds towards zero, so a negative p with a remainder needs one less: -7 / 2
    // gives -3, and the floor is -4.
    int64 d = p / q;
    return (p % q != 0 && p < 0) ? d - 1 : d;
}

void Painter::StrokeLine(int32 x0, int32 y0, int32 x1, int32 y1) {
    if (!fClip.IsValid())
        return;
    int64 dx = static_cast<int64>(x1) - x0;
    int64 dy = static_cast<int64>(y1) - y0;
    // The line steps one pixel at a time along its longer axis, so it has no gaps; on a tie that
    // is x.
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    int64 n = xMajor ? std::llabs(dx) : std::llabs(dy);
    if (n == 0) {
        _Plot(x0, y0);
        return;
    }
    // Pixel i lies at major = a0 + i * step and minor = b0 + round(i * dMinor / n): it
    // depends only on the end points, so clipping the range of i changes no pixel.
    int64 a0 = xMajor ? x0 : y0;
    int64 b0 = xMajor ? y0 : x0;
    int64 step = (xMajor ? dx : dy) > 0 ? 1 : -1;
    int64 dMinor = xMajor ? dy : dx;
    int64 lo = xMajor ? fClip.left : fClip.top;
    int64 hi = xMajor ? fClip.right : fClip.bottom;
    int64 minorLo = xMajor ? fClip.top : fClip.left;
    int64 minorHi = xMajor ? fClip.bottom : fClip.right;

    // The i for which a0 + i * step lies within [lo, hi].
    int64 iFirst = step > 0 ? lo - a0 : a0 - hi;
    // For a0 = 10, step -1 and a clip from 0 to 7, i runs from 3 to 10, which visits 7 down to 0.
    int64 iLast = step > 0 ? hi - a0 : a0 - lo;
    // The range is then held to the line itself, 0 to n, as the clip may reach beyond its ends. A
    // range that comes out empty draws nothing.
    iFirst = std::max<int64>(iFirst, 0);
    iLast = std::min<int64>(iLast, n);
    IntRect touched;
    for (int64 i = iFirst; i <= iLast; i++) {
        // Adding n before dividing by 2n rounds to the nearest pixel, halves upwards. From (0, 0)
        // to (5, 2), i = 0 to 5 gives y = 0, 0, 1, 1, 2, 2.
        int64 minor = b0 + floor_div(2 * i * dMinor + n, 2 * n);
        if (minor < minorLo || minor > minorHi)
            continue;
        int32 major = static_cast<int32>(a0 + i * step);
        int32 x = xMajor ? major : static_cast<int32>(minor);
        int32 y = xMajor ? static_cast<int32>(minor) : major;
        _Put(fTarget.Row(y), x, y);
        touched = touched.Union(IntRect(x, y, x, y));
    }
    fTouched = fTouched.Union(touched);
}

// Closes the current area, so that what is drawn next is reported on its own; if nothing was
// drawn, no area is added.
void Painter::_EndArea() {
    if (fTouched.IsValid())
        fDone.push_back(fTouched);
    fTouched = IntRect();
}

void Painter::StrokeRect(IntRect r) {
    if (!r.IsValid())
        return;
    // Also closes off what earlier primitives touched, which would otherwise be united with the
    // top edge.
    _EndArea();
    _Span(r.left, r.right, r.top);
    _EndArea();
    _Span(r.left, r.right, r.bottom);
    _EndArea();
    // The corners belong to the two rows, so the sides run from one below the top to one above the
    // bottom. Clipping the range first keeps a tall frame from looping over rows that cannot be
    // seen.
    int32 first = std::max(r.top + 1, fClip.top), last = std::min(r.bottom - 1, fClip.bottom);
    for (int32 y = first; y <= last; y++)
        _Plot(r.left, y);
    _EndArea();
    for (int32 y = first; y <= last; y++)
        _Plot(r.right, y);
    _EndArea();
}

void Painter::FillRect(IntRect r) {
    IntRect visible = r.Intersect(fClip);
    // Wholly outside: _Span would take the reversed ends for a span to swap.
    if (!visible.IsValid())
        return;
    for (int32 y = visible.top; y <= visible.bottom; y++)
        _Span(visible.left, visible.right, y);
}

// Visits the outline of an ellipse with whole radii, one quadrant's point at a time,
// by the midpoint method.
template <typename Visit> static void trace_ellipse(int64 a, int64 b, Visit visit) {
    // Starts at the top, (0, b), and ends on the x axis. Radii 3 and 2 visit (0, 2), (1, 2), (2,
    // 1) and (3, 0); the callers mirror these points into the other quadrants.
    int64 a2 = a * a, b2 = b * b;
    int64 x = 0, y = b;
    // px and py hold 2 * b2 * x and 2 * a2 * y, kept up to date by additions; the outline is
    // flatter than -1 as long as px is the smaller.
    int64 px = 0, py = 2 * a2 * y;
    // Region 1: the slope is flatter than -1.
    int64 p = b2 - a2 * b + a2 / 4;
    while (px < py) {
        visit(x, y);
        x++;
        px += 2 * b2;
        // A negative p means that the midpoint between the two candidate pixels lies inside the
        // ellipse, so y stays; otherwise the outline has dropped a row.
        if (p < 0) {
            p += b2 + px;
        } else {
            y--;
            py -= 2 * a2;
            p += b2 + px - py;
        }
    }
    // Region 2: steeper.
    p = b2 * (2 * x + 1) * (2 * x + 1) / 4 + a2 * (y - 1) * (y - 1) - a2 * b2;
    while (y >= 0) {
        visit(x, y);
        y--;
        py -= 2 * a2;
        if (p > 0) {
            p += a2 - py;
        } else {
            x++;
            px += 2 * b2;
            p += a2 - py + px;
        }
    }
}

static const int32 kRadiusLimit = 1 << 20;

// Radii as drawn: whole, not negative, bounded. An ellipse with a radius of 0 is the line
// between its ends; the answer is whether that was drawn already.
bool Painter::_FlatEllipse(int32 cx, int32 cy, int32& rx, int32& ry) {
    // The radii are references, so the callers go on with the adjusted values: -5 becomes 5.
    rx = std::min(std::abs(rx), kRadiusLimit);
    ry = std::min(std::abs(ry), kRadiusLimit);
    if (rx != 0 && ry != 0)
        return false;
    // With one radius 0 this is a straight line through the centre; with both 0 its ends coincide
    // and StrokeLine sets the single centre pixel.
    StrokeLine(cx - rx, cy - ry, cx + rx, cy + ry);
    return true;
}

void Painter::StrokeEllipse(int32 cx, int32 cy, int32 rx, int32 ry) {
    if (_FlatEllipse(cx, cy, rx, ry))
        return;
    trace_ellipse(rx, ry, [&](int64 x, int64 y) {
        int32 ix = static_cast<int32>(x), iy = static_cast<int32>(y);
        _Plot(cx + ix, cy + iy);
        _Plot(cx - ix, cy + iy);
        _Plot(cx + ix, cy - iy);
        _Plot(cx - ix, cy - iy);
    });
}

void Painter::FillEllipse(int32 cx, int32 cy, int32 rx, int32 ry) {
    if (_FlatEllipse(cx, cy, rx, ry))
        return;
    trace_ellipse(rx, ry, [&](int64 x, int64 y) {
        int32 ix = static_cast<int32>(x), iy = static_cast<int32>(y);
        // Each outline point gives the half-width of two rows, one below and one above the centre.
        _Span(cx - ix, cx + ix, cy + iy);
        _Span(cx - ix, cx + ix, cy - iy);
    });
}

void Painter::CopyPixels(const Surface& from, IntRect source, int32 x, int32 y) {
    source = source.Intersect(from.Bounds());
    if (!source.IsValid())
        return;
    IntRect destination = source.Offset(x - source.left, y - source.top).Intersect(fClip);
    if (!destination.IsValid())
        return;
    // Whatever the clip cut off the left and top is skipped in the source too: with x at -4 and
    // the clip starting at 0, reading begins 4 pixels into the source.
    int32 sx = source.left + (destination.left - x);
    int32 sy = source.top + (destination.top - y);
    int32 width = destination.Width();
    int32 fromBpp = from.BytesPerPixel();
    int32 toBpp = fTarget.BytesPerPixel();
    const uint32* map = ColorMap::Pixels();
    for (int32 row = 0; row < destination.Height(); row++) {
        const uint8* in = from.Row(sy + row) + static_cast<ptrdiff_t>(sx) * fromBpp;
        uint8* out =
            fTarget.Row(destination.top + row) + static_cast<ptrdiff_t>(destination.left) * toBpp;
        if (fromBpp == toBpp) {
            // Equal formats are copied byte for byte, so 8-bit indices arrive unchanged.
            memcpy(out, in, static_cast<size_t>(width) * toBpp);
        } else if (fromBpp == 1) {
            uint32* pixels = reinterpret_cast<uint32*>(out);
            int32 i = 0;
            // Eight indices at a time: one load of the row, eight of the map.
            for (; i + 8 <= width; i += 8) {
                uint8 index[8];
                memcpy(index, in + i, sizeof(index));
                for (int32 k = 0; k < 8; k++)
                    pixels[i + k] = map[index[k]];
            }
            // The remaining pixels, fewer than eight: a width of 21 leaves 5 for this loop.
            for (; i < width; i++)
                pixels[i] = map[in[i]];
        } else {
            const uint32* pixels = reinterpret_cast<const uint32*>(in);
            for (int32 i = 0; i < width; i++) {
                uint32 p = pixels[i];
                // Red, green and blue are taken from bits 16, 8 and 0; the top byte plays no part.
                out[i] = ColorMap::IndexFor(make_color(static_cast<uint8>(p >> 16),
                                                       static_cast<uint8>(p >> 8),
                                                       static_cast<uint8>(p)));
            }
        }
    }
    fTouched = fTouched.Union(destination);
}

void Painter::DrawMask(const TextMask& mask, int32 x, int32 y, rgb_color color) {
    IntRect area = IntRect(x, y, x + mask.width - 1, y + mask.height - 1).Intersect(fClip);
    if (!area.IsValid())
        return;
    bool onePixel = fTarget.BytesPerPixel() == 1;
    uint8 index = onePixel ? ColorMap::IndexFor(color) : 0;
    IntRect touched;
    for (int32 py = area.top; py <= area.bottom; py++) {
        // (x, y) is where the mask's top-left pixel falls, so the clipped row py reads mask row py
        // - y, and below, column px - x.
        const uint8* coverage = &mask.coverage[static_cast<size_t>(py - y) * mask.width];
        uint8* row = fTarget.Row(py);
        for (int32 px = area.left; px <= area.right; px++) {
            uint32 a = coverage[px - x];
            if (a == 0)
                continue;
            if (onePixel) {
                // Half coverage decides: 128 and above sets the pixel, anything less leaves the
                // target as it was.
                if (a < 128)
                    continue;
                row[px] = index;
            } else {
                uint32* pixel = reinterpret_cast<uint32*>(row) + px;
                uint32 old = *pixel;
                // Adding 127 rounds to the nearest value instead of down. From 200 to 100 at
                // coverage 64 the result is 44727 / 255 = 175, and full coverage gives exactly the
                // new colour.
                auto mix = [a](uint32 from, uint32 to) {
                    return (from * (255 - a) + to * a + 127) / 255;
                };
                uint32 b = mix(old & 0xff, color.blue);
                uint32 g = mix((old >> 8) & 0xff, color.green);
                uint32 r = mix((old >> 16) & 0xff, color.red);
                *pixel = b | g << 8 | r << 16 | 0xff000000u;
            }
            // Only pixels actually written count, so a mask's empty margins do not enlarge the
            // reported area.
            touched = touched.Union(IntRect(px, py, px, py));
        }
    }
    fTouched = fTouched.Union(touched);
}

} // namespace BPrivate
