// The arena bitmap: what colorat reads, and that drawing reaches it.
#include <gtest/gtest.h>

#include "support/Arena.h"

#include "GameView.h"
#include "Physics.h"

#include <Bitmap.h>
#include <View.h>

#include <cmath>
#include <limits>

namespace {

// Points at the byte of pixel (x, y), one byte to a pixel, so a test can plant a value without
// drawing. Nothing checks the range: x must stay within 0..600 and y within 0..417.
uint8* Byte(ArenaBitmap& arena, int x, int y) {
    return static_cast<uint8*>(arena.bitmap.Bits()) + arena.bitmap.BytesPerRow() * y + x;
}

TEST(ArenaBitmap, StartsAsBackgroundEverywhere) {
    ArenaBitmap arena;
    for (BPoint corner : {BPoint(0, 0), BPoint(600, 0), BPoint(0, 417), BPoint(600, 417)})
        EXPECT_EQ(arena.bitmap.colorat(corner), WHITE) << corner.x << "," << corner.y;
    // Counting the strays gives one failure with a total, where an expectation for each of the
    // 251218 pixels could print as many.
    int stray = 0;
    for (int y = 0; y <= 417; y++)
        for (int x = 0; x <= 600; x++)
            stray += arena.bitmap.colorat(BPoint(x, y)) != WHITE;
    EXPECT_EQ(stray, 0);
}

TEST(ArenaBitmap, EveryGameColourIsAnObstacle) {
    const rgb_color colours[] = {BLUE, PURPLE, YELLOW, GREEN, RED, BLACK};
    for (int i = 0; i < 6; i++) {
        // A new arena for each colour, so a pixel left by the colour before cannot make this one
        // pass.
        ArenaBitmap arena;
        ASSERT_TRUE(arena.bitmap.Lock());
        arena.draw->SetHighColor(colours[i]);
        // With both radii 0 the ellipse is a single pixel, so (300,200) must change and its
        // neighbour (301,200) must not.
        arena.draw->StrokeEllipse(BPoint(300, 200), 0, 0, B_SOLID_HIGH);
        // Drawing may still be queued; Sync waits for it, so that colorat reads the finished
        // pixels.
        arena.draw->Sync();
        arena.bitmap.Unlock();
        EXPECT_NE(arena.bitmap.colorat(BPoint(300, 200)), WHITE) << "colour " << i;
        EXPECT_EQ(arena.bitmap.colorat(BPoint(301, 200)), WHITE) << "colour " << i;
    }
}

TEST(ArenaBitmap, BorderIsAnObstacleAndItsInsideIsNot) {
    ArenaBitmap arena;
    ASSERT_TRUE(arena.bitmap.Lock());
    arena.draw->SetHighColor(BLACK);
    arena.draw->StrokeRect(kBorder, B_SOLID_HIGH);
    arena.draw->Sync();
    arena.bitmap.Unlock();

    for (BPoint on : {BPoint(20, 200), BPoint(580, 200), BPoint(300, 20), BPoint(300, 393)})
        EXPECT_NE(arena.bitmap.colorat(on), WHITE) << on.x << "," << on.y;
    // These lie one pixel inside two opposite corners, so a line two pixels thick would reach
    // them.
    for (BPoint in : {BPoint(21, 21), BPoint(579, 392)})
        EXPECT_EQ(arena.bitmap.colorat(in), WHITE) << in.x << "," << in.y;
}

TEST(ArenaBitmap, FractionsTruncateToThePixelTheyAreIn) {
    ArenaBitmap arena;
    // Neighbours differ, so rounding to any of them shows.
    *Byte(arena, 10, 5) = 1;
    *Byte(arena, 11, 5) = 2;
    *Byte(arena, 10, 6) = 3;
    *Byte(arena, 11, 6) = 4;
    // Rounding would take (10.7, 5.9) to (11,6), which holds 4. Equality alone would also pass if
    // both reads were wrong alike, so the next line pins the value to 1.
    EXPECT_EQ(arena.bitmap.colorat(BPoint(10.7f, 5.9f)), arena.bitmap.colorat(BPoint(10, 5)));
    EXPECT_EQ(arena.bitmap.colorat(BPoint(10.7f, 5.9f)), 1);
    EXPECT_EQ(arena.bitmap.colorat(BPoint(11.0f, 5.99f)), 2);
    EXPECT_EQ(arena.bitmap.colorat(BPoint(10.01f, 6.0f)), 3);
}

TEST(ArenaBitmap, RowsStepByBytesPerRowNotByWidth) {
    ArenaBitmap arena;
    ASSERT_GT(arena.bitmap.BytesPerRow(), 601) << "unpadded rows cannot show a stride bug";
    uint8* bits = static_cast<uint8*>(arena.bitmap.Bits());
    // Where a width-based stride would land for (0,1): padding at the end of row 0.
    bits[601] = 7;
    bits[arena.bitmap.BytesPerRow()] = 9;
    EXPECT_EQ(arena.bitmap.colorat(BPoint(0, 1)), 9);

    struct Probe {
        int x, y;
        uint8 value;
    };
    const Probe probes[] = {{600, 0, 11}, {0, 417, 12}, {600, 417, 13}, {123, 45, 14}};
    // All four are written before one is read, so two points sharing a byte would show.
    for (const Probe& p : probes)
        *Byte(arena, p.x, p.y) = p.value;
    for (const Probe& p : probes)
        EXPECT_EQ(arena.bitmap.colorat(BPoint(p.x, p.y)), p.value) << p.x << "," << p.y;
}

TEST(ArenaBitmap, PointsOffTheBitmapAreObstacles) {
    ArenaBitmap arena;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN fails every ordered comparison, so a test for being too small or too large lets it
    // through. 1e30 does not fit an int, so the range has to be checked before converting.
    const BPoint outside[] = {
        BPoint(-1, 0),     BPoint(0, -1),    BPoint(-1.5f, 200), BPoint(-1000, -1000),
        BPoint(601, 0),    BPoint(0, 418),   BPoint(601, 418),   BPoint(700, 200),
        BPoint(300, 5000), BPoint(1e30f, 0), BPoint(0, -1e30f),  BPoint(nan, 0),
        BPoint(0, nan),    BPoint(nan, nan), BPoint(inf, 10),    BPoint(10, -inf),
    };
    for (BPoint p : outside)
        EXPECT_NE(arena.bitmap.colorat(p), WHITE) << p.x << "," << p.y;
}

} // namespace
