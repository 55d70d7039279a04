// Turns text into glyph coverage and measures it. One engine serves every view; its
// rendering is a service of the display layer.
#ifndef TEXT_ENGINE_H
#define TEXT_ENGINE_H

#include <SupportDefs.h>

#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

// Rendered text: one coverage byte (0 none, 255 full) per pixel. The pen starts at
// (origin, baseline) of the mask and moves on by advance; the mask holds the line's rows
// and every pixel of ink, which may reach beyond the pen's run and the line.
struct TextMask {
    int32 width = 0;
    int32 height = 0;
    int32 origin = 0;
    int32 baseline = 0;
    int32 advance = 0;
    std::vector<uint8> coverage;
};

// A 26.6 fixed-point length rounded up to whole pixels, as every engine measures.
inline int ceil_pixels(int64 value) {
    return static_cast<int>((value + 63) >> 6);
}

// The rows of a line of text, from the face's ascender, descender (negative, below the
// baseline) and line height scaled to 26.6: ascent and descent rounded outward, so a glyph
// within the face's limits keeps its every row; baselines at least a line's rows apart.
struct LineRows {
    int ascent;
    int descent;
    int skip;
};

inline LineRows line_rows(int64 ascender, int64 descender, int64 height) {
    LineRows rows;
    rows.ascent = ceil_pixels(ascender);
    rows.descent = ceil_pixels(-descender);
    rows.skip = ceil_pixels(height);
    if (rows.skip < rows.ascent + rows.descent)
        rows.skip = rows.ascent + rows.descent;
    return rows;
}

// The family of the kit's face: the desktop's engine asks the machine for it; the browser's
// and Windows' engines have its files built in (display/fonts/CMakeLists.txt).
extern const char kFaceFamily[];

class TextEngine {
public:
    virtual ~TextEngine() = default;

    // The engine the program was linked with.
    static TextEngine& Get();

    virtual float Width(const std::string& text, float size, uint16 face) = 0;
    virtual void Metrics(float size, uint16 face, float* ascent, float* descent,
                         float* leading) = 0;
    virtual std::shared_ptr<const TextMask> Render(const std::string& text, float size,
                                                   uint16 face) = 0;
};

} // namespace BPrivate

#endif
