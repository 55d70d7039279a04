// Which rows a glyph inks, read from the font the kit's text engine uses through that font
// library's own rendering, not through the engine: what a line of text must have room for.
#ifndef GLYPH_INK_H
#define GLYPH_INK_H

#include <SupportDefs.h>

// Rows with ink above the baseline, and from the baseline's row (the pen's) down; the
// first column with ink and the one after the last, from the pen's start. All 0 for a glyph
// without ink.
struct GlyphInk {
    int32 above;
    int32 below;
    int32 left;
    int32 right;
};

GlyphInk GlyphInkOf(uint32 code, int32 pixels, bool bold);

#endif
