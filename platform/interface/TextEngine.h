// Turns text into glyph coverage and measures it. One engine serves every view; its
// rendering is a service of the display layer.
#ifndef TEXT_ENGINE_H
#define TEXT_ENGINE_H

#include <SupportDefs.h>

#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

// Rendered text: one coverage byte (0 none, 255 full) per pixel; the baseline's start is
// at (0, baseline) of the mask.
struct TextMask {
    int32 width = 0;
    int32 height = 0;
    int32 baseline = 0;
    std::vector<uint8> coverage;
};

// A 26.6 fixed-point length rounded up to whole pixels, as every engine measures.
inline int ceil_pixels(int64 value) {
    return static_cast<int>((value + 63) >> 6);
}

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
