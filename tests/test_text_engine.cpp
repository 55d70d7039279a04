// Every build's text engine measures alike with the kit's face: the figures below hold for
// the desktop's engine and for the built-in one of the browser and Windows, so the same text
// takes the same room everywhere (the coverage of the glyphs may differ, their boxes may not).
#include "interface/TextEngine.h"
#include "support/GlyphInk.h"

#include <Font.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using BPrivate::TextEngine;

namespace {

const uint16 kPlain = 0;
const uint16 kBold = 0x0020;

TEST(TextEngineTest, LinesMeasureAlikeOnEveryBuild) {
    struct Case {
        float size;
        uint16 face;
        float ascent, descent;
    };
    const std::vector<Case> cases = {
        {9, kPlain, 9, 3},   {12, kPlain, 12, 3}, {13, kBold, 13, 4},
        {24, kPlain, 23, 6}, {30, kBold, 28, 8},
    };
    for (const Case& c : cases) {
        float ascent = -1, descent = -1, leading = -1;
        TextEngine::Get().Metrics(c.size, c.face, &ascent, &descent, &leading);
        EXPECT_EQ(ascent, c.ascent) << c.size;
        EXPECT_EQ(descent, c.descent) << c.size;
        EXPECT_EQ(leading, 0) << c.size;
    }
}

TEST(TextEngineTest, WidthsMeasureAlikeOnEveryBuild) {
    struct Case {
        float size;
        uint16 face;
        const char* text;
        float width;
    };
    // Kerned pairs (AV, Wo) and the scaling of kerning below 25 pixels among them.
    const std::vector<Case> cases = {
        {12, kPlain, "Human", 40},
        {12, kPlain, "Varnok! Settings", 90},
        {12, kBold, "Varnok! Settings", 102},
        {9, kPlain, "AVATAR Wo", 51},
        {24, kPlain, "AVATAR Wo", 122},
        {30, kBold, "AVATAR Wo", 172},
        {12, kPlain, "\xc3\xa9t\xc3\xa9 \xe2\x82\xac", 28},
        {13, kBold, "Tolbraith", 59},
        {12, kPlain, "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextEngine::Get().Width(c.text, c.size, c.face), c.width) << c.text << c.size;
}

TEST(TextEngineTest, RenderedTextFillsItsMeasuredBox) {
    std::shared_ptr<const BPrivate::TextMask> mask = TextEngine::Get().Render("Human", 12, kPlain);
    ASSERT_EQ(mask->width, 40);
    ASSERT_EQ(mask->height, 15);
    EXPECT_EQ(mask->baseline, 12);
    EXPECT_EQ(mask->origin, 0);
    EXPECT_EQ(mask->advance, 40);
    // Ink on the baseline's row and none below the descent of letters that have none.
    int32 onBaseline = 0, belowBaseline = 0;
    for (int32 x = 0; x < mask->width; x++) {
        onBaseline += mask->coverage[static_cast<size_t>(mask->baseline - 1) * mask->width + x];
        belowBaseline += mask->coverage[static_cast<size_t>(mask->baseline + 1) * mask->width + x];
    }
    EXPECT_GT(onBaseline, 0);
    EXPECT_EQ(belowBaseline, 0);
    EXPECT_EQ(TextEngine::Get().Render("Human", 12, kPlain), mask) << "cached";
}

// The rows and columns of the ink in a rendered mask, as a glyph's ink is counted.
GlyphInk MaskInk(const BPrivate::TextMask& mask) {
    int32 first = -1, last = -1, left = 1 << 30, right = -1;
    for (int32 y = 0; y < mask.height; y++) {
        for (int32 x = 0; x < mask.width; x++) {
            if (mask.coverage[static_cast<size_t>(y) * mask.width + x] != 0) {
                first = first < 0 ? y : first;
                last = y;
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
    }
    if (first < 0)
        return {0, 0, 0, 0};
    return {mask.baseline - first, last + 1 - mask.baseline, left - mask.origin,
            right - mask.origin};
}

// A glyph's every inked row lies within the line the engine reports, and its every pixel of
// ink is drawn, even beyond its advance.
void ExpectWhole(uint32 code, int32 size, uint16 face) {
    std::string text(1, static_cast<char>(code));
    std::string where =
        "'" + text + "' at " + std::to_string(size) + (face == kBold ? " bold" : "");
    GlyphInk ink = GlyphInkOf(code, size, face == kBold);
    float ascent = 0, descent = 0, leading = 0;
    TextEngine::Get().Metrics(static_cast<float>(size), face, &ascent, &descent, &leading);
    EXPECT_LE(ink.above, ascent) << where;
    EXPECT_LE(ink.below, descent) << where;
    std::shared_ptr<const BPrivate::TextMask> mask =
        TextEngine::Get().Render(text, static_cast<float>(size), face);
    EXPECT_EQ(mask->height, ascent + descent) << where;
    GlyphInk drawn = MaskInk(*mask);
    EXPECT_EQ(drawn.above, ink.above) << where;
    EXPECT_EQ(drawn.below, ink.below) << where;
    EXPECT_EQ(drawn.left, ink.left) << where;
    EXPECT_EQ(drawn.right, ink.right) << where;
}

// Descenders keep their last row (a lost one turns g into q): at every size from 8 to 16
// pixels, and every key's character at the kit's size.
TEST(TextEngineTest, EveryRowAGlyphInksIsWithinItsLineAndDrawn) {
    for (uint16 face : {kPlain, kBold}) {
        for (int32 size = 8; size <= 16; size++) {
            for (char c : std::string("gjpyQ")) {
                ASSERT_GT(GlyphInkOf(static_cast<uint32>(c), size, face == kBold).below, 0)
                    << c << " descends";
                ExpectWhole(static_cast<uint32>(c), size, face);
            }
        }
        for (uint32 c = 33; c < 127; c++)
            ExpectWhole(c, static_cast<int32>(be_plain_font->Size()), face);
    }
}

} // namespace
