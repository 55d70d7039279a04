// The bookkeeping of changed areas: what a copy of a bitmap must redo, and the lists of
// areas a window publishes. Nothing changed may be left out, and changes far apart must
// not grow into the rectangle around them all.
#include "interface/BitmapState.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using BPrivate::BitmapState;
using BPrivate::IntRect;

namespace {

int64 area_of(const std::vector<IntRect>& areas) {
    int64 total = 0;
    for (const IntRect& r : areas)
        total += static_cast<int64>(r.Width()) * r.Height();
    return total;
}

bool covers(const std::vector<IntRect>& areas, int32 x, int32 y) {
    for (const IntRect& r : areas) {
        if (r.Contains(x, y))
            return true;
    }
    return false;
}

// Four heads, one in each quarter of an arena, each moving one pixel a tick, as a game
// draws them; `turns` makes them zigzag.
struct Heads {
    int32 x[4] = {150, 450, 150, 450};
    int32 y[4] = {100, 100, 300, 300};
    int32 dx[4] = {1, -1, 1, -1};
    int32 dy[4] = {0, 0, 0, 0};

    // Each head's own box around what it drew since the copy.
    IntRect box[4];

    void Tick(int32 tick, bool turns, BitmapState& bitmap, std::set<std::pair<int, int>>& drawn) {
        for (int i = 0; i < 4; i++) {
            if (turns && tick % 7 == 6)
                std::swap(dx[i], dy[i]);
            x[i] += dx[i];
            y[i] += dy[i];
            bitmap.Changed(IntRect(x[i], y[i], x[i], y[i]));
            drawn.insert({x[i], y[i]});
            box[i] = box[i].Union(IntRect(x[i], y[i], x[i], y[i]));
        }
    }
};

BitmapState::Copy place_in_window() {
    return BitmapState::Copy{reinterpret_cast<void*>(1), NULL, 0, 23,
                             IntRect(0, 0, 600, 417),    0,    0};
}

} // namespace

TEST(ChangedAreasTest, ACopyRedoesEveryChangeSinceTheLastAndLittleElse) {
    struct Case {
        const char* name;
        int32 ticks;
        bool turns;
    };
    // From one frame's worth of ticks to many more than the log keeps apart.
    const Case cases[] = {{"a frame, straight", 17, false},
                          {"a frame, turning", 17, true},
                          {"a long stall, straight", 200, false},
                          {"a long stall, turning", 200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapState bitmap(BRect(0, 0, 600, 417), B_CMAP8, false);
        BitmapState::Copy place = place_in_window();
        ASSERT_EQ(bitmap.PartsToCopy(place).size(), 1u) << "a first copy redoes all";
        Heads heads;
        std::set<std::pair<int, int>> before, after;
        heads.Tick(0, c.turns, bitmap, before);
        bitmap.Copied(place);
        for (IntRect& box : heads.box)
            box = IntRect();
        for (int32 tick = 1; tick <= c.ticks; tick++)
            heads.Tick(tick, c.turns, bitmap, after);

        std::vector<IntRect> parts = bitmap.PartsToCopy(place);
        for (const auto& pixel : after)
            ASSERT_TRUE(covers(parts, pixel.first, pixel.second))
                << "changed after the copy but not redone: " << pixel.first << "," << pixel.second;
        // No more than each head's own box, with a little slack per head; the box around
        // all four is most of the arena.
        std::vector<IntRect> boxes(heads.box, heads.box + 4);
        EXPECT_LE(area_of(parts), area_of(boxes) + 4 * 64);
    }
}

TEST(ChangedAreasTest, PastItsLimitAListMergesTheClosestAreasAndLosesNone) {
    std::vector<IntRect> areas;
    // Four clusters of dots far apart, more dots than the list holds.
    const int32 corners[4][2] = {{10, 10}, {500, 10}, {10, 400}, {500, 400}};
    for (int32 i = 0; i < 40; i++) {
        const int32* corner = corners[i % 4];
        BPrivate::add_area(areas,
                           IntRect(corner[0] + (i / 4) * 9, corner[1] + (i % 3) * 9,
                                   corner[0] + (i / 4) * 9, corner[1] + (i % 3) * 9),
                           8);
    }
    ASSERT_LE(areas.size(), 8u);
    for (int32 i = 0; i < 40; i++) {
        const int32* corner = corners[i % 4];
        EXPECT_TRUE(covers(areas, corner[0] + (i / 4) * 9, corner[1] + (i % 3) * 9)) << i;
    }
    // No area spans two clusters.
    for (const IntRect& r : areas)
        EXPECT_TRUE(r.Width() < 200 && r.Height() < 200)
            << r.left << "," << r.top << " " << r.Width() << "x" << r.Height();
}
