#include "BitmapState.h"

#include "ColorMap.h"
#include "WindowCore.h"

#include <algorithm>

namespace BPrivate {

static const size_t kChangeLimit = 64;
static const size_t kCopyLimit = 8;
static const size_t kFoldLimit = 8;
// As many recent changes as there are places drawn at once (heads), with room to spare.
static const size_t kMergeReach = 8;

// Rows start on 4-byte boundaries; 0 for a space the kit does not know.
static int32 bytes_per_row(color_space space, int32 width) {
    switch (space) {
    case B_CMAP8:
    case B_GRAY8:
        // Always padded past the width, so that code stepping by the width instead of the
        // stride shows at once.
        return (width + 8) & ~7;
    case B_GRAY1:
        return (width + 31) / 32 * 4;
    case B_RGB15:
    case B_RGB16:
        return (width * 2 + 3) & ~3;
    case B_RGB24:
        return (width * 3 + 3) & ~3;
    case B_RGB32:
    case B_RGBA32:
        return width * 4;
    default:
        return 0;
    }
}

BitmapState::BitmapState(BRect bounds_, color_space space, bool acceptsViews_)
    : bounds(bounds_), acceptsViews(acceptsViews_) {
    int32 width = bounds.IsValid() ? bounds.IntegerWidth() + 1 : 0;
    int32 height = bounds.IsValid() ? bounds.IntegerHeight() + 1 : 0;
    surface.space = space;
    surface.width = width;
    surface.height = height;
    surface.bytesPerRow = bytes_per_row(space, width);
    uint8 fill = space == B_CMAP8 ? ColorMap::kWhiteIndex : 0;
    storage.assign(static_cast<size_t>(surface.bytesPerRow) * height, fill);
    surface.bits = storage.empty() ? NULL : storage.data();
}

void BitmapState::Changed(IntRect rect) {
    rect = rect.Intersect(surface.Bounds());
    if (!rect.IsValid())
        return;
    ShortLock guard(fLogMutex);
    fSerial++;
    // A change beside a recent one joins it as the newest, so each head's trail stays one
    // entry and heads far apart stay apart; a copy that had seen the earlier part redoes it.
    size_t reach = fChanges.size() > kMergeReach ? fChanges.size() - kMergeReach : 0;
    for (size_t i = fChanges.size(); i-- > reach;) {
        if (worth_merging(fChanges[i].rect, rect)) {
            rect = rect.Union(fChanges[i].rect);
            fChanges.erase(fChanges.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    }
    fChanges.push_back(Change{fSerial, rect});
    if (fChanges.size() > kChangeLimit) {
        // Fold the older half into a few changes as new as its newest: a copy may redo a
        // little more than it needs, never less.
        size_t half = fChanges.size() / 2;
        uint64 serial = fChanges[half - 1].serial;
        std::vector<IntRect> areas;
        for (size_t i = 0; i < half; i++)
            add_area(areas, fChanges[i].rect, kFoldLimit);
        fChanges.erase(fChanges.begin(), fChanges.begin() + static_cast<ptrdiff_t>(half));
        for (const IntRect& area : areas)
            fChanges.insert(fChanges.begin(), Change{serial, area});
    }
}

std::vector<IntRect> BitmapState::PartsToCopy(const Copy& place, const UntrackedPaints* paints) {
    ShortLock guard(fLogMutex);
    for (const Copy& copy : fCopies) {
        if (copy.target != place.target || copy.view != place.view || copy.x != place.x ||
            copy.y != place.y || !(copy.clip == place.clip))
            continue;
        // Heads far apart stay apart: their bounding box would be most of the arena.
        std::vector<IntRect> parts;
        if (copy.targetPaints != place.targetPaints) {
            std::vector<IntRect> painted;
            if (paints == NULL || !paints->Since(copy.targetPaints, &painted))
                break;
            for (const IntRect& area : painted)
                add_area(parts, area.Intersect(place.clip)
                                    .Offset(-place.x, -place.y)
                                    .Intersect(surface.Bounds()));
        }
        for (const Change& change : fChanges) {
            if (change.serial > copy.serial)
                add_area(parts, change.rect);
        }
        return parts;
    }
    return std::vector<IntRect>(1, surface.Bounds());
}

void BitmapState::Copied(const Copy& place) {
    ShortLock guard(fLogMutex);
    Copy record = place;
    record.serial = fSerial;
    fCopies.erase(std::remove_if(fCopies.begin(), fCopies.end(),
                                 [&](const Copy& c) {
                                     return c.target == place.target && c.view == place.view;
                                 }),
                  fCopies.end());
    fCopies.push_back(record);
    if (fCopies.size() > kCopyLimit)
        fCopies.erase(fCopies.begin());
    // Changes every copy has seen are no longer needed.
    uint64 seen = fSerial;
    for (const Copy& c : fCopies)
        seen = std::min(seen, c.serial);
    while (!fChanges.empty() && fChanges.front().serial <= seen)
        fChanges.erase(fChanges.begin());
}

void BitmapState::CopyPending(WindowCore* window) {
    ShortLock guard(fLogMutex);
    if (std::find(fPendingIn.begin(), fPendingIn.end(), window) == fPendingIn.end())
        fPendingIn.push_back(window);
}

void BitmapState::CopyDone(WindowCore* window) {
    ShortLock guard(fLogMutex);
    fPendingIn.erase(std::remove(fPendingIn.begin(), fPendingIn.end(), window), fPendingIn.end());
}

void BitmapState::FlushPendingCopies() {
    std::vector<WindowCore*> windows;
    {
        ShortLock guard(fLogMutex);
        windows = fPendingIn;
    }
    for (WindowCore* window : windows)
        window->FlushCopiesOf(this);
}

} // namespace BPrivate
