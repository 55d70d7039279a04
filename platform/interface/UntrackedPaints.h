// What a window drew that no bitmap's copy tracks (view colours, a view's own drawing,
// menus, restored areas), numbered, the latest few kept with where they landed: a bitmap
// copied to the window before redoes only the parts such drawing has covered since.
#ifndef UNTRACKED_PAINTS_H
#define UNTRACKED_PAINTS_H

#include "IntRect.h"

#include <SupportDefs.h>

#include <vector>

namespace BPrivate {

class UntrackedPaints {
public:
    // How many paints there have been.
    uint64 Count() const { return fCount; }
    void Add(IntRect area);
    // Adds to `areas` where the paints after the `count`th landed; false when some of
    // them are no longer kept.
    bool Since(uint64 count, std::vector<IntRect>* areas) const;

private:
    struct Paint {
        uint64 number;
        IntRect area;
    };
    static const size_t kKept = 32;
    std::vector<Paint> fPaints;
    uint64 fCount = 0;
    // The latest paint no longer kept.
    uint64 fForgotten = 0;
};

} // namespace BPrivate

#endif
