#include <Font.h>

#include "TextEngine.h"
#include "Utf8.h"

#include <cstring>

// The kit's one choice of text for every display: DejaVu Sans Condensed (the desktop's
// engine asks the machine for it, the browser's and Windows' have it built in) at 9 pixels,
// the largest size of DejaVu Sans or its condensed face at which every label, key name and
// menu item of the game fits its frame, descenders included. The widest key name, "DOWN",
// leaves 2 pixels of a key box's 28 inside its border; at 10 pixels it would need 30.
static const float kDefaultSize = 9;

const char BPrivate::kFaceFamily[] = "DejaVu Sans Condensed";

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
