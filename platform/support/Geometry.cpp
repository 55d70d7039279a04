/*
 * Arithmetic on points and rectangles whose right and bottom edges belong to them, so a rectangle
 * from 0 to 9 has width 9 but covers ten whole positions. InsetBy, OffsetBy and OffsetTo change
 * the rectangle in place, and the Copy forms apply them to a copy.
 */
#include <Rect.h>

#include <cmath>
#include <cstdio>

const BPoint B_ORIGIN(0, 0);

void BPoint::ConstrainTo(BRect rect) {
    // The left edge is applied last, so it wins if the rectangle's edges have crossed.
    x = std::fmax(rect.left, std::fmin(x, rect.right));
    y = std::fmax(rect.top, std::fmin(y, rect.bottom));
}

void BPoint::PrintToStream() const {
    printf("BPoint(x:%.0f, y:%.0f)\n", static_cast<double>(x), static_cast<double>(y));
}

int32 BRect::IntegerWidth() const {
    // Rounds up, so edges at 0 and 9.2 give 10.
    return static_cast<int32>(std::ceil(right - left));
}

int32 BRect::IntegerHeight() const {
    return static_cast<int32>(std::ceil(bottom - top));
}

bool BRect::Contains(BPoint p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

bool BRect::Contains(BRect r) const {
    return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
}

// Rectangles that only share an edge do intersect.
bool BRect::Intersects(BRect r) const {
    return IsValid() && r.IsValid() && r.left <= right && r.right >= left && r.top <= bottom &&
           r.bottom >= top;
}

BRect& BRect::InsetBy(float dx, float dy) {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
    return *this;
}

BRect& BRect::OffsetBy(float dx, float dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return *this;
}

BRect& BRect::OffsetTo(float x, float y) {
    // The far edges go first, as they need the old left and top: moving 10..30 to 0 gives a right
    // edge of 30 + 0 - 10 = 20.
    right += x - left;
    bottom += y - top;
    left = x;
    top = y;
    return *this;
}

BRect BRect::InsetByCopy(float dx, float dy) const {
    BRect copy(*this);
    return copy.InsetBy(dx, dy);
}

BRect BRect::OffsetByCopy(float dx, float dy) const {
    BRect copy(*this);
    return copy.OffsetBy(dx, dy);
}

BRect BRect::OffsetToCopy(float x, float y) const {
    BRect copy(*this);
    return copy.OffsetTo(x, y);
}

// Rectangles that lie apart give crossed edges: 0..4 and 6..9 yield left 6, right 4.
BRect BRect::operator&(BRect r) const {
    return BRect(std::fmax(left, r.left), std::fmax(top, r.top), std::fmin(right, r.right),
                 std::fmin(bottom, r.bottom));
}

// An invalid rectangle adds nothing, so a union can start from one.
BRect BRect::operator|(BRect r) const {
    if (!IsValid())
        return r;
    if (!r.IsValid())
        return *this;
    return BRect(std::fmin(left, r.left), std::fmin(top, r.top), std::fmax(right, r.right),
                 std::fmax(bottom, r.bottom));
}

bool BRect::operator==(BRect r) const {
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
}

void BRect::PrintToStream() const {
    printf("BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", static_cast<double>(left),
           static_cast<double>(top), static_cast<double>(right), static_cast<double>(bottom));
}
