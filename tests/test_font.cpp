// BFont and a view's font: sizes, faces, widths and heights as relations, never as the
// pixel metrics of a typeface.
#include <Bitmap.h>
#include <Font.h>
#include <View.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each call builds its own font, so no size or face carries over from one measurement to the next.
// The size must be one SetSize accepts: a refused one would leave the default size in place and
// measure that instead.
float Width(float size, const char* text, uint16 face = B_REGULAR_FACE) {
    BFont font;
    font.SetSize(size);
    font.SetFace(face);
    return font.StringWidth(text);
}

TEST(FontSize, IsSetWithinItsRangeAndOtherwiseKept) {
    BFont font;
    EXPECT_GT(font.Size(), 0);
    font.SetSize(13.5f);
    EXPECT_FLOAT_EQ(font.Size(), 13.5f);
    // Zero, a negative size and a huge one must each leave the last accepted size, 13.5,
    // untouched.
    for (float refused : {0.0f, -4.0f, 100000.0f}) {
        font.SetSize(refused);
        EXPECT_FLOAT_EQ(font.Size(), 13.5f) << refused;
    }
    BFont copy(&font);
    EXPECT_FLOAT_EQ(copy.Size(), 13.5f);
    EXPECT_TRUE(copy == font);
    // Changing the copy must not reach the font it came from; if the two shared state, they would
    // still compare equal below.
    copy.SetFace(B_BOLD_FACE);
    EXPECT_EQ(copy.Face(), B_BOLD_FACE);
    EXPECT_TRUE(copy != font);
    // The cast makes NULL a font pointer, so this takes the pointer constructor, which falls back
    // to the plain font.
    EXPECT_TRUE(BFont(static_cast<const BFont*>(NULL)) == *be_plain_font);
    EXPECT_EQ(be_plain_font->Face(), B_REGULAR_FACE);
    EXPECT_EQ(be_bold_font->Face(), B_BOLD_FACE);
}

TEST(FontWidth, GrowsWithTheTextTheSizeAndTheWeight) {
    EXPECT_EQ(Width(12, ""), 0);
    EXPECT_EQ(Width(12, NULL), 0);
    EXPECT_GT(Width(12, "a"), 0);
    EXPECT_GT(Width(12, "ab"), Width(12, "a"));
    // Both strings have four letters, so only the glyphs' own widths can make the difference. A
    // fixed-width default face would fail here.
    EXPECT_GT(Width(12, "WWWW"), Width(12, "iiii"));
    EXPECT_GT(Width(12, "Quornelby Player"), Width(12, "Quornelby"));
    // Twice the size is about twice as wide, rounding apart.
    float small = Width(10, "Quornelby Player");
    float large = Width(20, "Quornelby Player");
    // If the small text measured 80, the large one would have to lie between 136 and 184.
    EXPECT_GT(large, small * 1.7f);
    EXPECT_LT(large, small * 2.3f);
    EXPECT_GT(Width(16, "Quornelby Player", B_BOLD_FACE), Width(16, "Quornelby Player"));
    // A character of several bytes is one glyph, as wide as itself alone.
    EXPECT_GT(Width(12, "\xc3\xa9"), 0);
    EXPECT_NEAR(Width(12, "a\xc3\xa9"), Width(12, "a") + Width(12, "\xc3\xa9"), 1);
}

TEST(FontWidth, ALengthMeasuresThatManyBytesAtMost) {
    BFont font;
    font.SetSize(12);
    const char* text = "Player 1";
    // Six bytes of "Player 1" stop just before the space.
    EXPECT_FLOAT_EQ(font.StringWidth(text, 6), font.StringWidth("Player"));
    // A length past the end stops at the terminator, while a negative one counts as zero and not
    // as the whole string.
    EXPECT_FLOAT_EQ(font.StringWidth(text, 100), font.StringWidth(text));
    EXPECT_EQ(font.StringWidth(text, 0), 0);
    EXPECT_EQ(font.StringWidth(text, -1), 0);
    EXPECT_EQ(font.StringWidth(NULL, 4), 0);
}

TEST(FontHeight, GrowsWithTheSize) {
    // Starting from zeros lets the first size pass the comparison at the end of the loop; after
    // that each size is compared with the one before it.
    font_height previous = {0, 0, 0};
    for (float size : {8.0f, 12.0f, 24.0f, 48.0f}) {
        SCOPED_TRACE(size);
        BFont font;
        font.SetSize(size);
        // Negative start values expose a field that GetHeight leaves unfilled, even the leading,
        // which may rightly be 0.
        font_height height = {-1, -1, -1};
        font.GetHeight(&height);
        EXPECT_GT(height.ascent, 0);
        EXPECT_GT(height.descent, 0);
        EXPECT_GE(height.leading, 0);
        // The line is about as tall as the size, and bigger sizes stand taller.
        EXPECT_GE(height.ascent + height.descent, size * 0.8f);
        // For size 12 the two bounds are 9.6 and 19.2.
        EXPECT_LE(height.ascent + height.descent, size * 1.6f);
        EXPECT_GT(height.ascent, height.descent);
        EXPECT_GT(height.ascent + height.descent, previous.ascent + previous.descent);
        previous = height;
    }
    BFont().GetHeight(NULL); // no height to fill: nothing happens
}

TEST(ViewFont, SetFontCopiesOnlyWhatTheMaskNames) {
    BView view(BRect(0, 0, 9, 9), "view", B_FOLLOW_NONE, 0);
    BFont big;
    big.SetSize(30);
    big.SetFace(B_BOLD_FACE);

    // The big font differs from the view's in both size and face, so a face copied against the
    // mask would show.
    view.SetFont(&big, B_FONT_SIZE);
    BFont got;
    view.GetFont(&got);
    EXPECT_FLOAT_EQ(got.Size(), 30);
    EXPECT_EQ(got.Face(), B_REGULAR_FACE);

    BFont small;
    small.SetSize(9);
    // The small font's face is regular, as the view's already is, so only a size of 9 slipping
    // through could change anything.
    view.SetFont(&small, B_FONT_FACE);
    view.GetFont(&got);
    EXPECT_FLOAT_EQ(got.Size(), 30);
    EXPECT_EQ(got.Face(), B_REGULAR_FACE);

    view.SetFont(&big, B_FONT_FACE);
    view.GetFont(&got);
    EXPECT_EQ(got.Face(), B_BOLD_FACE);

    // Without a mask the whole font is copied, replacing both the size 30 and the bold face.
    view.SetFont(&small);
    view.GetFont(&got);
    EXPECT_TRUE(got == small);
    view.SetFont(NULL);
    view.GetFont(&got);
    EXPECT_TRUE(got == small);

    view.SetFontSize(20);
    view.GetFont(&got);
    EXPECT_FLOAT_EQ(got.Size(), 20);
    EXPECT_FLOAT_EQ(view.StringWidth("Varnok"), got.StringWidth("Varnok"));
    EXPECT_FLOAT_EQ(view.StringWidth("Varnok", 3), got.StringWidth("Var"));
    font_height fromView, fromFont;
    view.GetFontHeight(&fromView);
    got.GetHeight(&fromFont);
    EXPECT_EQ(fromView.ascent, fromFont.ascent);
    EXPECT_EQ(fromView.descent, fromFont.descent);
}

// Text drawn at a point starts its baseline there and moves the pen by its width.
TEST(ViewFont, DrawStringMovesThePenByTheWidthOfTheText) {
    // The last argument lets the bitmap take child views, and the view has to be attached to it,
    // with the bitmap locked, before it can draw.
    BBitmap bitmap(BRect(0, 0, 199, 39), B_RGB32, true);
    BView* view = new BView(bitmap.Bounds(), "view", B_FOLLOW_NONE, 0);
    bitmap.AddChild(view);
    ASSERT_TRUE(bitmap.Lock());
    view->SetFontSize(14);
    view->DrawString("Jump", BPoint(10, 30));
    BPoint afterFirst = view->PenLocation();
    // With no point given, the text starts where the first string left the pen.
    view->DrawString("!");
    BPoint afterSecond = view->PenLocation();
    bitmap.Unlock();
    EXPECT_NEAR(afterFirst.x, 10 + view->StringWidth("Jump"), 1);
    EXPECT_EQ(afterFirst.y, 30);
    EXPECT_NEAR(afterSecond.x, afterFirst.x + view->StringWidth("!"), 1);
    EXPECT_EQ(afterSecond.y, 30);
}

} // namespace
