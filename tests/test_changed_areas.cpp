// The list of changed areas a window publishes and a display copies: covered rectangles
// dropped, near ones merged, and past the limit one rectangle over all, never a lost one.
#include "interface/IntRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace BPrivate {

void PrintTo(const IntRect& r, std::ostream* out) {
    *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

} // namespace BPrivate

namespace {

using BPrivate::add_area;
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
        {"past the limit the list becomes its union", Apart(17), 16, {IntRect(0, 0, 489, 9)}},
        {"a smaller limit", Apart(3), 2, {IntRect(0, 0, 69, 9)}},
        {"after the union more are added apart",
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

} // namespace
