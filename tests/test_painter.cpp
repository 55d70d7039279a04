// The rasteriser's pixel rules, seen through views drawing into bitmaps.
#include <Bitmap.h>
#include <View.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Picture = std::vector<std::string>;

// Packs the three colour bytes into 0xRRGGBB and leaves alpha out, so kYellow gives 0xff7f00 and
// kRed gives 0xff0000 whatever its alpha. Legends and pixels read by Canvas::Rgb use this same
// form, which is what lets them be compared as plain integers.
uint32 RgbOf(rgb_color c) {
    return uint32(c.red) << 16 | uint32(c.green) << 8 | c.blue;
}

const rgb_color kWhite = make_color(255, 255, 255);
const rgb_color kPurple = make_color(255, 0, 255);
const rgb_color kBlue = make_color(0, 0, 255);
const rgb_color kGreen = make_color(0, 255, 0);
const rgb_color kYellow = make_color(255, 127, 0);
const rgb_color kRed = make_color(255, 0, 0, 225);
const rgb_color kBlack = make_color(0, 0, 0, 225);

// A bitmap with a view over all of it, white to begin with.
class Canvas {
public:
    // BRect edges are inclusive, so a canvas 8 wide spans 0 to 7. The flag true lets the bitmap
    // hold views, which drawing into it requires.
    Canvas(int32 width, int32 height, color_space space)
        : fBitmap(BRect(0, 0, width - 1, height - 1), space, true),
          fView(new BView(fBitmap.Bounds(), "pen", B_FOLLOW_NONE, 0)) {
        // The bitmap takes ownership of the view here, so Canvas has no destructor that deletes
        // it.
        fBitmap.AddChild(fView);
        // An 8-bit canvas is left as it was created and so relies on new B_CMAP8 bitmaps being
        // white, which the Bitmap8Bit test checks. The other colour space is painted white through
        // the view.
        if (space != B_CMAP8)
            Draw([](BView* v) {
                v->SetHighColor(kWhite);
                v->FillRect(v->Bounds());
            });
    }

    BBitmap& Bitmap() { return fBitmap; }
    BView* View() { return fView; }
    int32 Width() const { return fBitmap.Bounds().IntegerWidth() + 1; }
    int32 Height() const { return fBitmap.Bounds().IntegerHeight() + 1; }

    // Runs a callback with the bitmap locked. If the lock fails, the assertion returns from this
    // method alone: the failure is recorded, the callback is skipped and the calling test carries
    // on.
    void Draw(const std::function<void(BView*)>& draw) {
        ASSERT_TRUE(fBitmap.Lock());
        draw(fView);
        // Drawing calls may still be queued when the callback returns. Sync waits until they have
        // been carried out, so that Rgb and direct reads of the bits see the finished pixels.
        fView->Sync();
        fBitmap.Unlock();
    }

    // The colour at (x, y) as 0xRRGGBB, through the colour map for 8-bit pixels.
    uint32 Rgb(int32 x, int32 y) const {
        // Rows lie BytesPerRow apart, which can be more than the width in pixels, so the offset
        // must not be computed from the width. Neither x nor y is checked against the bounds.
        const uint8* row = static_cast<const uint8*>(fBitmap.Bits()) + y * fBitmap.BytesPerRow();
        if (fBitmap.ColorSpace() == B_CMAP8)
            return RgbOf(system_colors()->color_list[row[x]]);
        uint32 pixel;
        // Copying the four bytes avoids reading through a cast pointer. The mask then drops the
        // top byte, so whatever is stored beside the colour cannot make two equal colours differ.
        memcpy(&pixel, row + x * 4, 4);
        return pixel & 0xffffff;
    }

    // The legend's letter for its colours, '.' for other white, '?' for anything else.
    Picture Render(const std::map<uint32, char>& legend, int32 left = 0, int32 top = 0,
                   int32 width = -1, int32 height = -1) const {
        // A negative size stands for the full width or height of the bitmap and is not reduced by
        // left or top. A caller that passes an offset must therefore pass a size too, or the loops
        // run past the edge.
        if (width < 0)
            width = Width();
        if (height < 0)
            height = Height();
        Picture picture;
        for (int32 y = top; y < top + height; y++) {
            std::string row;
            for (int32 x = left; x < left + width; x++) {
                uint32 rgb = Rgb(x, y);
                auto it = legend.find(rgb);
                // The legend is looked up before white is tested, so a test may give white a
                // letter of its own, as the purple and white pair in the Colours test does. A
                // stray colour becomes '?' and so breaks the match with the wanted picture.
                row += it != legend.end() ? it->second : rgb == RgbOf(kWhite) ? '.' : '?';
            }
            picture.push_back(row);
        }
        return picture;
    }

private:
    // Must stay declared before fView: members are initialised in declaration order, and the
    // initialiser of fView reads fBitmap.Bounds().
    BBitmap fBitmap;
    BView* fView;
};

// Lays two pictures next to each other for a failure message and marks differing rows with '<'.
// The word "want" is as long as the four-space gap in the rows, so "got" starts above its picture:
// at column 11 for pictures 7 wide.
std::string SideBySide(const Picture& want, const Picture& got) {
    std::ostringstream out;
    out << "\nwant" << std::string(want.empty() ? 0 : want[0].size(), ' ') << "got\n";
    // Runs to the taller picture and uses empty text for rows the other lacks, so pictures of
    // unequal height can be printed too.
    for (size_t i = 0; i < std::max(want.size(), got.size()); i++) {
        std::string w = i < want.size() ? want[i] : "";
        std::string g = i < got.size() ? got[i] : "";
        out << w << "    " << g << (w == g ? "" : "   <") << "\n";
    }
    return out.str();
}

const std::map<uint32, char> kBlueHash = {{RgbOf(kBlue), '#'}};
// Tests loop over both spaces because the pixels are stored differently, as palette indices or as
// 32-bit colours, yet the pictures must come out the same.
const color_space kSpaces[] = {B_CMAP8, B_RGB32};

// The wanted picture also fixes the canvas size, so it needs at least one row and rows of equal
// length. The name becomes part of the test's name, so it must be unique in the list and made of
// letters, digits or underscores.
struct ShapeCase {
    const char* name;
    std::function<void(BView*)> draw;
    Picture want;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print the parameter.
// Without it, a failure would show the raw bytes of the struct.
void PrintTo(const ShapeCase& shape, std::ostream* out) {
    *out << shape.name;
}

std::function<void(BView*)> Line(float x0, float y0, float x1, float y1) {
    // Captures the coordinates by value, because the closure runs long after the parameters of
    // Line are gone.
    return [=](BView* v) { v->StrokeLine(BPoint(x0, y0), BPoint(x1, y1)); };
}

class PixelRules : public ::testing::TestWithParam<ShapeCase> {};

// Draws each shape in blue on a fresh canvas exactly as large as its wanted picture. The whole
// picture is compared, so a pixel too many fails just as a missing one does.
TEST_P(PixelRules, SetExactlyThesePixels) {
    const ShapeCase& shape = GetParam();
    int32 width = static_cast<int32>(shape.want[0].size());
    int32 height = static_cast<int32>(shape.want.size());
    for (color_space space : kSpaces) {
        Canvas canvas(width, height, space);
        canvas.Draw([&](BView* v) {
            v->SetHighColor(kBlue);
            shape.draw(v);
        });
        Picture got = canvas.Render(kBlueHash);
        EXPECT_EQ(got, shape.want)
            << (space == B_CMAP8 ? "B_CMAP8" : "B_RGB32") << SideBySide(shape.want, got);
    }
}

// Sloped lines take the nearest pixel on each step of the longer axis. Shallow runs from (0,0) to
// (7,2), so y is 2x/7: x = 1 gives 0.29 and stays in row 0, x = 2 gives 0.57 and goes to row 1, x
// = 6 gives 1.71 and goes to row 2. Swapping the end points must give the same pixels.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PixelRules,
    ::testing::Values(
        ShapeCase{"LineOfOnePoint", Line(3, 2, 3, 2), {".......", ".......", "...#...", "......."}},
        ShapeCase{"Horizontal", Line(1, 2, 5, 2), {".......", ".......", ".#####.", "......."}},
        ShapeCase{"HorizontalBackwards",
                  Line(5, 2, 1, 2),
                  {".......", ".......", ".#####.", "......."}},
        ShapeCase{"Vertical", Line(3, 0, 3, 3), {"...#...", "...#...", "...#...", "...#..."}},
        ShapeCase{"Diagonal", Line(0, 0, 4, 4), {"#.....", ".#....", "..#...", "...#..", "....#."}},
        ShapeCase{"AntiDiagonal",
                  Line(5, 0, 1, 4),
                  {".....#", "....#.", "...#..", "..#...", ".#...."}},
        ShapeCase{"Shallow", Line(0, 0, 7, 2), {"##......", "..####..", "......##"}},
        ShapeCase{"ShallowBackwards", Line(7, 2, 0, 0), {"##......", "..####..", "......##"}},
        ShapeCase{"Steep",
                  Line(1, 0, 3, 6),
                  {".#...", ".#...", "..#..", "..#..", "..#..", "...#.", "...#."}},
        ShapeCase{"PastBothEdges", Line(-3, 1, 9, 1), {"......", "######", "......"}},
        ShapeCase{"StrokeRect",
                  [](BView* v) { v->StrokeRect(BRect(1, 1, 6, 4)); },
                  {"........", ".######.", ".#....#.", ".#....#.", ".######.", "........"}},
        ShapeCase{"StrokeRectOneColumnWide",
                  [](BView* v) { v->StrokeRect(BRect(2, 1, 2, 3)); },
                  {".....", "..#..", "..#..", "..#..", "....."}},
        ShapeCase{"StrokeRectOnePixel",
                  [](BView* v) { v->StrokeRect(BRect(2, 2, 2, 2)); },
                  {".....", ".....", "..#..", "....."}},
        ShapeCase{"EllipseOfRadiiZero",
                  [](BView* v) { v->StrokeEllipse(BPoint(2, 2), 0, 0); },
                  {".....", ".....", "..#..", ".....", "....."}},
        ShapeCase{"EllipseOfRadiiZeroInACorner",
                  [](BView* v) { v->StrokeEllipse(BPoint(4, 3), 0, 0); },
                  {".....", ".....", ".....", "....#"}},
        ShapeCase{"FillRect",
                  [](BView* v) { v->FillRect(BRect(1, 1, 3, 2)); },
                  {".....", ".###.", ".###.", "....."}},
        ShapeCase{"FillRectPastTheEdges",
                  [](BView* v) { v->FillRect(BRect(-5, 2, 50, 8)); },
                  {"....", "....", "####", "####"}},
        ShapeCase{"RectsWhollyOutside",
                  [](BView* v) {
                      // The canvas is 5 by 4, so these three rectangles lie to the right of it,
                      // below it and to the left of it, and none may leave a pixel.
                      v->FillRect(BRect(7, 1, 9, 2));
                      v->FillRect(BRect(1, 5, 3, 9));
                      v->StrokeRect(BRect(-9, 0, -2, 3));
                  },
                  {".....", ".....", ".....", "....."}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(ViewInABitmap, DrawsInItsOwnCoordinatesAndOnlyInsideItsFrame) {
    for (color_space space : kSpaces) {
        Canvas canvas(8, 5, space);
        // The frame covers columns 2 to 5 and rows 1 to 3 of the canvas, so the inner view's (0,0)
        // is the canvas's (2,1). The parent owns the view once it is added.
        BView* inner = new BView(BRect(2, 1, 5, 3), "inner", B_FOLLOW_NONE, 0);
        canvas.View()->AddChild(inner);
        canvas.Draw([&](BView*) {
            inner->SetHighColor(kBlue);
            inner->FillRect(BRect(-10, -10, 50, 50));
            inner->SetHighColor(kRed);
            inner->StrokeEllipse(BPoint(0, 0), 0, 0);
            // Column 3 of the inner view is column 5 of the canvas. The line runs far past the
            // frame at both ends, yet may colour rows 1 to 3 only.
            inner->StrokeLine(BPoint(3, -5), BPoint(3, 20));
        });
        Picture want = {"........", "..R##R..", "..###R..", "..###R..", "........"};
        Picture got = canvas.Render({{RgbOf(kBlue), '#'}, {RgbOf(kRed), 'R'}});
        EXPECT_EQ(got, want) << SideBySide(want, got);
    }
}

// Draws one colour over another and expects the upper one unchanged. kRed and kBlack have an alpha
// of 225, so they would show any mixing: kRed blended over kBlue would come out near 0xe1001e,
// which the legend lacks and Render would print as '?'.
TEST(Colours, ReplaceThePixelsWithoutBlending) {
    struct Pair {
        rgb_color under, over;
    };
    const Pair pairs[] = {{kBlue, kRed},     {kGreen, kBlack}, {kRed, kPurple},
                          {kBlack, kYellow}, {kYellow, kBlue}, {kPurple, kWhite}};
    for (color_space space : kSpaces) {
        for (const Pair& p : pairs) {
            Canvas canvas(6, 4, space);
            canvas.Draw([&](BView* v) {
                v->SetHighColor(p.under);
                v->FillRect(v->Bounds());
                v->SetHighColor(p.over);
                v->FillRect(BRect(1, 1, 3, 2));
                v->StrokeLine(BPoint(5, 0), BPoint(5, 3));
            });
            Picture got = canvas.Render({{RgbOf(p.under), 'u'}, {RgbOf(p.over), 'o'}});
            Picture want = {"uuuuuo", "uooouo", "uooouo", "uuuuuo"};
            EXPECT_EQ(got, want) << (space == B_CMAP8 ? "B_CMAP8 " : "B_RGB32 ") << "over "
                                 << std::hex << RgbOf(p.over) << SideBySide(want, got);
        }
    }
}

// Patterns and drawing modes over a green canvas, high colour blue ('#'), low red ('r'):
// a pattern's set bits take the high colour, its clear bits the low colour in B_OP_COPY
// and nothing in B_OP_OVER; B_OP_ERASE paints the set bits in the low colour, B_OP_INVERT
// inverts what is under them. The pattern keeps its place on the grid, wherever a shape
// starts.
struct ModeCase {
    const char* what;
    drawing_mode mode;
    std::function<void(BView*)> draw;
    Picture want;
};

TEST(PatternsAndModes, SetTheHighBitsAndTheLowBitsByTheMode) {
    // The high bit of each byte is the leftmost pixel, so 0xf0 sets columns 0 to 3 and 0x0f
    // columns 4 to 7. Because the pattern is tied to the grid, a fill of columns 1 to 4 gives
    // "###r" in row 0 and not "####".
    const pattern kHalves = {{0xf0, 0x0f, 0xf0, 0x0f, 0xf0, 0x0f, 0xf0, 0x0f}};
    const pattern kRows = {{0xff, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0x00}};
    // The cases capture this rectangle and the patterns by reference, which works because they are
    // run before this function returns.
    const BRect all(0, 0, 7, 1);
    const ModeCase cases[] = {
        {"solid high",
         B_OP_COPY,
         [&](BView* v) { v->FillRect(all, B_SOLID_HIGH); },
         {"########", "########"}},
        {"solid low",
         B_OP_COPY,
         [&](BView* v) { v->FillRect(all, B_SOLID_LOW); },
         {"rrrrrrrr", "rrrrrrrr"}},
        {"mixed",
         B_OP_COPY,
         [&](BView* v) { v->FillRect(all, B_MIXED_COLORS); },
         {"#r#r#r#r", "r#r#r#r#"}},
        {"a pattern of halves",
         B_OP_COPY,
         [&](BView* v) { v->FillRect(all, kHalves); },
         {"####rrrr", "rrrr####"}},
        {"a pattern of rows",
         B_OP_COPY,
         [&](BView* v) { v->FillRect(all, kRows); },
         {"########", "rrrrrrrr"}},
        {"the pattern stays on the grid",
         B_OP_COPY,
         [&](BView* v) { v->FillRect(BRect(1, 0, 4, 1), kHalves); },
         {"g###rggg", "grrr#ggg"}},
        {"a line",
         B_OP_COPY,
         [&](BView* v) { v->StrokeLine(BPoint(0, 1), BPoint(7, 1), B_MIXED_COLORS); },
         {"gggggggg", "r#r#r#r#"}},
        {"lines from the pen, which moves to each end",
         B_OP_COPY,
         [&](BView* v) {
             // The pen goes from (1,0) to (3,0), then down to (3,1), repainting the shared corner
             // (3,0) in the low colour. MovePenBy then takes it to (5,1) without drawing, and the
             // last line covers columns 5 to 7.
             v->MovePenTo(1, 0);
             v->StrokeLine(BPoint(3, 0));
             v->StrokeLine(BPoint(3, 1), B_SOLID_LOW);
             v->MovePenBy(2, 0);
             v->StrokeLine(BPoint(7, 1));
         },
         {"g##rgggg", "gggrg###"}},
        {"a rectangle's edges",
         B_OP_COPY,
         [&](BView* v) { v->StrokeRect(all, kHalves); },
         {"####rrrr", "rrrr####"}},
        {"an ellipse",
         B_OP_COPY,
         [&](BView* v) { v->FillEllipse(BPoint(3, 0), 0, 0, B_SOLID_LOW); },
         {"gggrgggg", "gggggggg"}},
        {"over: solid high",
         B_OP_OVER,
         [&](BView* v) { v->FillRect(all); },
         {"########", "########"}},
        {"over: solid low draws nothing",
         B_OP_OVER,
         [&](BView* v) { v->FillRect(all, B_SOLID_LOW); },
         {"gggggggg", "gggggggg"}},
        {"over: mixed",
         B_OP_OVER,
         [&](BView* v) { v->FillRect(all, B_MIXED_COLORS); },
         {"#g#g#g#g", "g#g#g#g#"}},
        {"over: a line",
         B_OP_OVER,
         [&](BView* v) { v->StrokeLine(BPoint(0, 0), BPoint(7, 0), kHalves); },
         {"####gggg", "gggggggg"}},
        {"over: a rectangle's edges",
         B_OP_OVER,
         [&](BView* v) { v->StrokeRect(all, kHalves); },
         {"####gggg", "gggg####"}},
        {"erase: set bits in the low colour",
         B_OP_ERASE,
         [&](BView* v) { v->FillRect(all, B_MIXED_COLORS); },
         {"rgrgrgrg", "grgrgrgr"}},
        {"erase: solid high",
         B_OP_ERASE,
         [&](BView* v) { v->FillRect(BRect(2, 1, 5, 1)); },
         {"gggggggg", "ggrrrrgg"}},
        {"invert: green becomes magenta",
         B_OP_INVERT,
         [&](BView* v) { v->FillRect(all, kHalves); },
         {"mmmmgggg", "ggggmmmm"}},
        {"invert twice: back as it was",
         B_OP_INVERT,
         [&](BView* v) {
             v->FillRect(all);
             // The second inversion touches columns 0 to 3 of row 0 alone, so those four pixels
             // return to green while the rest stay magenta.
             v->StrokeLine(BPoint(0, 0), BPoint(3, 0));
         },
         {"ggggmmmm", "mmmmmmmm"}},
    };
    // Inverting green, 0x00ff00, gives 0xff00ff, which is exactly kPurple. That is why 'm' can
    // stand for inverted pixels.
    const std::map<uint32, char> legend = {
        {RgbOf(kBlue), '#'}, {RgbOf(kRed), 'r'}, {RgbOf(kGreen), 'g'}, {RgbOf(kPurple), 'm'}};
    for (color_space space : kSpaces) {
        for (const ModeCase& c : cases) {
            SCOPED_TRACE(c.what);
            Canvas canvas(8, 2, space);
            canvas.Draw([&](BView* v) {
                // The green background goes down before the mode is set, since a fill in
                // B_OP_ERASE or B_OP_INVERT would not produce plain green.
                v->SetHighColor(kGreen);
                v->FillRect(v->Bounds());
                v->SetHighColor(kBlue);
                v->SetLowColor(kRed);
                v->SetDrawingMode(c.mode);
                c.draw(v);
                v->SetDrawingMode(B_OP_COPY);
            });
            Picture got = canvas.Render(legend);
            EXPECT_EQ(got, c.want)
                << (space == B_CMAP8 ? "B_CMAP8" : "B_RGB32") << SideBySide(c.want, got);
        }
    }
}

// A clipped shape sets exactly the pixels of the unclipped one that fall inside. The
// reference is a bitmap large enough that most shapes fit whole, holding the small one as
// a window at an offset.
TEST(Clipping, ASmallBitmapIsAWindowOfTheSameDrawingOnALargeOne) {
    const int32 kW = 32, kH = 24;
    // These offsets centre the window, leaving 1008 columns on either side and 1012 rows above and
    // below. The random shapes stay within about 1000 pixels of the window, so they fit the large
    // bitmap whole: x = -1000 lands on column 8 and x = 1031 on column 2039.
    const int32 kOffsetX = 1008, kOffsetY = 1012;
    Canvas small(kW, kH, B_CMAP8);
    Canvas large(2048, 2048, B_CMAP8);

    // Bytes past each row's end belong to no pixel: nothing may write there.
    const uint8* bits = static_cast<const uint8*>(small.Bitmap().Bits());
    // At one byte per pixel, a row's padding starts at byte kW and ends at BytesPerRow. This copy
    // is taken before any shape is drawn and compared with a second one at the end.
    std::vector<uint8> padding;
    for (int32 y = 0; y < kH; y++)
        padding.insert(padding.end(), bits + y * small.Bitmap().BytesPerRow() + kW,
                       bits + (y + 1) * small.Bitmap().BytesPerRow());

    // The fixed seed repeats the same shapes on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240607);
    auto pick = [&](int32 lo, int32 hi) {
        // Both ends of the range are included, so callers pass size - 1 to stay inside the window.
        return std::uniform_int_distribution<int32>(lo, hi)(random);
    };
    // Near the window, just outside it, or far away.
    auto coordinate = [&](int32 size) {
        // The four ranges are equally likely. For a size of 32 they are 0 to 31, -10 to 41, -1000
        // to 1031, and exactly -1 or 32, the first pixel outside, where a clip that is off by one
        // shows up.
        switch (pick(0, 3)) {
        case 0:
            return pick(0, size - 1);
        case 1:
            return pick(-10, size + 9);
        case 2:
            return pick(-1000, 1000 + size - 1);
        default:
            return pick(0, 1) == 0 ? -1 : size;
        }
    };

    // The two shift arguments let one shape be drawn at its own place on the small canvas and at
    // the window's offset on the large one. The text names the shape if the comparison fails.
    struct Shape {
        std::string what;
        std::function<void(BView*, float dx, float dy)> draw;
    };
    std::vector<Shape> shapes;
    auto addLine = [&](int32 x0, int32 y0, int32 x1, int32 y1) {
        std::ostringstream what;
        what << "line (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
        shapes.push_back({what.str(), [=](BView* v, float dx, float dy) {
                              // Adding the float shift turns the coordinates into floats. Whole
                              // numbers up to 16,777,216 are exact in a float, so even the end
                              // points in the millions keep the same line on both canvases.
                              v->StrokeLine(BPoint(x0 + dx, y0 + dy), BPoint(x1 + dx, y1 + dy));
                          }});
    };
    for (int32 i = 0; i < 600; i++)
        addLine(coordinate(kW), coordinate(kH), coordinate(kW), coordinate(kH));
    // Lines through the window from far off on both sides, at every kind of slope.
    for (int32 i = 0; i < 400; i++) {
        // The point (px, py) lies in the window, and the ends are whole multiples of one step away
        // from it in opposite directions, so the ideal line passes through it. The ends reach at
        // most 19 * 50 = 950 pixels from that point, and a step of (0, 0) gives a line of one
        // point.
        int32 px = pick(0, kW - 1), py = pick(0, kH - 1);
        int32 dx = pick(-50, 50), dy = pick(-50, 50);
        int32 k0 = pick(1, 19), k1 = pick(1, 19);
        addLine(px + k0 * dx, py + k0 * dy, px - k1 * dx, py - k1 * dy);
    }
    // Along the edges and just beyond them.
    for (int32 y : {-1, 0, kH - 1, kH})
        addLine(-1000, y, 1000, y);
    for (int32 x : {-1, 0, kW - 1, kW})
        addLine(x, -1000, x, 1000);
    // End points beyond any bitmap: the large one clips too, so only the window compares.
    addLine(-1000000, 5, 40, 20);
    addLine(16, -2000000, 17, 3000000);
    // The spans are 6,000,000 and 4,000,000, whose product of 24,000,000,000,000 is far beyond 32
    // bits, so clipping arithmetic that multiplies them needs a wider type.
    addLine(-3000000, -2000000, 3000000, 2000000);
    for (int32 i = 0; i < 200; i++) {
        int32 l = coordinate(kW), t = coordinate(kH), r = coordinate(kW), b = coordinate(kH);
        // The corners are drawn independently, so they are sorted to keep left at or before right
        // and top at or above bottom. Equal values are allowed and give rectangles one pixel wide
        // or high.
        BRect rect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
        bool fill = i % 2 == 1;
        std::ostringstream what;
        what << (fill ? "fill" : "stroke") << " rect (" << rect.left << "," << rect.top << ")-("
             << rect.right << "," << rect.bottom << ")";
        shapes.push_back({what.str(), [=](BView* v, float dx, float dy) {
                              if (fill)
                                  v->FillRect(rect.OffsetByCopy(dx, dy));
                              else
                                  v->StrokeRect(rect.OffsetByCopy(dx, dy));
                          }});
        int32 cx = pick(-50, kW + 50), cy = pick(-50, kH + 50);
        int32 rx = pick(0, 60), ry = pick(0, 60);
        // Empties the stream so that the ellipse's description does not begin with the
        // rectangle's.
        what.str("");
        what << "ellipse at (" << cx << "," << cy << ") radii " << rx << "," << ry;
        shapes.push_back({what.str(), [=](BView* v, float dx, float dy) {
                              v->StrokeEllipse(BPoint(cx + dx, cy + dy), rx, ry);
                          }});
    }

    // Counts the shapes that left at least one pixel in the window. The list holds 600 + 400 + 8 +
    // 3 + 400 = 1411 shapes, so more than 705 must do so.
    int32 reachedWindow = 0;
    for (const Shape& shape : shapes) {
        // Wipes the area of the previous shape and leaves the high colour blue, ready for the next
        // one.
        auto clear = [](BView* v, BRect area) {
            v->SetHighColor(kWhite);
            v->FillRect(area);
            v->SetHighColor(kBlue);
        };
        small.Draw([&](BView* v) {
            clear(v, v->Bounds());
            shape.draw(v, 0, 0);
        });
        large.Draw([&](BView* v) {
            // Clearing the window's area is enough on the large canvas: older shapes remain around
            // it, but Render reads nothing outside the window.
            clear(v, BRect(kOffsetX, kOffsetY, kOffsetX + kW - 1, kOffsetY + kH - 1));
            shape.draw(v, kOffsetX, kOffsetY);
        });
        Picture got = small.Render(kBlueHash);
        Picture want = large.Render(kBlueHash, kOffsetX, kOffsetY, kW, kH);
        // A mismatch ends the test here, so the first failing shape is the one reported and the
        // padding check below is not reached.
        ASSERT_EQ(got, want) << shape.what << SideBySide(want, got);
        for (const std::string& row : got) {
            if (row.find('#') != std::string::npos) {
                reachedWindow++;
                break;
            }
        }
    }
    // Most shapes must actually cross the window, or the comparison proves little.
    EXPECT_GT(reachedWindow, static_cast<int32>(shapes.size()) / 2);

    std::vector<uint8> after;
    for (int32 y = 0; y < kH; y++)
        after.insert(after.end(), bits + y * small.Bitmap().BytesPerRow() + kW,
                     bits + (y + 1) * small.Bitmap().BytesPerRow());
    EXPECT_EQ(after, padding);
}

TEST(Bitmap8Bit, StartsWhiteEverywhereWithRowsPaddedPastTheWidth) {
    const int32 sizes[][2] = {{1, 1}, {7, 3}, {8, 2}, {16, 5}, {601, 418}};
    for (const auto& size : sizes) {
        BBitmap bitmap(BRect(0, 0, size[0] - 1, size[1] - 1), B_CMAP8);
        ASSERT_EQ(bitmap.InitCheck(), B_OK);
        EXPECT_EQ(bitmap.ColorSpace(), B_CMAP8);
        EXPECT_EQ(bitmap.Bounds(), BRect(0, 0, size[0] - 1, size[1] - 1));
        // The comparison is strict, so widths such as 8 and 16 must have padding as well. The
        // padding check in the Clipping test depends on there being such bytes.
        EXPECT_GT(bitmap.BytesPerRow(), size[0]) << size[0] << "x" << size[1];
        EXPECT_GE(bitmap.BitsLength(), bitmap.BytesPerRow() * size[1]);
        const uint8* bits = static_cast<const uint8*>(bitmap.Bits());
        // Wrong pixels are counted rather than reported singly, since the largest size has 601 *
        // 418 = 251,218 of them. The loops stop at the width, so the contents of the padding are
        // left open.
        int32 other = 0;
        for (int32 y = 0; y < size[1]; y++) {
            for (int32 x = 0; x < size[0]; x++)
                other += bits[y * bitmap.BytesPerRow() + x] != 63;
        }
        EXPECT_EQ(other, 0) << size[0] << "x" << size[1];
    }
}

TEST(SystemColors, WhiteIsIndex63AloneAndTheGameColoursAreExactEntries) {
    const color_map* map = system_colors();
    ASSERT_NE(map, nullptr);
    for (int32 i = 0; i < 256; i++) {
        // RgbOf ignores alpha, so a second entry that differed from white in alpha alone would
        // fail here too.
        bool white = RgbOf(map->color_list[i]) == RgbOf(kWhite);
        EXPECT_EQ(white, i == 63) << "index " << i;
    }

    // Drawn into an 8-bit bitmap, each colour lands on an entry that is exactly itself.
    const rgb_color colours[] = {kPurple, kBlue, kGreen, kYellow, kRed, kBlack};
    // One pixel per colour in a single row, so the index of colour i is simply bits[i] below. The
    // other 8-bit tests depend on these exact matches: a colour moved to a merely similar entry
    // would not be found in their legends.
    Canvas canvas(6, 1, B_CMAP8);
    canvas.Draw([&](BView* v) {
        for (int32 i = 0; i < 6; i++) {
            v->SetHighColor(colours[i]);
            v->StrokeEllipse(BPoint(i, 0), 0, 0);
        }
    });
    const uint8* bits = static_cast<const uint8*>(canvas.Bitmap().Bits());
    for (int32 i = 0; i < 6; i++) {
        // Index 63 is the white the canvas started with, so finding it would mean that the pixel
        // was not drawn or that its colour was mapped to white.
        EXPECT_NE(bits[i], 63);
        EXPECT_EQ(RgbOf(map->color_list[bits[i]]), RgbOf(colours[i])) << "colour " << i;
    }
}

} // namespace
