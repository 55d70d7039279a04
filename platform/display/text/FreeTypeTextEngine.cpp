// Text through FreeType, in the kit's face (found by fontconfig, else where its package
// puts it, else the font fontconfig picks in its place, else any font it offers), lightly
// hinted; with no font at all the program says so and ends. Faces are opened once per size and
// weight; rendered strings are cached. Used by the displays that draw with the fonts of the
// machine.
#include "../../interface/GlyphRun.h"
#include "../../interface/TextEngine.h"
#include "../../interface/Utf8.h"
#include "../../support/Mutex.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

namespace BPrivate {

namespace {

// A configuration file that is no regular file (a device, a pipe) is read by fontconfig
// for ever: such a one is not handed to it.
bool fontconfig_usable() {
    const char* config = getenv("FONTCONFIG_FILE"); // NOLINT(concurrency-mt-unsafe)
    struct stat info;
    return config == NULL || config[0] == '\0' ||
           (stat(config, &info) == 0 && S_ISREG(info.st_mode));
}

std::string find_font_file(bool bold) {
    std::string file;
    if (!fontconfig_usable() || !FcInit())
        return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFaceFamily));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(NULL, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(NULL, pattern, &result);
    FcChar8* path = NULL;
    if (match != NULL && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match != NULL)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// The kit's face where its package installs it, for a fontconfig that offers no fonts or
// cannot be read; then any font fontconfig knows, for machines without a sans font.
std::vector<std::string> other_font_files(bool bold) {
    std::vector<std::string> files = {
        std::string(VARNOK_FACE_DIR) +
        (bold ? "/DejaVuSansCondensed-Bold.ttf" : "/DejaVuSansCondensed.ttf")};
    if (!fontconfig_usable() || !FcInit())
        return files;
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

// Menus, labels and key names without text cannot be played: the first text the program
// measures is in its first window's making, before any window is shown, and it ends there.
[[noreturn]] void no_text(const char* why) {
    fprintf(stderr, "varnok: %s\n", why);
    fflush(stderr);
    _exit(1);
}

LineRows line_metrics(FT_Face font) {
    FT_Fixed scale = font->size->metrics.y_scale;
    return line_rows(FT_MulFix(font->ascender, scale), FT_MulFix(font->descender, scale),
                     FT_MulFix(font->height, scale));
}

class FreeTypeTextEngine : public TextEngine {
public:
    float Width(const std::string& text, float size, uint16 face) override {
        ShortLock guard(fMutex);
        FT_Face font = _Face(size, face);
        if (font == NULL)
            return 0;
        return static_cast<float>(ceil_pixels(_Layout(font, text, NULL)));
    }

    void Metrics(float size, uint16 face, float* ascent, float* descent, float* leading) override {
        ShortLock guard(fMutex);
        FT_Face font = _Face(size, face);
        if (font == NULL) {
            *ascent = size;
            *descent = 0;
            *leading = 0;
            return;
        }
        LineRows m = line_metrics(font);
        *ascent = static_cast<float>(m.ascent);
        *descent = static_cast<float>(m.descent);
        *leading = static_cast<float>(m.skip - m.ascent - m.descent);
    }

    std::shared_ptr<const TextMask> Render(const std::string& text, float size,
                                           uint16 face) override {
        ShortLock guard(fMutex);
        auto key = std::make_tuple(text, _Pixels(size), face);
        auto cached = fCache.find(key);
        if (cached != fCache.end())
            return cached->second;

        std::shared_ptr<const TextMask> mask = std::make_shared<TextMask>();
        FT_Face font = _Face(size, face);
        if (font != NULL && !text.empty()) {
            LineRows m = line_metrics(font);
            GlyphRun run(m.ascent, m.descent, ceil_pixels(_Layout(font, text, NULL)));
            _Layout(font, text, &run);
            mask = run.Mask();
        }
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
    // with a run, renders each glyph into it on the way.
    static FT_Pos _Layout(FT_Face font, const std::string& text, GlyphRun* run) {
        FT_Pos pen = 0;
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
            FT_Int32 flags = FT_LOAD_TARGET_LIGHT | (run != NULL ? FT_LOAD_RENDER : 0);
            if (FT_Load_Glyph(font, glyph, flags) != 0)
                continue;
            FT_GlyphSlot slot = font->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            if (run != NULL && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                run->Add(static_cast<int32>(pen >> 6) + slot->bitmap_left, -slot->bitmap_top,
                         static_cast<int32>(bitmap.width), static_cast<int32>(bitmap.rows),
                         bitmap.pitch, bitmap.buffer);
            pen += slot->advance.x;
        }
        return pen;
    }

    FT_Face _Open(const std::string& file, int pixels) REQUIRES(fMutex) {
        FT_Face font = NULL;
        if (FT_New_Face(fLibrary, file.c_str(), 0, &font) != 0)
            return NULL;
        if (FT_Set_Pixel_Sizes(font, 0, static_cast<FT_UInt>(pixels)) != 0) {
            FT_Done_Face(font);
            return NULL;
        }
        return font;
    }

    FT_Face _Face(float size, uint16 face) REQUIRES(fMutex) {
        bool bold = (face & 0x0020) != 0;
        auto key = std::make_pair(_Pixels(size), bold);
        auto it = fFaces.find(key);
        if (it != fFaces.end())
            return it->second;
        if (fLibrary == NULL && FT_Init_FreeType(&fLibrary) != 0)
            no_text("cannot start the font renderer");
        std::string& file = bold ? fBoldFile : fPlainFile;
        if (file.empty())
            file = find_font_file(bold);
        FT_Face font = file.empty() ? NULL : _Open(file, key.first);
        if (font == NULL) {
            for (const std::string& other : other_font_files(bold)) {
                font = _Open(other, key.first);
                if (font != NULL) {
                    file = other;
                    break;
                }
            }
        }
        if (font == NULL)
            no_text((std::string("no usable font: fontconfig offers none, and ") + kFaceFamily +
                     " is not in " VARNOK_FACE_DIR " (install fonts-dejavu-extra)")
                        .c_str());
        return fFaces[key] = font;
    }

    ShortMutex fMutex;
    FT_Library fLibrary GUARDED_BY(fMutex) = NULL;
    std::string fPlainFile GUARDED_BY(fMutex);
    std::string fBoldFile GUARDED_BY(fMutex);
    std::map<std::pair<int, bool>, FT_Face> fFaces GUARDED_BY(fMutex);
    std::map<std::tuple<std::string, int, uint16>, std::shared_ptr<const TextMask>>
        fCache GUARDED_BY(fMutex);
};

} // namespace

TextEngine& TextEngine::Get() {
    // The engine is never deleted, so it can still be used while other static objects are
    // destroyed at exit.
    static FreeTypeTextEngine* sEngine = new FreeTypeTextEngine;
    return *sEngine;
}

} // namespace BPrivate
