// The browser's and Windows' reference: the built-in faces, rendered by stb_truetype.
#include "GlyphInk.h"

#include "display/fonts/EmbeddedFonts.h"

#include <algorithm>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

GlyphInk GlyphInkOf(uint32 code, int32 pixels, bool bold) {
    GlyphInk ink = {0, 0, 0, 0};
    const unsigned char* data = bold ? BPrivate::kSansBoldFont : BPrivate::kSansFont;
    stbtt_fontinfo font;
    if (stbtt_InitFont(&font, data, stbtt_GetFontOffsetForIndex(data, 0)) == 0)
        return ink;
    // Scales the em square to the pixel size, as FT_Set_Pixel_Sizes does for a scalable face, so
    // both references mean the same by `pixels`. Scaling by ascent to descent would give another
    // glyph size.
    float scale = stbtt_ScaleForMappingEmToPixels(&font, static_cast<float>(pixels));
    int width = 0, height = 0, left = 0, top = 0;
    // The bitmap has one coverage byte per pixel and no padding between rows, hence row * width
    // below. A glyph without an outline, such as a space, gives no bitmap and a size of 0, so the
    // loops do not run.
    unsigned char* bitmap = stbtt_GetCodepointBitmap(&font, scale, scale, static_cast<int>(code),
                                                     &width, &height, &left, &top);
    int32 first = -1, last = -1, right = -1;
    int32 first_col = 1 << 30;
    for (int32 row = 0; row < height; row++) {
        for (int32 col = 0; col < width; col++) {
            if (bitmap[row * width + col] != 0) {
                first = first < 0 ? row : first;
                last = row;
                first_col = std::min(first_col, col);
                right = std::max(right, col + 1);
            }
        }
    }
    stbtt_FreeBitmap(bitmap, NULL);
    // The bitmap's top left is (left, top) from the pen's start, top negative above it.
    if (first >= 0)
        ink = {-(top + first), top + last + 1, left + first_col, left + right};
    // With top -9 and ink in rows 0 to 11, above is 9 and below is -9 + 11 + 1 = 3.
    return ink;
}
