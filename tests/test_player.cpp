// The player record: turning, stepping, dying and being placed afresh.
#include <gtest/gtest.h>

#include "support/Steering.h"

#include "Game.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Drives bare player records through turn, advance, kill and setup and reads the outcome from
// their public fields. Direction is set with Face and read back with StepOf, so the tests speak of
// steps across the arena and not of how a player stores its heading. The table kTurns gives, for
// each starting step, the step that one left or one right turn must lead to, and both turning
// tests walk through it. The placement test is statistical: it calls setup many times and looks at
// the range it covers.
struct TurnCase {
    BPoint from;
    BPoint afterLeft;
    BPoint afterRight;
};

// Up, left, down, right is the order of quarter turns to the left.
const TurnCase kTurns[] = {
    {kUp, kLeft, kRight},
    {kLeft, kDown, kUp},
    {kDown, kRight, kLeft},
    {kRight, kUp, kDown},
};

TEST(Player, TurnsAQuarterLeftOrRightFromEveryDirection) {
    for (const TurnCase& c : kTurns) {
        SCOPED_TRACE(testing::Message() << "from (" << c.from.x << "," << c.from.y << ")");
        player p;
        Face(p, c.from);

        p.turn(true);
        EXPECT_EQ(StepOf(p), c.afterLeft);
        p.turn(false);
        EXPECT_EQ(StepOf(p), c.from) << "right after left must undo it";

        p.turn(false);
        EXPECT_EQ(StepOf(p), c.afterRight);
        p.turn(true);
        EXPECT_EQ(StepOf(p), c.from) << "left after right must undo it";
        EXPECT_TRUE(p.alive());
    }
}

TEST(Player, TwoTurnsTheSameWayReverse) {
    for (const TurnCase& c : kTurns) {
        SCOPED_TRACE(testing::Message() << "from (" << c.from.x << "," << c.from.y << ")");
        player p;
        Face(p, c.from);
        p.turn(true);
        p.turn(true);
        // Two left turns from kUp pass through kLeft and end at kDown. Negating a zero coordinate
        // gives -0, which still compares equal to 0.
        EXPECT_EQ(StepOf(p), -c.from);
        p.turn(false);
        p.turn(false);
        EXPECT_EQ(StepOf(p), c.from);
        p.turn(false);
        p.turn(false);
        EXPECT_EQ(StepOf(p), -c.from);
    }
}

TEST(Player, AdvanceMovesOnePixelPerCallInItsDirection) {
    for (BPoint step : {kUp, kLeft, kDown, kRight}) {
        player p;
        Face(p, step);
        p.location = BPoint(100, 200);
        p.advance();
        EXPECT_EQ(p.location, BPoint(100 + step.x, 200 + step.y));
        // Three calls have been made by the second check, so a step that grew or wore off with
        // repetition would show.
        p.advance();
        p.advance();
        EXPECT_EQ(p.location, BPoint(100 + 3 * step.x, 200 + 3 * step.y));
    }
}

TEST(Player, KillStopsItAndClearsTheCollisionMark) {
    player p;
    p.location = BPoint(50, 60);
    p.tokill = true;
    ASSERT_TRUE(p.alive());

    p.kill();
    EXPECT_FALSE(p.alive());
    EXPECT_FALSE(p.tokill);
    p.advance();
    p.advance();
    EXPECT_EQ(p.location, BPoint(50, 60));
}

TEST(Player, SetupRevivesButKeepsRosterAndCollisionMark) {
    player p;
    p.name = "Someone";
    p.human = true;
    p.drawcolor = GREEN;
    p.LTKey = 'q';
    p.RTKey = 'e';
    p.MNKey = 'x';
    p.JPKey = 'z';
    p.kill();
    // Set after kill(), which clears the mark; set earlier, it would be false here and the last
    // check would fail.
    p.tokill = true;

    p.setup();
    EXPECT_TRUE(p.alive());
    EXPECT_NE(StepOf(p), BPoint(0, 0));
    EXPECT_STREQ(p.name.String(), "Someone");
    EXPECT_TRUE(p.human);
    EXPECT_EQ(p.drawcolor, GREEN);
    EXPECT_EQ(p.LTKey, 'q');
    EXPECT_EQ(p.RTKey, 'e');
    EXPECT_EQ(p.MNKey, 'x');
    EXPECT_EQ(p.JPKey, 'z');
    EXPECT_TRUE(p.tokill);
}

TEST(Player, PlacementCoversTheArenaFromItsTopLeftBorderPixel) {
    // Both generators are seeded, so the draws repeat from run to run whichever of the two setup
    // uses.
    srand(12345);
    srandom(12345);
    player p;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    bool seen[4] = {};
    const BPoint steps[4] = {kUp, kLeft, kDown, kRight};
    for (int i = 0; i < 100000; i++) {
        p.setup();
        const BPoint at = p.location;
        // The cast cuts off any fraction, so only a whole number equals its own truncation.
        ASSERT_EQ(at.x, static_cast<float>(static_cast<int>(at.x))) << "whole pixels only";
        ASSERT_EQ(at.y, static_cast<float>(static_cast<int>(at.y))) << "whole pixels only";
        ASSERT_TRUE(at.x >= 20 && at.x <= 579) << at.x;
        ASSERT_TRUE(at.y >= 20 && at.y <= 392) << at.y;
        minX = std::min(minX, at.x);
        maxX = std::max(maxX, at.x);
        minY = std::min(minY, at.y);
        maxY = std::max(maxY, at.y);
        const BPoint step = StepOf(p);
        bool known = false;
        for (int d = 0; d < 4; d++) {
            if (step == steps[d]) {
                seen[d] = true;
                known = true;
            }
        }
        ASSERT_TRUE(known) << "setup must leave a moving direction";
    }
    // Reaching the border's left column and top row, never its right column or bottom row.
    EXPECT_EQ(minX, 20);
    // From 20 to 579 there are 560 columns; with even draws each comes up about 178 times in
    // 100000, so missing an edge means the range is wrong.
    EXPECT_EQ(maxX, 579);
    EXPECT_EQ(minY, 20);
    EXPECT_EQ(maxY, 392);
    for (int d = 0; d < 4; d++)
        EXPECT_TRUE(seen[d]) << "direction " << d << " never drawn";
}

} // namespace
