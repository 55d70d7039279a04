// The colour map's choice of an 8-bit index for a colour: the exact entry when there is
// one (the first, when the map holds the colour twice), else the nearest, and on a tie
// between nearest entries the lowest index.
#include "interface/ColorMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using BPrivate::ColorMap;

int32 DistanceTo(int32 index, rgb_color c) {
    const rgb_color& entry = ColorMap::Colors()[index];
    int32 dr = entry.red - c.red, dg = entry.green - c.green, db = entry.blue - c.blue;
    return dr * dr + dg * dg + db * db;
}

struct IndexCase {
    const char* name;
    rgb_color colour;
    // The entries at the least distance from the colour; the first is the one wanted.
    std::vector<int32> nearest;
};

TEST(ColorMap, PicksTheExactThenTheNearestThenTheLowestIndex) {
    const IndexCase cases[] = {
        {"exact black", make_color(0, 0, 0), {0}},
        {"exact white, at its own place", make_color(255, 255, 255), {63}},
        {"exact red, alpha aside", make_color(255, 0, 0, 0), {180}},
        {"exact orange, outside the cube", make_color(255, 127, 0), {216}},
        {"a light grey held twice", make_color(216, 216, 216), {244, 249}},
        {"a paler grey held twice", make_color(232, 232, 232), {246, 250}},
        {"nearest: nearly black", make_color(1, 1, 1), {0}},
        {"nearest: nearly orange", make_color(250, 128, 1), {216}},
        {"nearest: a blue nearer the extra entry", make_color(0, 0, 236), {254}},
        {"tie: black and the darkest grey", make_color(4, 4, 4), {0, 217}},
        {"tie: two blues", make_color(0, 0, 242), {5, 254}},
        {"tie: white and the lightest grey", make_color(251, 251, 251), {63, 248}},
        {"tie: two greys of the ramp", make_color(27, 27, 27), {219, 220}},
        {"tie of three, one held twice", make_color(220, 220, 220), {244, 245, 249}},
        {"tie of three, the later held twice", make_color(228, 228, 228), {245, 246, 250}},
    };
    for (const IndexCase& c : cases) {
        // The case's premise: these entries, and no others, are at the least distance.
        int32 least = DistanceTo(c.nearest[0], c.colour);
        for (int32 i = 0; i < 256; i++) {
            bool listed = false;
            for (int32 n : c.nearest)
                listed = listed || n == i;
            if (listed)
                ASSERT_EQ(DistanceTo(i, c.colour), least) << c.name << ": entry " << i;
            else
                ASSERT_GT(DistanceTo(i, c.colour), least) << c.name << ": entry " << i;
        }
        EXPECT_EQ(static_cast<int32>(ColorMap::IndexFor(c.colour)), c.nearest[0]) << c.name;
    }
}

} // namespace
