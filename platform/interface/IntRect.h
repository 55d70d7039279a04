// A rectangle of whole pixels with inclusive edges, as the rasteriser works in.
#ifndef INT_RECT_H
#define INT_RECT_H

#include <Rect.h>

#include <algorithm>
#include <vector>

namespace BPrivate {

struct IntRect {
    int32 left = 0;
    int32 top = 0;
    int32 right = -1;
    int32 bottom = -1;

    IntRect() = default;
    IntRect(int32 l, int32 t, int32 r, int32 b) : left(l), top(t), right(r), bottom(b) {}

    bool IsValid() const { return left <= right && top <= bottom; }
    int32 Width() const { return right - left + 1; }
    int32 Height() const { return bottom - top + 1; }
    bool Contains(int32 x, int32 y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
    bool Contains(const IntRect& r) const {
        return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
    }
    IntRect Intersect(const IntRect& r) const {
        return IntRect(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                       std::min(bottom, r.bottom));
    }
    IntRect Union(const IntRect& r) const {
        if (!IsValid())
            return r;
        if (!r.IsValid())
            return *this;
        return IntRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                       std::max(bottom, r.bottom));
    }
    IntRect Offset(int32 dx, int32 dy) const {
        return IntRect(left + dx, top + dy, right + dx, bottom + dy);
    }
    bool operator==(const IntRect& r) const {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    BRect ToBRect() const { return BRect(left, top, right, bottom); }
};

// Pixels a rectangle covering both would cover beyond the two.
int64 merge_waste(const IntRect& a, const IntRect& b);
// Whether two changed areas are better handled as the one rectangle around both.
bool worth_merging(const IntRect& a, const IntRect& b);
// Adds a rectangle to a list of changed areas: one already covered is dropped, two that
// lie close are merged, and past `limit` the two that waste least together are merged
// until the list fits.
void add_area(std::vector<IntRect>& areas, IntRect rect, size_t limit = 16);

// A coordinate as a pixel index: pixel centres are whole numbers, so a coordinate belongs
// to the nearest one. Kept far from the integer limits, so that sums cannot overflow.
int32 pixel_of(float coordinate);
// The pixels a rectangle's edges run through.
IntRect pixels_of(BRect rect);

} // namespace BPrivate

#endif
