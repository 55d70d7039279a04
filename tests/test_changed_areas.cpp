// The bookkeeping of changed areas: the lists a window publishes and a display copies
// (covered rectangles dropped, near ones merged, past the limit the closest two merged,
// never a lost one), and what a copy of a bitmap must redo. Changes far apart must not grow
// into the rectangle around them all, nor a frame into the rectangle it encloses, nor pixels a
// display already shows into something to send.
#include "display/Picture.h"
#include "interface/BitmapState.h"
#include "interface/IntRect.h"
#include "interface/Painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace BPrivate {

void PrintTo(const IntRect& r, std::ostream* out) {
    *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

} // namespace BPrivate

namespace {

using BPrivate::add_area;
using BPrivate::BitmapState;
using BPrivate::IntRect;
using Areas = std::vector<IntRect>;

Areas Sorted(Areas areas) {
    std::sort(areas.begin(), areas.end(), [](const IntRect& a, const IntRect& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return areas;
}

// A 10x10 square with its corner at (x, y).
IntRect Square(int32 x, int32 y) {
    return IntRect(x, y, x + 9, y + 9);
}

// `count` squares on a row, 30 pixels apart: too far apart to merge.
Areas Apart(int32 count) {
    Areas squares;
    for (int32 i = 0; i < count; i++)
        squares.push_back(Square(30 * i, 0));
    return squares;
}

struct AreaCase {
    const char* name;
    Areas added;
    size_t limit;
    Areas want;
};

TEST(ChangedAreas, DropMergeAndBoundTheList) {
    const AreaCase cases[] = {
        {"one", {Square(0, 0)}, 16, {Square(0, 0)}},
        {"an empty rectangle is no change", {IntRect(5, 5, 4, 9), IntRect(0, 3, 9, 2)}, 16, {}},
        {"a covered one is dropped", {Square(0, 0), IntRect(2, 2, 5, 5)}, 16, {Square(0, 0)}},
        {"a covering one takes the other's place",
         {IntRect(2, 2, 5, 5), Square(0, 0)},
         16,
         {Square(0, 0)}},
        {"neighbours merge", {Square(0, 0), Square(10, 0)}, 16, {IntRect(0, 0, 19, 9)}},
        // Their union wastes 60 pixels of the rows between them, then 70.
        {"six rows apart merge", {Square(0, 0), Square(0, 16)}, 16, {IntRect(0, 0, 9, 25)}},
        {"seven rows apart stay apart",
         {Square(0, 0), Square(0, 17)},
         16,
         {Square(0, 0), Square(0, 17)}},
        {"one between two far apart joins all three",
         {Square(0, 0), Square(20, 0), IntRect(10, 0, 19, 9)},
         16,
         {IntRect(0, 0, 29, 9)}},
        {"up to the limit each stays apart", Apart(16), 16, Apart(16)},
        {"past the limit the two that waste least merge", Apart(17), 16,
         [] {
             Areas want = Apart(17);
             want.erase(want.begin(), want.begin() + 2);
             want.push_back(IntRect(0, 0, 39, 9));
             return want;
         }()},
        {"a smaller limit", Apart(3), 2, {IntRect(0, 0, 39, 9), Square(60, 0)}},
        {"after a merge more are added apart",
         {Square(0, 0), Square(30, 0), Square(60, 0), Square(0, 100)},
         2,
         {IntRect(0, 0, 69, 9), Square(0, 100)}},
    };
    for (const AreaCase& c : cases) {
        Areas areas;
        for (const IntRect& rect : c.added)
            add_area(areas, rect, c.limit);
        EXPECT_EQ(Sorted(areas), Sorted(c.want)) << c.name;
    }
}

// However the rectangles come, every pixel added stays in the list, which never grows
// past its limit.
TEST(ChangedAreas, NoPixelIsEverLost) {
    for (size_t limit : {1, 4, 16}) {
        Areas areas;
        Areas added;
        for (int32 i = 0; i < 40; i++) {
            // A scatter of sizes and places, some overlapping, some far apart.
            int32 x = (i * 37) % 200, y = (i * 53) % 150;
            IntRect rect(x, y, x + i % 7, y + (i * 3) % 11);
            added.push_back(rect);
            add_area(areas, rect, limit);
            ASSERT_LE(areas.size(), limit);
            for (const IntRect& earlier : added) {
                for (int32 py = earlier.top; py <= earlier.bottom; py++) {
                    for (int32 px = earlier.left; px <= earlier.right; px++) {
                        bool covered =
                            std::any_of(areas.begin(), areas.end(),
                                        [&](const IntRect& a) { return a.Contains(px, py); });
                        ASSERT_TRUE(covered) << "limit " << limit << ": pixel (" << px << "," << py
                                             << ") lost after adding " << i + 1;
                    }
                }
            }
        }
    }
}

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

TEST(ChangedAreas, ACopyRedoesEveryChangeSinceTheLastAndLittleElse) {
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

TEST(ChangedAreas, PastItsLimitAListMergesTheClosestAreasAndLosesNone) {
    std::vector<IntRect> areas;
    // Four clusters of dots far apart, more dots than the list holds.
    const int32 corners[4][2] = {{10, 10}, {500, 10}, {10, 400}, {500, 400}};
    for (int32 i = 0; i < 40; i++) {
        const int32* corner = corners[i % 4];
        add_area(areas,
                 IntRect(corner[0] + (i / 4) * 9, corner[1] + (i % 3) * 9, corner[0] + (i / 4) * 9,
                         corner[1] + (i % 3) * 9),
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

// A frame stroked into the arena, as each game starts, changes its edges: a copy redoes
// them and not the inside, however the frame is clipped, and loses none of its pixels.
TEST(ChangedAreas, AStrokedFrameIsItsEdgesNotTheRectangleItEncloses) {
    struct Case {
        const char* name;
        IntRect frame;
        IntRect clip;
    };
    const IntRect whole(0, 0, 600, 417);
    const Case cases[] = {
        {"the arena's border", IntRect(20, 20, 580, 393), whole},
        {"cut by the clip on two sides", IntRect(20, 20, 580, 393), IntRect(0, 0, 300, 200)},
        {"the clip across one edge", IntRect(20, 20, 580, 393), IntRect(100, 0, 300, 200)},
        {"one row high", IntRect(10, 50, 400, 50), whole},
        {"two by two", IntRect(5, 5, 6, 6), whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapState bitmap(whole.ToBRect(), B_CMAP8, false);
        BitmapState::Copy place = place_in_window();
        bitmap.Copied(place);
        std::vector<uint8> before(bitmap.storage);
        BPrivate::Painter painter(bitmap.surface, c.clip);
        painter.SetColors(make_color(0, 0, 0), make_color(0, 0, 0));
        painter.StrokeRect(c.frame);
        painter.VisitTouched([&](IntRect area) { bitmap.Changed(area); });

        std::vector<IntRect> parts = bitmap.PartsToCopy(place);
        int64 drawn = 0;
        for (int32 y = 0; y <= whole.bottom; y++) {
            for (int32 x = 0; x <= whole.right; x++) {
                size_t at = static_cast<size_t>(y) * bitmap.surface.bytesPerRow + x;
                if (bitmap.storage[at] == before[at])
                    continue;
                drawn++;
                ASSERT_TRUE(covers(parts, x, y)) << "drawn but not redone: " << x << "," << y;
            }
        }
        ASSERT_GT(drawn, 0);
        EXPECT_LE(area_of(parts), drawn + 64);
    }
}

// A game's first tick copies its whole arena into a window that already shows most of it,
// and the window reports all of it changed: the display takes every pixel into its
// picture, and sends on only what differs from what it held. `drawn` is what the arena
// holds beyond the white the display already shows.
TEST(ChangedAreas, ADisplaySendsOnOnlyThePixelsThatDifferFromItsPicture) {
    using BPrivate::Picture;
    using BPrivate::Surface;
    const int32 width = 601, height = 418;
    const uint32 white = 0xffffff, black = 0;
    struct Case {
        const char* name;
        std::vector<IntRect> drawn;
        bool newSize;
    };
    const std::vector<IntRect> frame = {IntRect(20, 20, 580, 20), IntRect(20, 393, 580, 393),
                                        IntRect(20, 21, 20, 392), IntRect(580, 21, 580, 392)};
    const Case cases[] = {
        {"the same pixels", {}, false},
        {"the arena's border", frame, false},
        {"two dots far apart on a row",
         {IntRect(40, 100, 40, 100), IntRect(500, 100, 500, 100)},
         false},
        {"a frame's worth of heads", {Square(150, 100), Square(450, 100), Square(150, 300)}, false},
        {"a new size takes all", frame, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32> pixels(static_cast<size_t>(width) * height, white);
        Surface surface;
        surface.bits = reinterpret_cast<uint8*>(pixels.data());
        surface.bytesPerRow = width * 4;
        surface.width = width;
        surface.height = height;
        surface.space = B_RGB32;
        Picture picture;
        if (!c.newSize)
            picture.Take(surface, {surface.Bounds()}, 0);
        for (const IntRect& r : c.drawn) {
            for (int32 y = r.top; y <= r.bottom; y++)
                for (int32 x = r.left; x <= r.right; x++)
                    pixels[static_cast<size_t>(y) * width + x] = black;
        }
        std::vector<uint32> held = c.newSize ? std::vector<uint32>() : picture.pixels;

        std::vector<IntRect> sent = picture.Take(surface, {surface.Bounds()}, 0);

        ASSERT_EQ(picture.pixels, pixels) << "the picture is not the surface";
        if (c.newSize) {
            EXPECT_EQ(sent, std::vector<IntRect>{surface.Bounds()});
            continue;
        }
        int64 changed = 0;
        for (int32 y = 0; y < height; y++) {
            for (int32 x = 0; x < width; x++) {
                size_t i = static_cast<size_t>(y) * width + x;
                if (pixels[i] == held[i])
                    continue;
                changed++;
                ASSERT_TRUE(covers(sent, x, y)) << "changed but not sent: " << x << "," << y;
            }
        }
        EXPECT_LE(area_of(sent), changed + 64);
        for (const IntRect& r : sent)
            EXPECT_TRUE(surface.Bounds().Contains(r));
    }
}

} // namespace
