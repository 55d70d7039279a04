// Text through SDL_ttf, in the sans font fontconfig picks (any font it offers if there is
// no sans). Fonts are opened once per size and face; rendered strings are cached.
#include "../../interface/TextEngine.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace BPrivate {

namespace {

// Gives an empty string when fontconfig cannot start or the match names no file; _Font then falls
// back to all_font_files.
std::string find_font_file(bool bold) {
    std::string file;
    if (!FcInit())
        return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // FcFontMatch expects both substitutions to be made first: the configuration's rules, then
    // defaults for what is still unset.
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

// Any font fontconfig knows, for machines without a sans font.
std::vector<std::string> all_font_files() {
    std::vector<std::string> files;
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

// One mutex covers the fonts, the file names and the cached masks: Width, Metrics and Render hold
// it for their whole length, and _Font relies on its caller holding it.
class TtfTextEngine : public TextEngine {
public:
    float Width(const std::string& text, float size, uint16 face) override {
        std::lock_guard<std::mutex> guard(fMutex);
        TTF_Font* font = _Font(size, face);
        int w = 0, h = 0;
        if (font == NULL || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
            return 0;
        return static_cast<float>(w);
    }

    // SDL_ttf gives the descent as a negative number, so it is negated here, and the leading is
    // what the line skip leaves over: skip 20, ascent 15 and descent -4 give descent 4 and leading
    // 20 - 15 - 4 = 1. Without a font the ascent is the size itself and the others are 0.
    void Metrics(float size, uint16 face, float* ascent, float* descent, float* leading) override {
        std::lock_guard<std::mutex> guard(fMutex);
        TTF_Font* font = _Font(size, face);
        *ascent = font != NULL ? static_cast<float>(TTF_FontAscent(font)) : size;
        *descent = font != NULL ? static_cast<float>(-TTF_FontDescent(font)) : 0;
        *leading = font != NULL ? static_cast<float>(TTF_FontLineSkip(font) - TTF_FontAscent(font) +
                                                     TTF_FontDescent(font))
                                : 0;
    }

    std::shared_ptr<const TextMask> Render(const std::string& text, float size,
                                           uint16 face) override {
        std::lock_guard<std::mutex> guard(fMutex);
        // The size is keyed as _Font rounds it, so 12.2 and 12.4 share one mask. The whole face is
        // in the key, although only its bold bit changes the font.
        auto key = std::make_tuple(text, _Pixels(size), face);
        auto cached = fCache.find(key);
        if (cached != fCache.end())
            return cached->second;

        auto mask = std::make_shared<TextMask>();
        TTF_Font* font = _Font(size, face);
        if (font != NULL && !text.empty()) {
            SDL_Color white = {255, 255, 255, 255};
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), white);
            if (rendered != NULL) {
                // The glyphs' coverage is in the alpha channel; ARGB8888 puts that in the top 8
                // bits of each uint32, whatever layout SDL_ttf returned.
                SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
                if (argb != NULL) {
                    mask->width = argb->w;
                    mask->height = argb->h;
                    mask->baseline = TTF_FontAscent(font);
                    mask->coverage.resize(static_cast<size_t>(argb->w) * argb->h);
                    for (int y = 0; y < argb->h; y++) {
                        const uint32* row = reinterpret_cast<const uint32*>(
                            static_cast<const uint8*>(argb->pixels) + y * argb->pitch);
                        for (int x = 0; x < argb->w; x++)
                            mask->coverage[static_cast<size_t>(y) * argb->w + x] =
                                static_cast<uint8>(row[x] >> 24);
                    }
                    SDL_FreeSurface(argb);
                }
                SDL_FreeSurface(rendered);
            }
        }
        // Emptied all at once when it holds 513 masks; callers holding one keep it alive through
        // their shared pointer. A mask left empty, for empty text or after a failure, is cached as
        // well.
        if (fCache.size() > 512)
            fCache.clear();
        fCache.emplace(key, mask);
        return mask;
    }

private:
    // Rounds to whole pixels and keeps the result within 1 to 512: 0.3 gives 1, 12.5 gives 13, 900
    // gives 512.
    static int _Pixels(float size) {
        int pixels = static_cast<int>(std::lround(size));
        return pixels < 1 ? 1 : (pixels > 512 ? 512 : pixels);
    }

    // Failures are stored as NULL too, so a size and weight that could not be opened is not tried
    // again.
    TTF_Font* _Font(float size, uint16 face) {
        bool bold = (face & 0x0020) != 0;
        auto key = std::make_pair(_Pixels(size), bold);
        auto it = fFonts.find(key);
        if (it != fFonts.end())
            return it->second;
        if (!TTF_WasInit() && TTF_Init() != 0) {
            fprintf(stderr, "varnok: cannot start the font renderer: %s\n", TTF_GetError());
            return fFonts[key] = NULL;
        }
        // A reference, so that the fallback below also replaces the remembered file: the next size
        // of this weight opens it directly without listing the fonts again.
        std::string& file = bold ? fBoldFile : fPlainFile;
        if (file.empty())
            file = find_font_file(bold);
        TTF_Font* font = file.empty() ? NULL : TTF_OpenFont(file.c_str(), key.first);
        if (font == NULL) {
            for (const std::string& other : all_font_files()) {
                font = TTF_OpenFont(other.c_str(), key.first);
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
        if (font != NULL)
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        return fFonts[key] = font;
    }

    std::mutex fMutex;
    std::string fPlainFile;
    std::string fBoldFile;
    bool fWarned = false;
    std::map<std::pair<int, bool>, TTF_Font*> fFonts;
    std::map<std::tuple<std::string, int, uint16>, std::shared_ptr<const TextMask>> fCache;
};

} // namespace

// Made on the first call, which C++ runs once even if threads arrive together, and never deleted,
// so the reference stays valid until the process ends.
TextEngine& TextEngine::Get() {
    static TtfTextEngine* sEngine = new TtfTextEngine;
    return *sEngine;
}

} // namespace BPrivate
