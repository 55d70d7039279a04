/*
 * Keeps a window's pixels and decides when they are drawn again and when they reach the display.
 * Areas gather through Invalidate; at the end of each message Update walks the view tree over
 * them, what is drawn is reported through Changed, and Publish hands the changed areas to the
 * display. Bitmap copies wait in a list of their own until an update, a resize or a publish
 * flushes them. While a menu is open a second surface holds the views without it, so flushed
 * copies are painted into both.
 */
#include "WindowCore.h"

#include <Application.h>
#include <Control.h>
#include <View.h>

#include "../app/AppCore.h"
#include "../app/Fatal.h"
#include "BitmapState.h"
#include "Display.h"
#include "Painter.h"
#include "WindowStack.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace BPrivate {

// Atomic, so windows made on different threads at once still get different ids; the first is 1.
static uint32 next_display_id() {
    static std::atomic<uint32> sLast{0};
    return ++sLast;
}

WindowCore::WindowCore(BWindow* window, BRect frame, const char* title, window_look look_,
                       window_feel feel_, uint32 flags_, uint32 workspaces_, window_type type_)
    : LooperCore(window), look(look_), feel(feel_), type(type_), flags(flags_),
      workspaces(workspaces_), fDisplay(NULL), fStack(NULL), fDisplayId(next_display_id()),
      fTitle(title != NULL ? title : ""), fFrame(frame) {
    if (AppCore* app = AppCore::Current()) {
        fDisplay = app->TheDisplay();
        fStack = &app->Stack();
    }
    fSurface.space = B_RGB32;
    // A BRect includes both its edges, so a frame from 0 to 99 has width 99 and needs 100 pixels.
    // The invalidation this makes is only recorded: Update does nothing until topView is set.
    ResizeSurface(frame.IntegerWidth() + 1, frame.IntegerHeight() + 1);
}

WindowCore::~WindowCore() = default;

std::string WindowCore::Title() const {
    ShortLock guard(fSettingsMutex);
    return fTitle;
}

void WindowCore::SetTitle(const char* title) {
    ShortLock guard(fSettingsMutex);
    fTitle = title != NULL ? title : "";
}

BRect WindowCore::Frame() const {
    ShortLock guard(fSettingsMutex);
    return fFrame;
}

void WindowCore::SetFrame(BRect frame) {
    ShortLock guard(fSettingsMutex);
    fFrame = frame;
}

// Collects in tree order, parents before children. A hidden view drops its whole subtree, while a
// disabled control is left out but its children are still searched.
static void collect_navigable(BView* view, std::vector<BView*>& out) {
    for (int32 i = 0; i < view->CountChildren(); i++) {
        BView* child = view->ChildAt(i);
        if (child->IsHidden())
            continue;
        BControl* control = dynamic_cast<BControl*>(child);
        if ((child->Flags() & B_NAVIGABLE) != 0 && (control == NULL || control->IsEnabled()))
            out.push_back(child);
        collect_navigable(child, out);
    }
}

void WindowCore::Navigate(BView* from, bool forward) {
    std::vector<BView*> views;
    collect_navigable(topView, views);
    if (views.empty())
        return;
    // A view inside a navigable one (the field of a text control) stands for its owner.
    int32 at = -1;
    for (BView* v = from; v != NULL && at < 0; v = v->Parent()) {
        auto it = std::find(views.begin(), views.end(), v);
        if (it != views.end())
            at = static_cast<int32>(it - views.begin());
    }
    int32 count = static_cast<int32>(views.size());
    // Wraps at both ends: with 4 views, going back from 0 gives (0 + 3) % 4 = 3. Adding count - 1
    // rather than subtracting 1 keeps the remainder from going negative. With no starting view,
    // forward takes the first and backward the last.
    int32 next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    views[static_cast<size_t>(next)]->MakeFocus(true);
}

void WindowCore::ResizeSurface(int32 width, int32 height) {
    // Waiting copies hold positions and clips made for the old surface, so they are done before it
    // is replaced.
    FlushCopies();
    width = std::max<int32>(width, 1);
    height = std::max<int32>(height, 1);
    // A window cannot answer that it has no pixels: short of memory, the program says so.
    try {
        fPixels.assign(static_cast<size_t>(width) * height, 0xffffffffu);
    } catch (const std::bad_alloc&) {
        fatal("cannot make the window \"%s\": no memory for its %dx%d pixels", Title().c_str(),
              static_cast<int>(width), static_cast<int>(height));
    }
    // The assign may have moved the pixels, so the surface must be pointed at them again. The copy
    // kept under a menu still has the old size and is dropped.
    fSurface.bits = reinterpret_cast<uint8*>(fPixels.data());
    fSurface.width = width;
    fSurface.height = height;
    fSurface.bytesPerRow = width * 4;
    fUnder = Surface();
    std::vector<uint32>().swap(fUnderPixels);
    fUntracked.Add(fSurface.Bounds());
    Invalidate(fSurface.Bounds());
}

void WindowCore::Invalidate(IntRect rect) {
    // The flag is exchanged last, after the other tests, so it is set only when a message is
    // really posted. Further calls then post nothing until MessageTurnEnded clears it.
    add_area(fInvalid, rect.Intersect(fSurface.Bounds()));
    // On the window's own thread the update comes at the end of the message; from
    // anywhere else a message has to bring it, unless the window is quitting (its
    // destructor may remove views after the looper is already gone).
    if (IsRunning() && !IsLooperThread() && !QuitRequested() && !fUpdatePosted.exchange(true))
        Window()->PostMessage(kUpdateCode);
}

void WindowCore::OpenPopup(BView* view) {
    popup = view;
    fUnderClosing = false;
    // A copy still here belongs to a menu that closed with no update since. It is used again,
    // because the surface may still show that menu's pixels and a new copy would take them in.
    if (fUnder.bits != NULL)
        return;
    fUnderPixels = fPixels;
    fUnder = fSurface;
    fUnder.bits = reinterpret_cast<uint8*>(fUnderPixels.data());
}

void WindowCore::ClosePopup() {
    popup = NULL;
    // The copy is kept until the next Update, which may need it to restore views the menu covered.
    fUnderClosing = fUnder.bits != NULL;
}

const Surface* WindowCore::Underneath(const BView* view) const {
    if (fUnder.bits == NULL)
        return NULL;
    // The menu and the views inside it get NULL, or their drawing would end up in the copy meant
    // to be without them.
    for (const BView* v = view; v != NULL; v = v->Parent()) {
        if (v == popup)
            return NULL;
    }
    return &fUnder;
}

void WindowCore::_RestoreFromUnderneath(IntRect area) {
    area = area.Intersect(fUnder.Bounds());
    if (!area.IsValid())
        return;
    for (int32 y = area.top; y <= area.bottom; y++) {
        memcpy(fSurface.Row(y) + static_cast<ptrdiff_t>(area.left) * 4,
               fUnder.Row(y) + static_cast<ptrdiff_t>(area.left) * 4,
               static_cast<size_t>(area.Width()) * 4);
    }
    Changed(area, true);
}

void WindowCore::Changed(IntRect rect, bool untracked, const BView* by) {
    if (!rect.IsValid())
        return;
    // _Draw compares this count before and after a view's Draw to learn whether anything was
    // drawn.
    fChanges++;
    if (untracked)
        fUntracked.Add(rect);
    add_area(fChanged, rect);
    // An update draws the open menu last anyway.
    if (popup != NULL && by != popup && !fInUpdate) {
        IntRect covered = rect.Intersect(pixels_of(popup->Frame()));
        if (covered.IsValid())
            add_area(fInvalid, covered);
    }
}

void WindowCore::DeferCopy(BitmapState* source, const BView* view, int32 x, int32 y, IntRect clip) {
    // The same bitmap asked for at the same place twice before a flush is copied once. Each entry
    // added is matched by one CopyDone in FlushCopies.
    for (const PendingCopy& copy : fPendingCopies) {
        if (copy.source == source && copy.view == view && copy.x == x && copy.y == y &&
            copy.clip == clip)
            return;
    }
    fPendingCopies.push_back(PendingCopy{source, view, x, y, clip});
    source->CopyPending(this);
}

void WindowCore::FlushCopies() {
    if (fPendingCopies.empty())
        return;
    std::vector<PendingCopy> copies;
    // The list is emptied before the work starts, so a copy deferred meanwhile goes into a new
    // list and cannot disturb this loop.
    copies.swap(fPendingCopies);
    for (const PendingCopy& copy : copies) {
        BitmapState* source = copy.source;
        // Only what changed since the last copy to this same place is expanded again.
        BitmapState::Copy place{this, copy.view, copy.x, copy.y, copy.clip, fUntracked.Count(), 0};
        const Surface* under = Underneath(copy.view);
        // Parts are in the bitmap's coordinates: a part starting at 3 in a copy placed at x 10
        // lands at 13. The changes are reported as tracked, so a copy does not count as foreign
        // drawing that forces a full redo.
        for (const IntRect& part : source->PartsToCopy(place, &fUntracked)) {
            Painter painter(fSurface, copy.clip);
            painter.CopyPixels(source->surface, part, copy.x + part.left, copy.y + part.top);
            painter.VisitTouched([&](IntRect area) { Changed(area, false, copy.view); });
            if (under != NULL)
                Painter(*under, copy.clip)
                    .CopyPixels(source->surface, part, copy.x + part.left, copy.y + part.top);
        }
        source->Copied(place);
        source->CopyDone(this);
    }
}

void WindowCore::FlushCopiesOf(const BitmapState* source) {
    for (const PendingCopy& copy : fPendingCopies) {
        if (copy.source == source) {
            // This flushes every waiting copy, not just those of this bitmap, and empties the list
            // being walked, so the loop has to end here.
            FlushCopies();
            return;
        }
    }
}

void WindowCore::Update() {
    // The invalid areas are kept on this early return, so they are drawn once updates are enabled
    // or the window shows.
    if (fInvalid.empty() || updatesDisabled > 0 || hideLevel > 0 || topView == NULL)
        return;
    // The copies land under what the update draws; with nothing to draw they wait for the
    // frame.
    FlushCopies();
    // Taken after the flush, since a copy under an open menu may itself invalidate the menu's
    // area. What views invalidate while drawing goes into the new list and waits for the next
    // Update.
    std::vector<IntRect> invalid;
    invalid.swap(fInvalid);
    fInUpdate = true;
    for (const IntRect& area : invalid)
        _Draw(topView, area, 0, 0);
    fInUpdate = false;
    fUpdating = false;
    if (fUnderClosing) {
        fUnderClosing = false;
        fUnder = Surface();
        std::vector<uint32>().swap(fUnderPixels);
    }
}

// The origin is where the parent's coordinate 0 falls on the surface, and area is in surface
// pixels. Children are clipped to the visible part of their parent.
void WindowCore::_Draw(BView* view, IntRect area, int32 originX, int32 originY) {
    if (view->IsHidden())
        return;
    BRect frame = view->Frame();
    int32 left = originX + pixel_of(frame.left);
    int32 top = originY + pixel_of(frame.top);
    IntRect visible = area.Intersect(
        IntRect(left, top, left + pixel_of(frame.Width()), top + pixel_of(frame.Height())));
    if (!visible.IsValid())
        return;

    BRect bounds = view->Bounds();
    // From surface pixels to the view's own coordinates: with left 50 and bounds scrolled to 20,
    // surface x 60 becomes 60 - 50 + 20 = 30.
    BRect update = visible.Offset(-left, -top).ToBRect().OffsetByCopy(bounds.LeftTop());
    bool draws = (view->Flags() & B_WILL_DRAW) != 0 || view == topView;
    if (draws) {
        fUpdating = true;
        fUpdateClip = visible;
        rgb_color color = view->ViewColor();
        if (color != B_TRANSPARENT_COLOR) {
            Painter painter(fSurface, visible);
            painter.SetColors(color, color);
            painter.FillRect(visible);
            painter.VisitTouched([&](IntRect area) { Changed(area, true, view); });
        }
        fBaseDraw = false;
        // Read after the background fill, so that the fill does not pass for drawing by the view
        // itself.
        uint64 changes = fChanges;
        view->Draw(update);
        // A view with no drawing of its own shows what was last drawn into it.
        if (fBaseDraw && fChanges == changes && fUnder.bits != NULL)
            _RestoreFromUnderneath(visible);
    }
    // Takes scrolling into account: with left 50 and bounds starting at 20 the origin is 30, so a
    // child at 25 is drawn at 55.
    int32 childOriginX = left - pixel_of(bounds.left);
    int32 childOriginY = top - pixel_of(bounds.top);
    for (int32 i = 0; i < view->CountChildren(); i++)
        _Draw(view->ChildAt(i), visible, childOriginX, childOriginY);
    if (draws) {
        // Set again because drawing the children replaced the clip and turned the flag off.
        fUpdating = true;
        fUpdateClip = visible;
        view->DrawAfterChildren(update);
    }
    fUpdating = false;
}

void WindowCore::Publish() {
    if (fChanged.empty())
        return;
    if (fDisplay != NULL && hideLevel <= 0)
        fDisplay->Publish(fDisplayId, fSurface, fChanged);
    // Changes made while hidden are dropped too; nothing is lost, as BWindow::Show invalidates the
    // whole surface.
    fChanged.clear();
}

void WindowCore::LooperGoing() {
    // The stack lets go while the window still exists: it may be posting to it.
    LeaveStack();
}

void WindowCore::LeaveStack() {
    // Reached both when the looper goes and from the window's destructor; the flag lets only the
    // first call tell the stack.
    if (fStack != NULL && !fLeftStack)
        fStack->Gone(this);
    fLeftStack = true;
}

void WindowCore::_PublishPaced() {
    if (fPendingCopies.empty() && fChanged.empty())
        return;
    bigtime_t frame = fDisplay != NULL ? fDisplay->FrameInterval() : 0;
    bigtime_t pulses = PulseInterval();
    bigtime_t now = system_time();
    // The turn of a later pulse publishes once the frame is due; the message that stops the
    // pulses publishes at once.
    if (pulses > 0 && pulses < frame && now - fLastPublish < frame)
        return;
    FlushCopies();
    Publish();
    fLastPublish = now;
}

void WindowCore::MessageTurnEnded() {
    // Cleared before drawing, so an invalidation from another thread after this point posts a
    // message of its own. Update runs before publishing so that what it draws can go out in the
    // same turn.
    fUpdatePosted.store(false);
    Update();
    _PublishPaced();
}

} // namespace BPrivate
