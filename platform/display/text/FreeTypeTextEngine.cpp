// Text through FreeType, in DejaVu Sans, the kit's face (else the sans font fontconfig picks
// in its place, else any font it offers), lightly hinted. Faces are opened once per size and
// weight; rendered strings are cached. Used by the displays that draw with the fonts of the
// machine.
#include "../../interface/TextEngine.h"
#include "../../interface/Utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace BPrivate {

namespace {

// Returns an empty string when fontconfig cannot start or has no match. The match is the nearest
// font, so the file may belong to another family or weight.
std::string find_font_file(bool bold) {
    std::string file;
    if (!FcInit())
        return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // FcFontMatch expects both substitutions to have been made on the pattern, the configuration's
    // first and then the defaults.
    FcConfigSubstitute(NULL, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(NULL, pattern, &result);
    FcChar8* path = NULL;
    // The path belongs to match, so it is copied before the match is destroyed.
    if (match != NULL && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match != NULL)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// Any font fontconfig knows, for machines without a sans font.
std::vector<std::string> all_font_files() {
    std::vector<std::string> files;
    // An empty pattern matches every font, and the object set limits what is returned for each to
    // its file.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(NULL));
    FcFontSet* set = FcFontList(NULL, pattern, objects);
    for (int i = 0; set != NULL && i < set->nfont; i++) {
        FcChar8* path = NULL;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) == FcResultMatch)
            files.emplace_back(reinterpret_cast<const char*>(path));
    }
    if (set != NULL)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return files;
}

// The face's vertical metrics in whole pixels, from its design units at the current size:
// the ascent and descent rounded up, and the distance between baselines.
struct LineMetrics {
    int ascent;
    int descent;
    int lineSkip;
};

LineMetrics line_metrics(FT_Face font) {
    // The scale is 16.16 fixed point and turns design units into 26.6 pixels. At 16 pixels and
    // 2048 units per em it is 0.5, so an ascender of 1900 gives 950, or 14.84 pixels, and an
    // ascent of 15.
    FT_Fixed scale = font->size->metrics.y_scale;
    LineMetrics m;
    m.ascent = ceil_pixels(FT_MulFix(font->ascender, scale));
    m.descent = -ceil_pixels(FT_MulFix(font->descender, scale));
    m.lineSkip = ceil_pixels(FT_MulFix(font->height, scale));
    return m;
}

// Each public method takes fMutex and then works through the private helpers, which rely on it
// being held and must not lock it again. The lock also covers FreeType's own state, since loading
// a glyph overwrites the slot its face shares. Width and Render measure with the same _Layout, so
// a string's width agrees with that of its mask.
class FreeTypeTextEngine : public TextEngine {
public:
    float Width(const std::string& text, float size, uint16 face) override {
        std::lock_guard<std::mutex> guard(fMutex);
        FT_Face font = _Face(size, face);
        if (font == NULL)
            return 0;
        return static_cast<float>(ceil_pixels(_Layout(font, text, NULL)));
    }

    void Metrics(float size, uint16 face, float* ascent, float* descent, float* leading) override {
        std::lock_guard<std::mutex> guard(fMutex);
        FT_Face font = _Face(size, face);
        // Without a face the ascent is the size itself, so a line of text still has a height.
        if (font == NULL) {
            *ascent = size;
            *descent = 0;
            *leading = 0;
            return;
        }
        LineMetrics m = line_metrics(font);
        *ascent = static_cast<float>(m.ascent);
        *descent = static_cast<float>(m.descent);
        *leading = static_cast<float>(m.lineSkip - m.ascent - m.descent);
    }

    std::shared_ptr<const TextMask> Render(const std::string& text, float size,
                                           uint16 face) override {
        std::lock_guard<std::mutex> guard(fMutex);
        // The key holds the rounded size, so 11.6 and 12.4 share the mask made for 12 pixels.
        auto key = std::make_tuple(text, _Pixels(size), face);
        auto cached = fCache.find(key);
        if (cached != fCache.end())
            return cached->second;

        auto mask = std::make_shared<TextMask>();
        FT_Face font = _Face(size, face);
        if (font != NULL && !text.empty()) {
            LineMetrics m = line_metrics(font);
            mask->baseline = m.ascent;
            mask->height = m.ascent + m.descent;
            mask->width = ceil_pixels(_Layout(font, text, NULL));
            // A broken font's metrics can leave nothing to draw into.
            if (mask->width > 0 && mask->height > 0) {
                // The first _Layout only measured; this one draws. The coverage has to start at
                // zero because _Blend keeps the larger of the old and new values.
                mask->coverage.assign(static_cast<size_t>(mask->width) * mask->height, 0);
                _Layout(font, text, mask.get());
            } else {
                mask->width = mask->height = 0;
            }
        }
        // The whole cache is dropped once it holds 513 strings. Masks that callers still hold live
        // on through their shared pointers.
        if (fCache.size() > 512)
            fCache.clear();
        fCache.emplace(key, mask);
        return mask;
    }

private:
    static int _Pixels(float size) {
        // Halves round away from zero, so 12.5 becomes 13; 0.3 is raised to 1 and 600 is cut to
        // 512.
        int pixels = static_cast<int>(std::lround(size));
        return pixels < 1 ? 1 : (pixels > 512 ? 512 : pixels);
    }

    // Walks the glyphs of the text with kerning and returns the pen's end in 26.6 units;
    // with a mask, draws each glyph's coverage into it on the way.
    static FT_Pos _Layout(FT_Face font, const std::string& text, TextMask* mask) {
        FT_Pos pen = 0;
        // Glyph 0 stands for a missing character, so there is no kerning at the start of the text
        // or on either side of such a glyph.
        FT_UInt previous = 0;
        bool kerning = FT_HAS_KERNING(font);
        for (uint32 code : code_points(text)) {
            FT_UInt glyph = FT_Get_Char_Index(font, code);
            if (kerning && previous != 0 && glyph != 0) {
                FT_Vector delta;
                if (FT_Get_Kerning(font, previous, glyph, FT_KERNING_DEFAULT, &delta) == 0)
                    pen += delta.x;
            }
            previous = glyph;
            // Both passes use the same hinting target, because another one could change the
            // advances and the drawn text would no longer fit the measured width.
            FT_Int32 flags = FT_LOAD_TARGET_LIGHT | (mask != NULL ? FT_LOAD_RENDER : 0);
            // A glyph that fails to load adds no advance, but the next one is still kerned against
            // it.
            if (FT_Load_Glyph(font, glyph, flags) != 0)
                continue;
            FT_GlyphSlot slot = font->glyph;
            // The pen is cut to whole pixels for drawing only: 650 units draw at pixel 10, while
            // the pen keeps the remaining 10/64. The slot must be used before the next load
            // replaces it.
            if (mask != NULL)
                _Blend(slot, static_cast<int32>(pen >> 6), mask);
            pen += slot->advance.x;
        }
        return pen;
    }

    // Coverage is kept as the maximum, so overlapping glyphs never wrap around.
    static void _Blend(FT_GlyphSlot slot, int32 penX, TextMask* mask) {
        const FT_Bitmap& bitmap = slot->bitmap;
        // Only bitmaps with one byte of coverage a pixel are drawn; a glyph in another mode leaves
        // a gap as wide as its advance.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return;
        int32 left = penX + slot->bitmap_left;
        // bitmap_top counts upwards from the baseline and mask rows count downwards: with a
        // baseline of 15 and a top of 12, the glyph starts in row 3.
        int32 top = mask->baseline - slot->bitmap_top;
        for (int32 row = 0; row < static_cast<int32>(bitmap.rows); row++) {
            int32 y = top + row;
            // Glyphs can reach outside the box made from the metrics and advances, as with a
            // negative left bearing, so rows and columns beyond the mask are skipped.
            if (y < 0 || y >= mask->height)
                continue;
            const uint8* from = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            for (int32 col = 0; col < static_cast<int32>(bitmap.width); col++) {
                int32 x = left + col;
                if (x < 0 || x >= mask->width)
                    continue;
                uint8& to = mask->coverage[static_cast<size_t>(y) * mask->width + x];
                to = std::max(to, from[col]);
            }
        }
    }

    FT_Face _Open(const std::string& file, int pixels) {
        FT_Face font = NULL;
        if (FT_New_Face(fLibrary, file.c_str(), 0, &font) != 0)
            return NULL;
        // A font that has only fixed bitmap sizes can refuse this one; the face is then closed,
        // and _Face goes on to another file.
        if (FT_Set_Pixel_Sizes(font, 0, static_cast<FT_UInt>(pixels)) != 0) {
            FT_Done_Face(font);
            return NULL;
        }
        return font;
    }

    FT_Face _Face(float size, uint16 face) {
        bool bold = (face & 0x0020) != 0;
        auto key = std::make_pair(_Pixels(size), bold);
        // A stored NULL is returned too, so a failed search is not repeated for the same size and
        // weight.
        auto it = fFaces.find(key);
        if (it != fFaces.end())
            return it->second;
        // The library starts with the first face asked for. After a failure, a size or weight not
        // yet stored tries again.
        if (fLibrary == NULL && FT_Init_FreeType(&fLibrary) != 0) {
            fLibrary = NULL;
            if (!fWarned)
                fprintf(stderr, "varnok: cannot start the font renderer\n");
            fWarned = true;
            return fFaces[key] = NULL;
        }
        // This is a reference, so a file found by the fallback below is remembered and tried first
        // for other sizes of the same weight.
        std::string& file = bold ? fBoldFile : fPlainFile;
        if (file.empty())
            file = find_font_file(bold);
        FT_Face font = file.empty() ? NULL : _Open(file, key.first);
        if (font == NULL) {
            // The first file that opens at this size wins; its weight is not looked at, so bold
            // text may come out in a regular face.
            for (const std::string& other : all_font_files()) {
                font = _Open(other, key.first);
                if (font != NULL) {
                    file = other;
                    break;
                }
            }
        }
        if (font == NULL && !fWarned) {
            fprintf(stderr, "varnok: no usable font found through fontconfig; text is not drawn\n");
            fWarned = true;
        }
        return fFaces[key] = font;
    }

    std::mutex fMutex;
    FT_Library fLibrary = NULL;
    std::string fPlainFile;
    std::string fBoldFile;
    bool fWarned = false;
    // One face per size and weight, since a face has a single current size. Faces stay open as
    // long as the engine.
    std::map<std::pair<int, bool>, FT_Face> fFaces;
    std::map<std::tuple<std::string, int, uint16>, std::shared_ptr<const TextMask>> fCache;
};

} // namespace

TextEngine& TextEngine::Get() {
    // The engine is never deleted, so it can still be used while other static objects are
    // destroyed at exit.
    static FreeTypeTextEngine* sEngine = new FreeTypeTextEngine;
    return *sEngine;
}

} // namespace BPrivate
