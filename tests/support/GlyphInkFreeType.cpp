// The desktop's reference: the kit's family as fontconfig finds it, rendered by FreeType
// with the engine's light hinting.
#include "GlyphInk.h"

#include "interface/TextEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>

namespace {

// Asks fontconfig for the closest match to the kit's family at regular or bold weight and returns
// the path of its file. Without a match, or when the match names no file, the result is an empty
// string; FT_New_Face then cannot open a face and GlyphInkOf reports a glyph without ink.
std::string font_file(bool bold) {
    std::string file;
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(BPrivate::kFaceFamily));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
    // rules first and then the defaults for whatever is still unset.
    FcConfigSubstitute(NULL, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(NULL, pattern, &result);
    FcChar8* path = NULL;
    // The path points into the match and is not a copy, so it has to be put in the string before
    // the match is destroyed.
    if (match != NULL && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match != NULL)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

GlyphInk GlyphInkOf(uint32 code, int32 pixels, bool bold) {
    GlyphInk ink = {0, 0, 0, 0};
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0)
        return ink;
    FT_Face face;
    if (FT_New_Face(library, font_file(bold).c_str(), 0, &face) == 0) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) == 0 &&
            FT_Load_Char(face, code, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) == 0) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            int32 first = -1, last = -1, left = 1 << 30, right = -1;
            for (int32 row = 0; row < static_cast<int32>(bitmap.rows); row++) {
                const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
                for (int32 col = 0; col < static_cast<int32>(bitmap.width); col++) {
                    if (line[col] != 0) {
                        first = first < 0 ? row : first;
                        last = row;
                        left = std::min(left, col);
                        right = std::max(right, col + 1);
                    }
                }
            }
            if (first >= 0) {
                // bitmap_top counts the rows from the baseline up to the bitmap's first row. With
                // top 9 and ink in rows 0 to 11, above is 9 - 0 = 9 and below is 11 + 1 - 9 = 3. A
                // mark that ends above the baseline gets a negative below.
                int32 top = face->glyph->bitmap_top;
                int32 x = face->glyph->bitmap_left;
                ink = {top - first, last + 1 - top, x + left, x + right};
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ink;
}
