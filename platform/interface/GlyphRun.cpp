/*
 * Gathers the glyph bitmaps of one line of text and flattens them into a single coverage mask. Add
 * stores a packed copy of each bitmap and widens the line's box to hold it; Mask then sizes the
 * result from that box, so glyphs added after a Mask call appear only in the next one.
 */
#include "GlyphRun.h"

#include <algorithm>

namespace BPrivate {

// The box starts as the pen's run: ascent 9, descent 3 and advance 20 give 20 by 12 pixels even
// with no glyph added.
GlyphRun::GlyphRun(int32 ascent, int32 descent, int32 advance)
    : fLeft(0), fTop(-ascent), fRight(advance), fBottom(descent), fAdvance(advance) {}

void GlyphRun::Add(int32 left, int32 top, int32 width, int32 rows, int32 pitch,
                   const uint8* coverage) {
    if (width <= 0 || rows <= 0)
        return;
    Glyph glyph = {left, top, width, rows, {}};
    glyph.coverage.reserve(static_cast<size_t>(width) * rows);
    for (int32 row = 0; row < rows; row++) {
        const uint8* from = coverage + static_cast<ptrdiff_t>(row) * pitch;
        glyph.coverage.insert(glyph.coverage.end(), from, from + width);
    }
    fLeft = std::min(fLeft, left);
    fTop = std::min(fTop, top);
    fRight = std::max(fRight, left + width);
    fBottom = std::max(fBottom, top + rows);
    fGlyphs.push_back(std::move(glyph));
}

std::shared_ptr<TextMask> GlyphRun::Mask() const {
    auto mask = std::make_shared<TextMask>();
    mask->advance = fAdvance;
    // A broken font's metrics can leave nothing to draw into.
    if (fRight - fLeft <= 0 || fBottom - fTop <= 0)
        return mask;
    mask->width = fRight - fLeft;
    mask->height = fBottom - fTop;
    // Shifts the pen's start into the mask: a glyph reaching 2 pixels left of it makes fLeft -2
    // and the origin 2.
    mask->origin = -fLeft;
    mask->baseline = -fTop;
    mask->coverage.assign(static_cast<size_t>(mask->width) * mask->height, 0);
    for (const Glyph& glyph : fGlyphs) {
        for (int32 row = 0; row < glyph.rows; row++) {
            const uint8* from = &glyph.coverage[static_cast<size_t>(row) * glyph.width];
            uint8* to = &mask->coverage[static_cast<size_t>(glyph.top + row - fTop) * mask->width +
                                        (glyph.left - fLeft)];
            for (int32 col = 0; col < glyph.width; col++)
                to[col] = std::max(to[col], from[col]);
        }
    }
    return mask;
}

} // namespace BPrivate
