#include <Font.h>

#include "TextEngine.h"
#include "Utf8.h"

#include <cstring>

// The kit's one choice of text for every display: DejaVu Sans (the desktop's engine asks the
// machine for it, the browser's has it built in) at 8 pixels, the size at which the widest
// key names ("DOWN", "RIGHT", "[ENT]") fit a 31-pixel key box.
static const float kDefaultSize = 8;

BFont::BFont() : fSize(kDefaultSize), fFace(B_REGULAR_FACE) {}

BFont::BFont(const BFont* font) : BFont() {
    if (font != NULL)
        *this = *font;
}

void BFont::SetSize(float size) {
    if (size > 0 && size <= 512)
        fSize = size;
}

float BFont::StringWidth(const char* string) const {
    return string != NULL ? StringWidth(string, static_cast<int32>(strlen(string))) : 0;
}

float BFont::StringWidth(const char* string, int32 length) const {
    if (string == NULL || length <= 0)
        return 0;
    int32 n = static_cast<int32>(strnlen(string, static_cast<size_t>(length)));
    return BPrivate::TextEngine::Get().Width(BPrivate::valid_utf8(string, n), fSize, fFace);
}

void BFont::GetHeight(font_height* height) const {
    if (height == NULL)
        return;
    BPrivate::TextEngine::Get().Metrics(fSize, fFace, &height->ascent, &height->descent,
                                        &height->leading);
}

static const BFont sPlain;
static const BFont sBold = [] {
    BFont font;
    font.SetFace(B_BOLD_FACE);
    return font;
}();

const BFont* be_plain_font = &sPlain;
const BFont* be_bold_font = &sBold;
const BFont* be_fixed_font = &sPlain;
