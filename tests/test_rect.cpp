// Rectangles and points: inclusive edges, the sizes they give, containment, overlap, the
// set operators and the moves in their three forms.
#include <Rect.h>

#include <gtest/gtest.h>

#include <ostream>

// Checks BRect and BPoint, mostly through tables whose rows pair an input with the results it must
// give. Both PrintTo overloads sit outside the unnamed namespace, where googletest finds them by
// argument-dependent lookup; without them a failed comparison or a SCOPED_TRACE would not show
// readable coordinates. Each test builds its own values, so they can run in any order.
void PrintTo(const BRect& r, std::ostream* out) {
    *out << "BRect(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

void PrintTo(const BPoint& p, std::ostream* out) {
    *out << "BPoint(" << p.x << ", " << p.y << ")";
}

namespace {

struct SizeCase {
    BRect rect;
    float width;
    float height;
    int32 integerWidth;
    int32 integerHeight;
    bool valid;
};

// Sizes are differences of edges, so a rectangle whose edges coincide measures 0 and is still
// valid. For (1.5, 2)-(3, 4.25) the width is 3 - 1.5 = 1.5, which rounds up to 2, and the height
// 2.25 becomes 3. One negative side is enough to make a rectangle invalid, as the last two rows
// show, and the other side is still measured as usual.
TEST(RectSize, WidthIsRightMinusLeftAndTheIntegerSizesRoundUp) {
    const SizeCase cases[] = {
        {BRect(0, 0, 600, 417), 600, 417, 600, 417, true},
        {BRect(10, 20, 10, 20), 0, 0, 0, 0, true},
        {BRect(1.5f, 2, 3, 4.25f), 1.5f, 2.25f, 2, 3, true},
        {BRect(-5, -8, 5, 8), 10, 16, 10, 16, true},
        {BRect(), -1, -1, -1, -1, false},
        {BRect(3, 0, 2, 9), -1, 9, -1, 9, false},
        {BRect(0, 3, 9, 2), 9, -1, 9, -1, false},
    };
    for (const SizeCase& c : cases) {
        // Names the row in the failure message, as the expectations below are the same for all of
        // them.
        SCOPED_TRACE(::testing::PrintToString(c.rect));
        EXPECT_FLOAT_EQ(c.rect.Width(), c.width);
        EXPECT_FLOAT_EQ(c.rect.Height(), c.height);
        EXPECT_EQ(c.rect.IntegerWidth(), c.integerWidth);
        EXPECT_EQ(c.rect.IntegerHeight(), c.integerHeight);
        EXPECT_EQ(c.rect.IsValid(), c.valid);
    }
}

TEST(RectCorners, AreReadAndWrittenByName) {
    BRect r(1, 2, 30, 40);
    EXPECT_EQ(r.LeftTop(), BPoint(1, 2));
    EXPECT_EQ(r.RightBottom(), BPoint(30, 40));
    EXPECT_EQ(r.LeftBottom(), BPoint(1, 40));
    EXPECT_EQ(r.RightTop(), BPoint(30, 2));
    EXPECT_EQ(BRect(BPoint(1, 2), BPoint(30, 40)), r);

    // The setters run on the same rectangle, so each expected value builds on the one before. Each
    // changes the two edges that meet in its corner and must leave the other two alone:
    // SetLeftBottom(0, 9) turns (-1, -2, 7, 8) into (0, -2, 7, 9).
    r.SetLeftTop(BPoint(-1, -2));
    EXPECT_EQ(r, BRect(-1, -2, 30, 40));
    r.SetRightBottom(BPoint(7, 8));
    EXPECT_EQ(r, BRect(-1, -2, 7, 8));
    r.SetLeftBottom(BPoint(0, 9));
    EXPECT_EQ(r, BRect(0, -2, 7, 9));
    r.SetRightTop(BPoint(5, 1));
    EXPECT_EQ(r, BRect(0, 1, 5, 9));
    // Set stores the edges as given and does not sort them: here left 4 ends up beyond right 2.
    r.Set(4, 3, 2, 1);
    EXPECT_EQ(r, BRect(4, 3, 2, 1));
}

TEST(RectCompare, EveryEdgeCounts) {
    const BRect r(1, 2, 3, 4);
    EXPECT_TRUE(r == BRect(1, 2, 3, 4));
    EXPECT_FALSE(r != BRect(1, 2, 3, 4));
    // Each of these differs from r in a single edge, so a comparison that skipped an edge would
    // fail on one of them.
    for (const BRect& other :
         {BRect(0, 2, 3, 4), BRect(1, 0, 3, 4), BRect(1, 2, 0, 4), BRect(1, 2, 3, 0)}) {
        SCOPED_TRACE(::testing::PrintToString(other));
        EXPECT_FALSE(r == other);
        EXPECT_TRUE(r != other);
    }
}

struct PointInCase {
    BPoint point;
    bool inside;
};

// Points on the four corners count as inside. The points a tenth outside show that coordinates are
// compared as fractions: cut to whole numbers, 30.1 would become 30 and pass as inside.
TEST(RectContains, EdgesAreInside) {
    const BRect r(10, 20, 30, 40);
    const PointInCase cases[] = {
        {BPoint(10, 20), true},     {BPoint(30, 40), true},     {BPoint(10, 40), true},
        {BPoint(30, 20), true},     {BPoint(20, 30), true},     {BPoint(9.9f, 30), false},
        {BPoint(30.1f, 30), false}, {BPoint(20, 19.9f), false}, {BPoint(20, 40.1f), false},
        {BPoint(31, 41), false},
    };
    for (const PointInCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.point));
        EXPECT_EQ(r.Contains(c.point), c.inside);
    }
}

struct PairCase {
    BRect other;
    bool contains;   // r.Contains(other)
    bool intersects; // r.Intersects(other), and the other way round
    BRect both;      // r & other, when they intersect
};

// r is (10,10)-(20,20); edges are inclusive, so rectangles sharing one row intersect.
TEST(RectPairs, ContainsIntersectsAndTheIntersection) {
    const BRect r(10, 10, 20, 20);
    // Touching is enough to intersect: (0, 0)-(10, 10) shares just the corner point with r, and
    // the result (10, 10, 10, 10) has zero size but is valid. The four rows that reach one unit
    // beyond a single edge of r check that Contains looks at every edge, and the last four start
    // or end one unit away from r, one on each side.
    const PairCase cases[] = {
        {BRect(10, 10, 20, 20), true, true, BRect(10, 10, 20, 20)},
        {BRect(12, 13, 18, 19), true, true, BRect(12, 13, 18, 19)},
        {BRect(15, 15, 25, 25), false, true, BRect(15, 15, 20, 20)},
        {BRect(0, 0, 10, 10), false, true, BRect(10, 10, 10, 10)},
        {BRect(20, 0, 30, 15), false, true, BRect(20, 10, 20, 15)},
        {BRect(0, 12, 30, 14), false, true, BRect(10, 12, 20, 14)},
        {BRect(9, 10, 20, 20), false, true, BRect(10, 10, 20, 20)},
        {BRect(10, 10, 21, 20), false, true, BRect(10, 10, 20, 20)},
        {BRect(10, 9, 20, 20), false, true, BRect(10, 10, 20, 20)},
        {BRect(10, 10, 20, 21), false, true, BRect(10, 10, 20, 20)},
        {BRect(21, 10, 30, 20), false, false, BRect()},
        {BRect(0, 0, 9, 30), false, false, BRect()},
        {BRect(10, 21, 20, 30), false, false, BRect()},
        {BRect(10, 0, 20, 9), false, false, BRect()},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.other));
        EXPECT_EQ(r.Contains(c.other), c.contains);
        EXPECT_EQ(r.Intersects(c.other), c.intersects);
        // Overlap must not depend on which rectangle is asked, unlike containment, which is
        // checked one way.
        EXPECT_EQ(c.other.Intersects(r), c.intersects);
        if (c.intersects) {
            EXPECT_EQ(r & c.other, c.both);
            EXPECT_EQ(c.other & r, c.both);
        } else {
            // Without an overlap only the invalidity of the result is promised, not its edges, so
            // `both` is ignored for these rows.
            EXPECT_FALSE((r & c.other).IsValid());
        }
    }
    // An invalid rectangle overlaps nothing, even where its edges would fall.
    EXPECT_FALSE(r.Intersects(BRect(15, 15, 14, 16)));
    // These edges all lie within r, so comparing edges alone would report an overlap; left 15
    // beyond right 14 has to rule it out first.
    EXPECT_FALSE(BRect(15, 15, 14, 16).Intersects(r));
    EXPECT_FALSE(BRect().Intersects(BRect()));
}

TEST(RectUnion, IsTheSmallestRectangleHoldingBoth) {
    const BRect r(10, 10, 20, 20);
    // The lower of the left and top edges and the higher of the right and bottom ones: left 10,
    // top 5, right 30, bottom 20.
    EXPECT_EQ(r | BRect(15, 5, 30, 12), BRect(10, 5, 30, 20));
    EXPECT_EQ(BRect(15, 5, 30, 12) | r, BRect(10, 5, 30, 20));
    EXPECT_EQ(r | BRect(12, 12, 14, 14), r);
    // The two do not touch, so the result also covers the gap between them.
    EXPECT_EQ(r | BRect(-5, 30, -1, 40), BRect(-5, 10, 20, 40));
    // An invalid rectangle adds nothing.
    EXPECT_EQ(r | BRect(), r);
    // With the invalid rectangle on the left as well, a union can be gathered starting from a
    // default BRect.
    EXPECT_EQ(BRect() | r, r);
}

struct MoveCase {
    const char* what;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing.
    BRect (*copy)(const BRect&);
    // The lambdas for this field spell out -> BRect&; a deduced return type would be a BRect by
    // value and would not convert to this pointer.
    BRect& (*inPlace)(BRect&);
    BRect want;
};

// Every form starts from (10,20)-(30,50): 20 wide, 30 high.
TEST(RectMoves, ByAndSelfChangeTheRectangleCopyLeavesIt) {
    const BRect start(10, 20, 30, 50);
    // Each row pairs a copying call with an in-place one that must give the same rectangle, and
    // the rows vary between the By, To and Self names and between two numbers and a point. An
    // inset moves all four edges, so 2 across takes 4 off the width. Past the middle nothing is
    // clamped: 10 + 11 = 21 and 30 - 11 = 19 leave left beyond right. OffsetTo puts the left top
    // corner at the given place and keeps the size of 20 by 30.
    const MoveCase cases[] = {
        {"inset", [](const BRect& r) { return r.InsetByCopy(2, 5); },
         [](BRect& r) -> BRect& { return r.InsetBy(2, 5); }, BRect(12, 25, 28, 45)},
        {"inset by a point", [](const BRect& r) { return r.InsetByCopy(BPoint(2, 5)); },
         [](BRect& r) -> BRect& { return r.InsetBySelf(BPoint(2, 5)); }, BRect(12, 25, 28, 45)},
        {"inset outwards", [](const BRect& r) { return r.InsetByCopy(-1, -2); },
         [](BRect& r) -> BRect& { return r.InsetBySelf(-1, -2); }, BRect(9, 18, 31, 52)},
        {"inset past the middle", [](const BRect& r) { return r.InsetByCopy(11, 0); },
         [](BRect& r) -> BRect& { return r.InsetBy(BPoint(11, 0)); }, BRect(21, 20, 19, 50)},
        {"offset", [](const BRect& r) { return r.OffsetByCopy(-10, 5); },
         [](BRect& r) -> BRect& { return r.OffsetBy(-10, 5); }, BRect(0, 25, 20, 55)},
        {"offset by a point", [](const BRect& r) { return r.OffsetByCopy(BPoint(3, -20)); },
         [](BRect& r) -> BRect& { return r.OffsetBySelf(BPoint(3, -20)); }, BRect(13, 0, 33, 30)},
        {"offset self", [](const BRect& r) { return r.OffsetByCopy(1, 1); },
         [](BRect& r) -> BRect& { return r.OffsetBySelf(1, 1); }, BRect(11, 21, 31, 51)},
        {"offset to", [](const BRect& r) { return r.OffsetToCopy(0, 0); },
         [](BRect& r) -> BRect& { return r.OffsetTo(0, 0); }, BRect(0, 0, 20, 30)},
        {"offset to a point", [](const BRect& r) { return r.OffsetToCopy(BPoint(-5, 100)); },
         [](BRect& r) -> BRect& { return r.OffsetToSelf(BPoint(-5, 100)); },
         BRect(-5, 100, 15, 130)},
        {"offset to self", [](const BRect& r) { return r.OffsetToCopy(7, 8); },
         [](BRect& r) -> BRect& { return r.OffsetToSelf(7, 8); }, BRect(7, 8, 27, 38)},
        {"offset to a point in place", [](const BRect& r) { return r.OffsetToCopy(BPoint(1, 2)); },
         [](BRect& r) -> BRect& { return r.OffsetTo(BPoint(1, 2)); }, BRect(1, 2, 21, 32)},
        {"offset by a point in place", [](const BRect& r) { return r.OffsetByCopy(BPoint(1, 2)); },
         [](BRect& r) -> BRect& { return r.OffsetBy(BPoint(1, 2)); }, BRect(11, 22, 31, 52)},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const BRect original = start;
        EXPECT_EQ(c.copy(original), c.want);
        // The copying form must not have touched its source.
        EXPECT_EQ(original, start);
        BRect r = start;
        BRect& answered = c.inPlace(r);
        EXPECT_EQ(r, c.want);
        // Compares addresses, not values: the in-place form has to answer the rectangle itself, so
        // that calls can be chained.
        EXPECT_EQ(&answered, &r);
    }
}

TEST(PointArithmetic, AddsSubtractsNegatesAndCompares) {
    BPoint a(1, 2);
    const BPoint b(10, -20);
    EXPECT_EQ(a + b, BPoint(11, -18));
    EXPECT_EQ(a - b, BPoint(-9, 22));
    EXPECT_EQ(-a, BPoint(-1, -2));
    // From here a changes in place: (1, 2) + (10, -20) gives (11, -18), and taking (1, 2) off
    // again leaves (10, -20), which equals b in the checks that follow.
    a += b;
    EXPECT_EQ(a, BPoint(11, -18));
    a -= BPoint(1, 2);
    EXPECT_EQ(a, BPoint(10, -20));
    EXPECT_TRUE(a == b);
    // One point differs in y only and the next in x only, so both coordinates must be compared.
    EXPECT_TRUE(BPoint(10, -19) != b);
    EXPECT_TRUE(BPoint(9, -20) != b);
    EXPECT_EQ(BPoint(), B_ORIGIN);
    a.Set(3, 4);
    EXPECT_EQ(a, BPoint(3, 4));
}

// x is held within 0 to 100 and y within 10 to 20, each on its own: (-1, 99) is out on both and
// becomes (0, 20). A point inside or on an edge stays where it is.
TEST(PointConstrainTo, ClampsEachCoordinateIntoTheRectangle) {
    const BRect r(0, 10, 100, 20);
    const struct {
        BPoint from;
        BPoint to;
    } cases[] = {
        {BPoint(50, 15), BPoint(50, 15)},   {BPoint(-5, 15), BPoint(0, 15)},
        {BPoint(150, 15), BPoint(100, 15)}, {BPoint(50, 0), BPoint(50, 10)},
        {BPoint(50, 99), BPoint(50, 20)},   {BPoint(-1, 99), BPoint(0, 20)},
        {BPoint(100, 20), BPoint(100, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from));
        // ConstrainTo changes the point it is called on, and the table is const, so it works on a
        // copy.
        BPoint p = c.from;
        p.ConstrainTo(r);
        EXPECT_EQ(p, c.to);
    }
}

} // namespace
