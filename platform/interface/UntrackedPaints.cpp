/*
 * Numbers paints from 1 and keeps the latest 32 in order for Since to search.
 */
#include "UntrackedPaints.h"

namespace BPrivate {

void UntrackedPaints::Add(IntRect area) {
    fCount++;
    if (fPaints.size() == kKept) {
        fForgotten = fPaints.front().number;
        fPaints.erase(fPaints.begin());
    }
    fPaints.push_back(Paint{fCount, area});
}

bool UntrackedPaints::Since(uint64 count, std::vector<IntRect>* areas) const {
    // After 40 paints fForgotten is 8: a count of 8 passes, 7 fails.
    if (count < fForgotten)
        return false;
    for (const Paint& paint : fPaints) {
        if (paint.number > count)
            add_area(*areas, paint.area);
    }
    return true;
}

} // namespace BPrivate
