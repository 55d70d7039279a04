// The built-in text engine measures as the desktop's does with the same font: the figures
// below are what the desktop's engine gives for DejaVu Sans, so the same text takes the same
// room in the browser (the coverage of the glyphs may differ, their boxes may not).
#include "interface/TextEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BPrivate::TextEngine;

namespace {

const uint16 kPlain = 0;
const uint16 kBold = 0x0020;

TEST(TextEngineTest, LinesMeasureAsOnTheDesktop) {
    struct Case {
        float size;
        uint16 face;
        float ascent, descent;
    };
    const std::vector<Case> cases = {
        {9, kPlain, 9, 2},   {12, kPlain, 12, 2}, {13, kBold, 13, 3},
        {24, kPlain, 23, 5}, {30, kBold, 28, 7},
    };
    for (const Case& c : cases) {
        float ascent = -1, descent = -1, leading = -1;
        TextEngine::Get().Metrics(c.size, c.face, &ascent, &descent, &leading);
        EXPECT_EQ(ascent, c.ascent) << c.size;
        EXPECT_EQ(descent, c.descent) << c.size;
        EXPECT_EQ(leading, 0) << c.size;
    }
}

TEST(TextEngineTest, WidthsMeasureAsOnTheDesktop) {
    struct Case {
        float size;
        uint16 face;
        const char* text;
        float width;
    };
    // Kerned pairs (AV, Wo) and the scaling of kerning below 25 pixels among them.
    const std::vector<Case> cases = {
        {12, kPlain, "Human", 44},
        {12, kPlain, "Varnok! Settings", 101},
        {12, kBold, "Varnok! Settings", 115},
        {9, kPlain, "AVATAR Wo", 54},
        {24, kPlain, "AVATAR Wo", 136},
        {30, kBold, "AVATAR Wo", 190},
        {12, kPlain, "\xc3\xa9t\xc3\xa9 \xe2\x82\xac", 31},
        {13, kBold, "Tolbraith", 64},
        {12, kPlain, "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextEngine::Get().Width(c.text, c.size, c.face), c.width) << c.text << c.size;
}

TEST(TextEngineTest, RenderedTextFillsItsMeasuredBox) {
    std::shared_ptr<const BPrivate::TextMask> mask = TextEngine::Get().Render("Human", 12, kPlain);
    ASSERT_EQ(mask->width, 44);
    ASSERT_EQ(mask->height, 14);
    EXPECT_EQ(mask->baseline, 12);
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

} // namespace
