/*
 * Puts the public bitmap interface over a BitmapState, which holds the pixels, the lock, the
 * attached views and the log of changes. Writing pixels through SetBits also reports a change, so
 * that later copies to a window know to redo them. Adding and removing views keeps the state's
 * list in step with each view's own attachment. Teardown has a fixed order: pending copies, then
 * views, then the state that both of them use.
 */
#include <Bitmap.h>
#include <View.h>

#include "../app/TestSwitches.h"
#include "BitmapState.h"

#include <algorithm>
#include <atomic>
#include <cstring>

using BPrivate::BitmapState;

// Shared by all bitmaps: while it is set, Lock fails on each of them without touching the real
// lock, so a caller must not call Unlock after such a failure. It is atomic because one thread may
// set it while others lock.
static std::atomic<bool> sLocksFail{false};

void BPrivate::set_bitmap_locks_fail(bool fail) {
    sLocksFail.store(fail);
}

bool BPrivate::bitmap_locks_fail() {
    return sLocksFail.load();
}

BBitmap::BBitmap(BRect bounds, color_space space, bool acceptsViews, bool)
    : fState(new BitmapState(bounds, space, acceptsViews)) {}

BBitmap::BBitmap(BRect bounds, uint32 flags, color_space space)
    : fState(new BitmapState(bounds, space, (flags & B_BITMAP_ACCEPTS_VIEWS) != 0)) {}

BBitmap::~BBitmap() {
    // What windows were still to copy of it reaches them first.
    fState->FlushPendingCopies();
    // Views still attached go with the bitmap.
    std::vector<BView*> views;
    // The list is emptied into a local one first, so nothing that detaching or deleting a view
    // does to the bitmap's list can disturb the loop.
    views.swap(fState->views);
    for (BView* view : views) {
        view->_Detach();
        delete view;
    }
    delete fState;
}

status_t BBitmap::InitCheck() const {
    // The pixel pointer is NULL when the storage came out empty, as it does for invalid bounds,
    // which give a width and height of 0.
    return fState->surface.bits != NULL ? B_OK : B_BAD_VALUE;
}

bool BBitmap::IsValid() const {
    return InitCheck() == B_OK;
}

void* BBitmap::Bits() const {
    return fState->surface.bits;
}

int32 BBitmap::BitsLength() const {
    // Counts the row padding too: an 8-bit bitmap 10 wide and 5 high has rows of (10 + 8) & ~7 =
    // 16 bytes, so 80 bytes and not 50.
    return static_cast<int32>(fState->storage.size());
}

int32 BBitmap::BytesPerRow() const {
    return fState->surface.bytesPerRow;
}

color_space BBitmap::ColorSpace() const {
    return fState->surface.space;
}

BRect BBitmap::Bounds() const {
    // Starts at 0, 0 whatever rectangle the bitmap was made with; 10 by 5 pixels give 0, 0, 9, 4.
    return BRect(0, 0, fState->surface.width - 1, fState->surface.height - 1);
}

// The colour space argument is ignored and the bytes go in as they are, so the data must already
// have this bitmap's pixel format and row stride.
void BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space) {
    if (data == NULL || length <= 0 || offset < 0 || offset >= BitsLength())
        return;
    // Input past the end is cut off: with 80 bytes of storage, 20 bytes at offset 70 copy only 10.
    int32 count = std::min(length, BitsLength() - offset);
    memcpy(fState->storage.data() + offset, data, static_cast<size_t>(count));
    fState->Changed(fState->surface.Bounds());
}

void BBitmap::AddChild(BView* view) {
    // A view can have just one home. A refused view stays with the caller, and no error is
    // reported; an accepted one is deleted with the bitmap unless it is removed first.
    if (view == NULL || !fState->acceptsViews || view->Parent() != NULL || view->Window() != NULL ||
        view->fBitmap != NULL)
        return;
    fState->views.push_back(view);
    view->_Attach(NULL, this);
}

bool BBitmap::RemoveChild(BView* view) {
    auto& views = fState->views;
    auto it = std::find(views.begin(), views.end(), view);
    if (it == views.end())
        return false;
    // The view is detached but not deleted, so it belongs to the caller again.
    views.erase(it);
    view->_Detach();
    return true;
}

int32 BBitmap::CountChildren() const {
    return static_cast<int32>(fState->views.size());
}

BView* BBitmap::ChildAt(int32 index) const {
    if (index < 0 || index >= CountChildren())
        return NULL;
    return fState->views[static_cast<size_t>(index)];
}

BView* BBitmap::FindView(const char* name) const {
    for (BView* view : fState->views) {
        if (BView* found = view->FindView(name))
            return found;
    }
    return NULL;
}

bool BBitmap::Lock() {
    if (sLocksFail.load())
        return false;
    return fState->lock.Lock();
}

void BBitmap::Unlock() {
    fState->lock.Unlock();
}

bool BBitmap::IsLocked() const {
    return fState->lock.IsLockedByCaller();
}
