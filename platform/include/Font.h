// A typeface at a size: the kit's text metrics and the font views draw text in.
#ifndef KIT_FONT_H
#define KIT_FONT_H

#include <SupportDefs.h>

// Holds a font as a plain value of size and face mask, with metrics asked of the object itself.
// The setters store what they get unchecked and notify nobody, so text measured earlier must be
// measured again after a change.
enum {
    B_FONT_FAMILY_AND_STYLE = 0x00000001,
    B_FONT_SIZE = 0x00000002,
    B_FONT_SHEAR = 0x00000004,
    B_FONT_ROTATION = 0x00000008,
    B_FONT_SPACING = 0x00000010,
    B_FONT_ENCODING = 0x00000020,
    B_FONT_FACE = 0x00000040,
    B_FONT_FLAGS = 0x00000080,
    B_FONT_ALL = 0x000000ff
};

// Faces are bits that combine: bold italic is 0x0021. Regular has its own bit, so a face of 0
// differs from B_REGULAR_FACE.
enum {
    B_ITALIC_FACE = 0x0001,
    B_UNDERSCORE_FACE = 0x0002,
    B_NEGATIVE_FACE = 0x0004,
    B_OUTLINED_FACE = 0x0008,
    B_STRIKEOUT_FACE = 0x0010,
    B_BOLD_FACE = 0x0020,
    B_REGULAR_FACE = 0x0040
};

struct font_height {
    float ascent;
    float descent;
    float leading;
};

struct escapement_delta {
    float nonspace;
    float space;
};

class BFont {
public:
    BFont();
    BFont(const BFont* font);

    void SetSize(float size);
    float Size() const { return fSize; }
    void SetFace(uint16 face) { fFace = face; }
    uint16 Face() const { return fFace; }

    float StringWidth(const char* string) const;
    float StringWidth(const char* string, int32 length) const;
    void GetHeight(font_height* height) const;

    // Sizes compare exactly, with no tolerance: 12.0 and 12.001 are different fonts.
    bool operator==(const BFont& other) const {
        return fSize == other.fSize && fFace == other.fFace;
    }
    bool operator!=(const BFont& other) const { return !(*this == other); }

private:
    float fSize;
    uint16 fFace;
};

// Pointers to const: SetSize and SetFace can't be called through them.
extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;

#endif
