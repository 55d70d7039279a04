// Rendered glyphs placed along a line, composed into one mask that holds the line's rows,
// the pen's run and every glyph's ink, so no engine's text loses a row or column it inks.
#ifndef GLYPH_RUN_H
#define GLYPH_RUN_H

#include "TextEngine.h"

#include <memory>
#include <vector>

namespace BPrivate {

class GlyphRun {
public:
    GlyphRun(int32 ascent, int32 descent, int32 advance);

    // A glyph's coverage, `rows` rows of `width` bytes `pitch` apart, its top left at
    // (left, top) from the pen's start on the baseline (top negative above it).
    void Add(int32 left, int32 top, int32 width, int32 rows, int32 pitch, const uint8* coverage);

    // Overlapping glyphs keep the larger coverage, so they never wrap around.
    std::shared_ptr<TextMask> Mask() const;

private:
    struct Glyph {
        int32 left;
        int32 top;
        int32 width;
        int32 rows;
        std::vector<uint8> coverage;
    };

    int32 fLeft;
    int32 fTop;
    int32 fRight;
    int32 fBottom;
    int32 fAdvance;
    std::vector<Glyph> fGlyphs;
};

} // namespace BPrivate

#endif
