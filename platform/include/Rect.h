// A rectangle whose four edges are inclusive pixel coordinates:
// (0,0)-(600,417) covers 601 by 418 pixels.
#ifndef KIT_RECT_H
#define KIT_RECT_H

#include <Point.h>

// Keeps four public float edges that are stored as given, with no sorting or clamping, so a
// rectangle may be invalid at any time and IsValid is the test for it. The inline overloads taking
// a BPoint, and the Self forms, forward to the versions taking two floats, so each operation has
// one place to change. Methods returning a reference change this object and can be chained; those
// returning a BRect by value leave it alone.
class BRect {
public:
    float left;
    float top;
    float right;
    float bottom;

    // A new rectangle is invalid: right < left and bottom < top.
    BRect() : left(0), top(0), right(-1), bottom(-1) {}
    // The last two arguments are edges, not a size: ten pixels from l need r = l + 9.
    BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    BRect(BPoint leftTop, BPoint rightBottom)
        : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y) {}

    void Set(float l, float t, float r, float b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }

    BPoint LeftTop() const { return BPoint(left, top); }
    BPoint RightBottom() const { return BPoint(right, bottom); }
    BPoint LeftBottom() const { return BPoint(left, bottom); }
    BPoint RightTop() const { return BPoint(right, top); }
    // Moves two edges and leaves the other two, so the size changes; OffsetTo is the call that
    // moves the whole rectangle.
    void SetLeftTop(BPoint p) {
        left = p.x;
        top = p.y;
    }
    void SetRightBottom(BPoint p) {
        right = p.x;
        bottom = p.y;
    }
    void SetLeftBottom(BPoint p) {
        left = p.x;
        bottom = p.y;
    }
    void SetRightTop(BPoint p) {
        right = p.x;
        top = p.y;
    }

    // The distance between the edges, one less than the pixels covered: left 0 and right 600 give
    // 600 for 601 pixels. A default rectangle gives -1.
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    // Also an edge distance: BitmapState adds 1 to get its pixel width, after checking IsValid.
    int32 IntegerWidth() const;
    int32 IntegerHeight() const;

    // Equal edges count as valid, so (5,5)-(5,5) is one pixel although its Width is 0.
    bool IsValid() const { return left <= right && top <= bottom; }
    bool Contains(BPoint p) const;
    bool Contains(BRect r) const;
    bool Intersects(BRect r) const;

    // The three forms: By changes this rectangle and answers it, Self the same, Copy
    // leaves it and answers a changed copy.
    BRect& InsetBy(float dx, float dy);
    BRect& InsetBy(BPoint delta) { return InsetBy(delta.x, delta.y); }
    BRect& InsetBySelf(float dx, float dy) { return InsetBy(dx, dy); }
    BRect& InsetBySelf(BPoint delta) { return InsetBy(delta.x, delta.y); }
    BRect& OffsetBy(float dx, float dy);
    BRect& OffsetBy(BPoint delta) { return OffsetBy(delta.x, delta.y); }
    BRect& OffsetBySelf(float dx, float dy) { return OffsetBy(dx, dy); }
    BRect& OffsetBySelf(BPoint delta) { return OffsetBy(delta.x, delta.y); }
    BRect& OffsetTo(float x, float y);
    BRect& OffsetTo(BPoint p) { return OffsetTo(p.x, p.y); }
    BRect& OffsetToSelf(float x, float y) { return OffsetTo(x, y); }
    BRect& OffsetToSelf(BPoint p) { return OffsetTo(p.x, p.y); }
    // The result is the only effect, so a call that ignores it does nothing.
    BRect InsetByCopy(float dx, float dy) const;
    BRect InsetByCopy(BPoint delta) const { return InsetByCopy(delta.x, delta.y); }
    BRect OffsetByCopy(float dx, float dy) const;
    BRect OffsetByCopy(BPoint delta) const { return OffsetByCopy(delta.x, delta.y); }
    BRect OffsetToCopy(float x, float y) const;
    BRect OffsetToCopy(BPoint p) const { return OffsetToCopy(p.x, p.y); }

    // Intersection and union.
    BRect operator&(BRect r) const;
    BRect operator|(BRect r) const;
    bool operator==(BRect r) const;
    // Defined through operator==, so the two can't disagree.
    bool operator!=(BRect r) const { return !(*this == r); }

    void PrintToStream() const;
};

#endif
