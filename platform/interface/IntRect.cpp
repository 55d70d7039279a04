/*
 * Turns float coordinates into pixel indices and keeps lists of changed areas short. A new
 * rectangle first absorbs areas it lies close to, then joins the list, and after that the list is
 * cut down to its limit. Both steps weigh a merge by the same measure, the extra pixels it would
 * cover.
 */
#include "IntRect.h"

#include <cmath>

namespace BPrivate {

static const int32 kCoordinateLimit = 1 << 28;

int32 pixel_of(float coordinate) {
    // NaN would pass both range tests below, and converting it to an integer is undefined.
    if (std::isnan(coordinate))
        return 0;
    // Halves round upwards: 2.5 gives 3, -2.5 gives -2.
    double rounded = std::floor(static_cast<double>(coordinate) + 0.5);
    if (rounded > kCoordinateLimit)
        return kCoordinateLimit;
    if (rounded < -kCoordinateLimit)
        return -kCoordinateLimit;
    return static_cast<int32>(rounded);
}

IntRect pixels_of(BRect rect) {
    return IntRect(pixel_of(rect.left), pixel_of(rect.top), pixel_of(rect.right),
                   pixel_of(rect.bottom));
}

static int64 area_of(const IntRect& r) {
    return r.IsValid() ? static_cast<int64>(r.Width()) * r.Height() : 0;
}

int64 merge_waste(const IntRect& a, const IntRect& b) {
    // Negative when the two overlap enough: 10x10 areas shifted by 5 columns give 150 - 100 - 100
    // = -50.
    return area_of(a.Union(b)) - area_of(a) - area_of(b);
}

bool worth_merging(const IntRect& a, const IntRect& b) {
    // A few rows of pixels redone are cheaper than one more rectangle to handle.
    return merge_waste(a, b) <= 64;
}

void add_area(std::vector<IntRect>& areas, IntRect rect, size_t limit) {
    if (!rect.IsValid())
        return;
    for (;;) {
        bool merged = false;
        for (auto it = areas.begin(); it != areas.end(); ++it) {
            if (it->Contains(rect))
                return;
            if (worth_merging(*it, rect)) {
                rect = it->Union(rect);
                areas.erase(it);
                merged = true;
                // The grown rectangle may now lie close to areas already passed, so the scan
                // starts again; the erase also made the iterator invalid.
                break;
            }
        }
        if (!merged)
            break;
    }
    areas.push_back(rect);
    // Past the limit the two that waste least together become one, so areas far apart
    // (the heads of a game) stay apart.
    while (areas.size() > limit && areas.size() > 1) {
        size_t a = 0, b = 1;
        int64 least = merge_waste(areas[0], areas[1]);
        for (size_t i = 0; i < areas.size(); i++) {
            for (size_t j = i + 1; j < areas.size(); j++) {
                int64 waste = merge_waste(areas[i], areas[j]);
                if (waste < least) {
                    least = waste;
                    a = i;
                    b = j;
                }
            }
        }
        areas[a] = areas[a].Union(areas[b]);
        areas.erase(areas.begin() + static_cast<ptrdiff_t>(b));
    }
}

} // namespace BPrivate
