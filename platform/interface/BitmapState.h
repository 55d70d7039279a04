// The working parts of a bitmap: its pixels, its lock, the views drawing into it, and a
// log of which parts changed, so a copy to the screen can redo only those.
#ifndef BITMAP_STATE_H
#define BITMAP_STATE_H

#include <Bitmap.h>

#include "../app/RecursiveLock.h"
#include "../support/Mutex.h"
#include "IntRect.h"
#include "Surface.h"
#include "UntrackedPaints.h"

#include <vector>

class BView;

namespace BPrivate {

class WindowCore;

class BitmapState {
public:
    BitmapState(BRect bounds, color_space space, bool acceptsViews);

    BRect bounds;
    bool acceptsViews;
    Surface surface;
    std::vector<uint8> storage;
    RecursiveLock lock;
    std::vector<BView*> views;

    // Drawing changed these pixels.
    void Changed(IntRect rect);
    // Where a copy of this bitmap last went, and what of the bitmap it had seen then.
    struct Copy {
        const void* target;
        const void* view;
        int32 x, y;
        IntRect clip;
        uint64 targetPaints;
        uint64 serial;
    };
    // The part of the bitmap that a copy to this place must redo: all of it unless the
    // same place got a copy before, and then what changed since, and where the target's
    // `paints` (none: any paint at all) have covered it since.
    std::vector<IntRect> PartsToCopy(const Copy& place, const UntrackedPaints* paints = NULL);
    void Copied(const Copy& place);

    // Windows that hold a copy of this bitmap to do later; they do it before it goes.
    void CopyPending(WindowCore* window);
    void CopyDone(WindowCore* window);
    void FlushPendingCopies();

private:
    ShortMutex fLogMutex;
    uint64 fSerial GUARDED_BY(fLogMutex) = 0;
    struct Change {
        uint64 serial;
        IntRect rect;
    };
    std::vector<Change> fChanges GUARDED_BY(fLogMutex);
    std::vector<Copy> fCopies GUARDED_BY(fLogMutex);
    std::vector<WindowCore*> fPendingIn GUARDED_BY(fLogMutex);
};

} // namespace BPrivate

#endif
