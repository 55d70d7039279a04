// Text through stb_truetype, in the kit's faces built into the program, so it works on every
// thread of the browser version without files. Measured by the desktop's rules, in the same
// fixed-point steps: ascent and descent rounded outward from the face's design units, each
// advance and kerning pair rounded to whole pixels (kerning scaled down below 25 pixels), so
// the same text takes the same room as on the desktop with the same font.
#include "../../interface/GlyphRun.h"
#include "../../interface/TextEngine.h"
#include "../../interface/Utf8.h"
#include "../../support/Mutex.h"
#include "EmbeddedFonts.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace BPrivate {

namespace {

// Fixed-point products as the desktop's font renderer rounds them: 16.16 scales, 26.6 sizes.
int64 mul_fix(int64 a, int64 b) {
    int64 product = a * b;
    // Halves round away from zero, so the sign comes off before the shift, which alone would round
    // negatives down: 3 times 0x8000 gives 2, and -3 gives -2.
    return product >= 0 ? (product + 0x8000) >> 16 : -((-product + 0x8000) >> 16);
}

int64 div_fix(int64 a, int64 b) {
    // The added half of b rounds to nearest, which holds for a and b above zero, as _Scale passes
    // them.
    return ((a << 16) + (b >> 1)) / b;
}

int64 mul_div(int64 a, int64 b, int64 c) {
    int64 product = a * b;
    return product >= 0 ? (product + c / 2) / c : -((-product + c / 2) / c);
}

int64 round_pixels(int64 value) {
    // One pixel is 64 units, and halves go up: 95 becomes 64, 96 becomes 128, -32 becomes 0 and
    // -33 becomes -64.
    return (value + 32) & ~static_cast<int64>(63);
}

// A parsed font with its measures in design units. The info keeps pointing into the data it was
// given, so that data must outlive the face, as the built-in arrays do.
struct Face {
    stbtt_fontinfo info;
    int unitsPerEm = 0;
    int ascender = 0;
    int descender = 0;
    int height = 0;
    bool usable = false;

    explicit Face(const unsigned char* data) {
        if (stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)) == 0)
            return;
        // Kerning from the 'kern' table alone, as the desktop reads it.
        info.gpos = 0;
        int lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascender, &descender, &lineGap);
        // The descender is negative below the baseline, so subtracting it adds its depth: 1900,
        // -500 and a gap of 0 give 2400.
        height = ascender - descender + lineGap;
        unitsPerEm = ttUSHORT(info.data + info.head + 18);
        // _Scale divides by the em, so a face with an em of zero must not be used.
        usable = unitsPerEm > 0;
    }
};

// Width, Metrics and Render each hold fMutex throughout, and Width and Render share _Layout, so
// text is drawn to the same advances it was measured with.
class StbTextEngine : public TextEngine {
public:
    StbTextEngine() : fPlain(kSansFont), fBold(kSansBoldFont) {}

    float Width(const std::string& text, float size, uint16 face) override {
        ShortLock guard(fMutex);
        const Face* font = _Face(face);
        if (font == NULL)
            return 0;
        return static_cast<float>(ceil_pixels(_Layout(*font, _Pixels(size), text, NULL)));
    }

    void Metrics(float size, uint16 face, float* ascent, float* descent, float* leading) override {
        ShortLock guard(fMutex);
        const Face* font = _Face(face);
        if (font == NULL) {
            *ascent = size;
            *descent = 0;
            *leading = 0;
            return;
        }
        LineRows lines = _Lines(*font, _Pixels(size));
        *ascent = static_cast<float>(lines.ascent);
        *descent = static_cast<float>(lines.descent);
        *leading = static_cast<float>(lines.skip - lines.ascent - lines.descent);
    }

    std::shared_ptr<const TextMask> Render(const std::string& text, float size,
                                           uint16 face) override {
        ShortLock guard(fMutex);
        int pixels = _Pixels(size);
        // Keyed by the rounded size, so 11.8 and 12.2 share one mask.
        auto key = std::make_tuple(text, pixels, face);
        auto cached = fCache.find(key);
        if (cached != fCache.end())
            return cached->second;

        // Text that is empty or has no usable face gets an empty mask, which is cached as well, so
        // callers never receive NULL.
        std::shared_ptr<const TextMask> mask = std::make_shared<TextMask>();
        const Face* font = _Face(face);
        if (font != NULL && !text.empty()) {
            LineRows lines = _Lines(*font, pixels);
            // The run needs its width before any glyph is added, hence two walks: the first
            // measures, the second renders.
            GlyphRun run(lines.ascent, lines.descent,
                         ceil_pixels(_Layout(*font, pixels, text, NULL)));
            _Layout(*font, pixels, text, &run);
            mask = run.Mask();
        }
        // The cache is emptied whole once it holds 513 masks; those already handed out live on
        // through their shared pointers.
        if (fCache.size() > 512)
            fCache.clear();
        fCache.emplace(key, mask);
        return mask;
    }

private:
    static int _Pixels(float size) {
        int pixels = static_cast<int>(std::lround(size));
        return pixels < 1 ? 1 : (pixels > 512 ? 512 : pixels);
    }

    static int64 _Scale(const Face& font, int pixels) {
        // The result is 26.6 units per design unit, in 16.16. At 12 pixels and an em of 2048, 768
        // / 2048 gives 24576, or 0.375, so an advance of 1024 becomes 384, which is 6 pixels.
        return div_fix(static_cast<int64>(pixels) * 64, font.unitsPerEm);
    }

    static LineRows _Lines(const Face& font, int pixels) {
        int64 scale = _Scale(font, pixels);
        return line_rows(mul_fix(font.ascender, scale), mul_fix(font.descender, scale),
                         mul_fix(font.height, scale));
    }

    // Walks the glyphs with kerning and returns the pen's end in 26.6 units; with a run,
    // renders each glyph into it on the way.
    static int64 _Layout(const Face& font, int pixels, const std::string& text, GlyphRun* run) {
        int64 scale = _Scale(font, pixels);
        float stbScale = stbtt_ScaleForMappingEmToPixels(&font.info, static_cast<float>(pixels));
        int64 pen = 0;
        int previous = 0;
        for (uint32 code : code_points(text)) {
            int glyph = stbtt_FindGlyphIndex(&font.info, static_cast<int>(code));
            // Glyph 0 means the font lacks the character; no pair is kerned across it, nor before
            // the first glyph.
            if (previous != 0 && glyph != 0) {
                int64 kern = mul_fix(stbtt_GetGlyphKernAdvance(&font.info, previous, glyph), scale);
                // At 12 pixels a kern of -64 shrinks to -31, which then rounds to 0, so the pair
                // is not drawn together at all.
                if (pixels < 25)
                    kern = mul_div(kern, pixels, 25);
                pen += round_pixels(kern);
            }
            previous = glyph;
            // Rendered before the advance is added, while the pen is at this glyph's origin. Only
            // whole pixels are ever added to the pen, so the shift drops nothing.
            if (run != NULL)
                _Render(font, glyph, stbScale, static_cast<int32>(pen >> 6), run);
            int advance = 0;
            int bearing = 0;
            stbtt_GetGlyphHMetrics(&font.info, glyph, &advance, &bearing);
            // Rounding each advance, not the sum, keeps every glyph on a whole pixel: three
            // advances of 400 units take 18 pixels, though their sum of 1200 is nearer 19.
            pen += round_pixels(mul_fix(advance, scale));
        }
        return pen;
    }

    static void _Render(const Face& font, int glyph, float scale, int32 penX, GlyphRun* run) {
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&font.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        int width = x1 - x0;
        int height = y1 - y0;
        // A space has an empty box: nothing is drawn, yet _Layout still moves the pen past it.
        if (width <= 0 || height <= 0)
            return;
        std::vector<uint8> bitmap(static_cast<size_t>(width) * height);
        stbtt_MakeGlyphBitmap(&font.info, bitmap.data(), width, height, width, scale, scale, glyph);
        // The box is relative to the pen and baseline, so y0 is negative above the baseline, and
        // the column may be negative for a glyph reaching left of its origin.
        run->Add(penX + x0, y0, width, height, width, bitmap.data());
    }

    const Face* _Face(uint16 face) REQUIRES(fMutex) {
        // This bit alone picks the face. An unusable bold face is not replaced by the plain one:
        // the text is then not drawn.
        const Face& font = (face & 0x0020) != 0 ? fBold : fPlain;
        if (font.usable)
            return &font;
        if (!fWarned)
            fprintf(stderr, "varnok: the built-in font cannot be read; text is not drawn\n");
        // One flag serves both faces, so the message appears once at most.
        fWarned = true;
        return NULL;
    }

    ShortMutex fMutex;
    Face fPlain;
    Face fBold;
    bool fWarned GUARDED_BY(fMutex) = false;
    std::map<std::tuple<std::string, int, uint16>, std::shared_ptr<const TextMask>>
        fCache GUARDED_BY(fMutex);
};

} // namespace

TextEngine& TextEngine::Get() {
    // Never deleted, so a thread still drawing while the program exits does not lose it.
    static StbTextEngine* sEngine = new StbTextEngine;
    return *sEngine;
}

} // namespace BPrivate
