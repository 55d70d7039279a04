// The scale of a dense screen from a density that comes from outside the program: whatever
// a desktop setting or a screen's reported size says, the scale is a sane whole number.
#include "display/sdl/ScreenScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ScreenScale, FromWhatADesktopSetsOrAScreenReports) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* setting;
        int32 scale;
    } cases[] = {
        {"96", 1},    {"120", 1},     {"144", 1},    {"168", 2},  {"192", 2},
        {"192.5", 2}, {"288", 3},     {"384 ", 4},   {"768", 4},  {"0", 1},
        {"-192", 1},  {"nan", 1},     {"inf", 1},    {"-inf", 1}, {"1e30", 1},
        {"1e-30", 1}, {"garbage", 1}, {"192dpi", 1}, {"", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BPrivate::scale_for_dpi(BPrivate::parse_dpi(c.setting)), c.scale) << c.setting;
    EXPECT_EQ(BPrivate::parse_dpi(NULL), 0);
    for (float dpi : {nan, inf, -inf, 1e30f, -1e30f, 0.0f})
        EXPECT_EQ(BPrivate::scale_for_dpi(dpi), 1) << dpi;
    EXPECT_FALSE(BPrivate::sane_dpi(nan));
    EXPECT_TRUE(BPrivate::sane_dpi(96));
}

} // namespace
