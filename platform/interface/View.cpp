/*
 * Keeps a tree of views and draws them into a window's surface or a bitmap's. AddChild and
 * RemoveChild pass the target down the subtree through _Attach and _Detach, and fWindow or fBitmap
 * then tells a view where it draws. Shapes and text go through _Paint, which finds the origin and
 * clip by walking up the parents and reports the pixels touched. A bitmap drawn in a window is
 * queued with the window's core instead, and _Paint flushes that queue first to keep the order of
 * drawing. Changes of place, size or scroll mark areas for redrawing through Invalidate.
 */
#include <View.h>

#include <Bitmap.h>
#include <Window.h>

#include "BitmapState.h"
#include "Painter.h"
#include "TextEngine.h"
#include "Utf8.h"
#include "WindowCore.h"

#include <algorithm>
#include <cstring>

using BPrivate::IntRect;
using BPrivate::Painter;
using BPrivate::pixel_of;
using BPrivate::pixels_of;

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), fFrame(frame), fResizingMode(resizingMode), fFlags(flags), fParent(NULL),
      fWindow(NULL), fBitmap(NULL), fHideLevel(0), fHighColor(make_color(0, 0, 0)),
      fLowColor(make_color(255, 255, 255)), fViewColor(make_color(255, 255, 255)),
      fDrawingMode(B_OP_COPY), fPenSize(1) {}

BView::~BView() {
    // Leaves the tree first, so no parent or bitmap keeps a pointer to it. A derived class's part
    // is already destroyed here, so the detach hooks called on this view are BView's own empty
    // ones.
    if (fParent != NULL)
        fParent->RemoveChild(this);
    else if (fBitmap != NULL)
        fBitmap->RemoveChild(this);
    while (!fChildren.empty()) {
        BView* child = fChildren.back();
        // RemoveChild clears the child's fParent, so the child's destructor doesn't call back into
        // this view.
        RemoveChild(child);
        delete child;
    }
}

void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {
    if (fWindow != NULL)
        fWindow->_Core()->BaseDrawCalled();
}
void BView::DrawAfterChildren(BRect) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}
void BView::KeyDown(const char* bytes, int32) {
    // Keyboard navigation belongs to the base: a view that takes every key keeps Tab.
    if (bytes[0] != B_TAB || fWindow == NULL)
        return;
    BMessage* message = fWindow->CurrentMessage();
    bool back = message != NULL && (message->GetInt32("modifiers", 0) & B_SHIFT_KEY) != 0;
    fWindow->_Core()->Navigate(this, !back);
}
void BView::KeyUp(const char*, int32) {}
void BView::Pulse() {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::WindowActivated(bool) {}

void BView::MessageReceived(BMessage* message) {
    BHandler::MessageReceived(message);
}

void BView::MakeFocus(bool focus) {
    if (fWindow == NULL)
        return;
    BPrivate::WindowCore* core = fWindow->_Core();
    if (focus) {
        if (core->focus == this)
            return;
        BView* previous = core->focus;
        // The new focus is set before the previous view is told. Its MakeFocus(false) then finds
        // that it no longer has the focus and leaves the new one alone, and its IsFocus already
        // answers false.
        core->focus = this;
        if (previous != NULL)
            previous->MakeFocus(false);
    } else if (core->focus == this) {
        core->focus = NULL;
    }
}

bool BView::IsFocus() const {
    return fWindow != NULL && fWindow->_Core()->focus == this;
}

void BView::SetFlags(uint32 flags) {
    fFlags = flags;
}

void BView::SetResizingMode(uint32 mode) {
    fResizingMode = mode;
}

void BView::SetViewColor(rgb_color color) {
    fViewColor = color;
}

bool BView::IsHidden() const {
    for (const BView* view = this; view != NULL; view = view->fParent) {
        if (view->fHideLevel > 0)
            return true;
    }
    return fWindow != NULL && fWindow->IsHidden();
}

void BView::Show() {
    // Hiding nests: after two calls of Hide the first Show only lowers the level to 1, and the
    // second makes the view visible. A Show too many does nothing.
    if (fHideLevel > 0 && --fHideLevel == 0)
        Invalidate();
}

void BView::Hide() {
    if (fHideLevel++ == 0 && fParent != NULL) {
        // The frame is in the parent's coordinates, and it is the parent that must repaint what
        // the view covered.
        BRect frame = fFrame;
        fParent->Invalidate(frame);
    }
}

// The tree.

void BView::AddChild(BView* child, BView* before) {
    // A child still in another view or a bitmap is refused, so the caller must remove it there
    // first.
    if (child == NULL || child == this || child->fParent != NULL || child->fBitmap != NULL)
        return;
    // When `before` is NULL or not a child here, find gives the end and the child is appended.
    fChildren.insert(std::find(fChildren.begin(), fChildren.end(), before), child);
    // Set before _Attach, because the hooks called there may ask for positions, which are found
    // through the parents.
    child->fParent = this;
    if (fWindow != NULL || fBitmap != NULL)
        child->_Attach(fWindow, fBitmap);
    child->Invalidate();
}

bool BView::RemoveChild(BView* child) {
    if (child == NULL || child->fParent != this)
        return false;
    // Must come before _Detach: afterwards the child has no window, and Invalidate would return
    // without marking anything.
    child->Invalidate();
    child->_Detach();
    // Looked up only after _Detach, whose hooks may have changed the list.
    auto it = std::find(fChildren.begin(), fChildren.end(), child);
    if (it != fChildren.end())
        fChildren.erase(it);
    child->fParent = NULL;
    return true;
}

bool BView::RemoveSelf() {
    if (fParent != NULL)
        return fParent->RemoveChild(this);
    if (fBitmap != NULL)
        return fBitmap->RemoveChild(this);
    return false;
}

int32 BView::CountChildren() const {
    return static_cast<int32>(fChildren.size());
}

BView* BView::ChildAt(int32 index) const {
    return index >= 0 && index < CountChildren() ? fChildren[static_cast<size_t>(index)] : NULL;
}

BView* BView::NextSibling() const {
    if (fParent == NULL)
        return NULL;
    for (size_t i = 0; i + 1 < fParent->fChildren.size(); i++) {
        if (fParent->fChildren[i] == this)
            return fParent->fChildren[i + 1];
    }
    return NULL;
}

BView* BView::PreviousSibling() const {
    if (fParent == NULL)
        return NULL;
    for (size_t i = 1; i < fParent->fChildren.size(); i++) {
        if (fParent->fChildren[i] == this)
            return fParent->fChildren[i - 1];
    }
    return NULL;
}

// Searches depth first, starting with this view itself, so the first match in child order wins.
BView* BView::FindView(const char* name) const {
    if (name == NULL)
        return NULL;
    if (Name() != NULL && strcmp(Name(), name) == 0)
        return const_cast<BView*>(this);
    for (BView* child : fChildren) {
        if (BView* found = child->FindView(name))
            return found;
    }
    return NULL;
}

// AttachedToWindow runs on a parent before its children, AllAttached once the children are done.
// For a bitmap only the pointers are passed down; no hook is called and no handler is added.
void BView::_Attach(BWindow* window, BBitmap* bitmap) {
    fWindow = window;
    fBitmap = bitmap;
    if (window != NULL) {
        window->AddHandler(this);
        AttachedToWindow();
    }
    // Hooks may add or remove siblings meanwhile.
    for (size_t i = 0; i < fChildren.size(); i++)
        fChildren[i]->_Attach(window, bitmap);
    if (window != NULL)
        AllAttached();
}

void BView::_Detach() {
    // Copies still to be done to this view are done while it is in its window.
    if (fWindow != NULL)
        fWindow->_Core()->FlushCopies();
    // Children go first, so their hooks run while this view is still in the window.
    for (size_t i = 0; i < fChildren.size(); i++)
        fChildren[i]->_Detach();
    if (fWindow != NULL) {
        DetachedFromWindow();
        AllDetached();
        // The core holds plain pointers to the focus and the capturing view. They are cleared
        // here, without a call of MakeFocus, so that neither outlives the view's stay in the
        // window.
        BPrivate::WindowCore* core = fWindow->_Core();
        if (core->focus == this)
            core->focus = NULL;
        if (core->mouseCapture == this)
            core->mouseCapture = NULL;
        fWindow->RemoveHandler(this);
    }
    fWindow = NULL;
    fBitmap = NULL;
}

// Geometry.

BRect BView::Bounds() const {
    // The scroll position is the top left corner of the bounds. A frame from 10 to 109 scrolled by
    // 20 has bounds from 20 to 119.
    return BRect(fScroll.x, fScroll.y, fScroll.x + fFrame.Width(), fScroll.y + fFrame.Height());
}

void BView::MoveTo(BPoint where) {
    if (where == fFrame.LeftTop())
        return;
    // The old place is marked while fFrame still describes it, the new one after the move.
    if (fParent != NULL)
        fParent->Invalidate(fFrame);
    fFrame.OffsetTo(where);
    Invalidate();
    if ((fFlags & B_FRAME_EVENTS) != 0)
        FrameMoved(where);
}

void BView::MoveBy(float dx, float dy) {
    MoveTo(fFrame.LeftTop() + BPoint(dx, dy));
}

// How one edge of a child follows its parent's growth by `delta`.
static float follow(uint32 rule, uint32 farRule, float delta) {
    // For a growth of 10, an edge tied to the parent's far side moves by 10, a centred one by 5,
    // and others stay.
    if (rule == farRule)
        return delta;
    if (rule == _VIEW_CENTER_)
        return delta / 2;
    return 0;
}

void BView::ResizeTo(float width, float height) {
    float dx = width - fFrame.Width();
    float dy = height - fFrame.Height();
    if (dx == 0 && dy == 0)
        return;
    if (fParent != NULL)
        fParent->Invalidate(fFrame);
    fFrame.right = fFrame.left + width;
    fFrame.bottom = fFrame.top + height;
    // Goes by index because the children's FrameMoved and FrameResized hooks may change the list.
    for (size_t i = 0; i < fChildren.size(); i++) {
        BView* child = fChildren[i];
        uint32 mode = child->fResizingMode;
        BRect frame = child->fFrame;
        // The mode packs a 4-bit rule for each edge: top, left, bottom, right, from the high bits
        // down. A child tied left and right in a parent 10 wider keeps its left edge and moves its
        // right by 10, so it widens by 10.
        frame.top += follow((mode >> 12) & 15, _VIEW_BOTTOM_, dy);
        frame.left += follow((mode >> 8) & 15, _VIEW_RIGHT_, dx);
        frame.bottom += follow((mode >> 4) & 15, _VIEW_BOTTOM_, dy);
        frame.right += follow(mode & 15, _VIEW_RIGHT_, dx);
        child->MoveTo(frame.LeftTop());
        // Resizing carries the change on to the grandchildren. It returns at once when the size is
        // the same, so a child that only moved leaves its own children as they are.
        child->ResizeTo(frame.Width(), frame.Height());
    }
    Invalidate();
    // Called last, when the children already have their new frames.
    if ((fFlags & B_FRAME_EVENTS) != 0)
        FrameResized(width, height);
}

void BView::ResizeBy(float dx, float dy) {
    ResizeTo(fFrame.Width() + dx, fFrame.Height() + dy);
}

void BView::ScrollTo(BPoint where) {
    fScroll = where;
    Invalidate();
}

void BView::ScrollBy(float dx, float dy) {
    ScrollTo(fScroll + BPoint(dx, dy));
}

void BView::ConvertToParent(BPoint* point) const {
    *point = ConvertToParent(*point);
}

BPoint BView::ConvertToParent(BPoint point) const {
    // With a scroll of 20 and a frame starting at 10, x 25 becomes 25 - 20 + 10 = 15.
    // ConvertFromParent takes the same steps backwards.
    return point - fScroll + fFrame.LeftTop();
}

void BView::ConvertFromParent(BPoint* point) const {
    *point = ConvertFromParent(*point);
}

BPoint BView::ConvertFromParent(BPoint point) const {
    return point - fFrame.LeftTop() + fScroll;
}

// Gives where the view's point (0, 0) falls in the window or bitmap. A child at 20 in a parent at
// 10 that is scrolled by 5 gets 20 + 10 - 5 = 25. Adding this to a point in the view gives target
// coordinates.
BPoint BView::_OriginInTarget() const {
    BPoint origin;
    for (const BView* view = this; view != NULL; view = view->fParent)
        origin += view->fFrame.LeftTop() - view->fScroll;
    return origin;
}

BRect BView::_VisibleInTarget() const {
    // _OriginInTarget has the view's own scroll taken off. Adding it back gives the corner of the
    // frame rather than of point (0, 0), so scrolling a view moves its contents but not its
    // visible area.
    BRect visible = fFrame.OffsetByCopy(_OriginInTarget() - fFrame.LeftTop() + fScroll);
    // Each ancestor cuts the result to its own frame, so a child can't draw outside its parents.
    for (const BView* view = fParent; view != NULL; view = view->fParent) {
        BRect frame = view->fFrame.OffsetByCopy(view->_OriginInTarget() - view->fFrame.LeftTop() +
                                                view->fScroll);
        visible = visible & frame;
    }
    return visible;
}

void BView::ConvertToScreen(BPoint* point) const {
    *point = ConvertToScreen(*point);
}

BPoint BView::ConvertToScreen(BPoint point) const {
    BPoint inTarget = point + _OriginInTarget();
    // With no window, target coordinates are returned as they are.
    return fWindow != NULL ? fWindow->ConvertToScreen(inTarget) : inTarget;
}

void BView::ConvertFromScreen(BPoint* point) const {
    *point = ConvertFromScreen(*point);
}

BPoint BView::ConvertFromScreen(BPoint point) const {
    BPoint inTarget = fWindow != NULL ? fWindow->ConvertFromScreen(point) : point;
    return inTarget - _OriginInTarget();
}

BRect BView::ConvertToScreen(BRect rect) const {
    return BRect(ConvertToScreen(rect.LeftTop()), ConvertToScreen(rect.RightBottom()));
}

BRect BView::ConvertFromScreen(BRect rect) const {
    return BRect(ConvertFromScreen(rect.LeftTop()), ConvertFromScreen(rect.RightBottom()));
}

// Drawing. Every primitive goes through _Paint, which finds the target and the clip.

// What of its target the view may draw on: its visible part, and while it draws an update,
// only that.
IntRect BView::_Clip(const BPrivate::WindowCore* core) const {
    IntRect clip = pixels_of(_VisibleInTarget());
    if (core != NULL && core->UpdateClip() != NULL)
        clip = clip.Intersect(*core->UpdateClip());
    return clip;
}

// `draw` gets a painter set up for the target and the view's origin in it. It runs a second time
// when there is a picture beneath an open menu, so it must do nothing but paint; the callers move
// the pen outside it.
template <typename Primitive> void BView::_Paint(const pattern& p, Primitive draw) {
    BPrivate::Surface surface;
    BPrivate::WindowCore* core = NULL;
    if (fWindow != NULL) {
        core = fWindow->_Core();
        // Copies of bitmaps recorded before this drawing land under it.
        core->FlushCopies();
        surface = core->TheSurface();
    } else if (fBitmap != NULL && fBitmap->fState->surface.Drawable()) {
        // A view in a bitmap whose colour space can't be drawn into paints nothing, just like one
        // with no target.
        surface = fBitmap->fState->surface;
    } else {
        return;
    }
    // Hiding stops drawing in a window only; a hidden view in a bitmap still paints.
    if (IsHidden() && core != NULL)
        return;
    BPoint origin = _OriginInTarget();
    Painter painter(surface, _Clip(core));
    painter.SetColors(fHighColor, fLowColor);
    painter.SetPattern(p);
    painter.SetMode(fDrawingMode);
    draw(painter, origin);
    // Touched areas are reported to whoever owns the pixels: the bitmap's state here, the window's
    // core below.
    if (core == NULL) {
        painter.VisitTouched([&](IntRect area) { fBitmap->fState->Changed(area); });
        return;
    }
    painter.VisitTouched([&](IntRect area) { core->Changed(area, true, this); });
    // Under an open menu the drawing goes to the picture without the menu too.
    if (const BPrivate::Surface* under = core->Underneath(this)) {
        // Uses the same clip, colours, pattern and mode, so both pictures get the same drawing.
        Painter below(*under, _Clip(core));
        below.SetColors(fHighColor, fLowColor);
        below.SetPattern(p);
        below.SetMode(fDrawingMode);
        draw(below, origin);
    }
}

void BView::StrokeLine(BPoint toPoint, pattern p) {
    StrokeLine(fPenLocation, toPoint, p);
}

void BView::StrokeLine(BPoint start, BPoint end, pattern p) {
    _Paint(p, [&](Painter& painter, BPoint o) {
        // The origin is added before pixel_of, so rounding happens once, on the target's
        // coordinates.
        painter.StrokeLine(pixel_of(start.x + o.x), pixel_of(start.y + o.y), pixel_of(end.x + o.x),
                           pixel_of(end.y + o.y));
    });
    // The pen moves even if nothing was painted, so a chain of lines keeps its place while the
    // view is hidden.
    fPenLocation = end;
}

void BView::StrokeRect(BRect rect, pattern p) {
    _Paint(p, [&](Painter& painter, BPoint o) {
        painter.StrokeRect(pixels_of(rect.OffsetByCopy(o)));
    });
}

void BView::FillRect(BRect rect, pattern p) {
    _Paint(p,
           [&](Painter& painter, BPoint o) { painter.FillRect(pixels_of(rect.OffsetByCopy(o))); });
}

void BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p) {
    _Paint(p, [&](Painter& painter, BPoint o) {
        // Radii are lengths, so the origin is added to the centre only.
        painter.StrokeEllipse(pixel_of(center.x + o.x), pixel_of(center.y + o.y), pixel_of(xRadius),
                              pixel_of(yRadius));
    });
}

void BView::StrokeEllipse(BRect rect, pattern p) {
    // A rectangle from 0 to 10 gives centre 5 and radius 5, touching both edges.
    StrokeEllipse(BPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2),
                  rect.Width() / 2, rect.Height() / 2, p);
}

void BView::FillEllipse(BPoint center, float xRadius, float yRadius, pattern p) {
    _Paint(p, [&](Painter& painter, BPoint o) {
        painter.FillEllipse(pixel_of(center.x + o.x), pixel_of(center.y + o.y), pixel_of(xRadius),
                            pixel_of(yRadius));
    });
}

void BView::FillEllipse(BRect rect, pattern p) {
    FillEllipse(BPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2),
                rect.Width() / 2, rect.Height() / 2, p);
}

void BView::SetFont(const BFont* font, uint32 mask) {
    if (font == NULL)
        return;
    // Only size and face are taken over, each if its bit is in the mask; asking for the family and
    // style brings the face too.
    if ((mask & B_FONT_SIZE) != 0)
        fFont.SetSize(font->Size());
    if ((mask & (B_FONT_FACE | B_FONT_FAMILY_AND_STYLE)) != 0)
        fFont.SetFace(font->Face());
}

void BView::GetFont(BFont* font) const {
    if (font != NULL)
        *font = fFont;
}

void BView::SetFontSize(float size) {
    fFont.SetSize(size);
}

float BView::StringWidth(const char* string) const {
    return fFont.StringWidth(string);
}

float BView::StringWidth(const char* string, int32 length) const {
    return fFont.StringWidth(string, length);
}

void BView::GetFontHeight(font_height* height) const {
    fFont.GetHeight(height);
}

void BView::DrawString(const char* string, escapement_delta* delta) {
    DrawString(string, string != NULL ? static_cast<int32>(strlen(string)) : 0, fPenLocation,
               delta);
}

void BView::DrawString(const char* string, BPoint location, escapement_delta* delta) {
    DrawString(string, string != NULL ? static_cast<int32>(strlen(string)) : 0, location, delta);
}

void BView::DrawString(const char* string, int32 length, escapement_delta* delta) {
    DrawString(string, length, fPenLocation, delta);
}

void BView::DrawString(const char* string, int32 length, BPoint location, escapement_delta*) {
    if (string == NULL || length <= 0)
        return;
    // `length` is an upper limit: the text ends at an earlier NUL, and bytes after it aren't read.
    length = static_cast<int32>(strnlen(string, static_cast<size_t>(length)));
    std::string text = BPrivate::valid_utf8(string, length);
    BPrivate::TextEngine& engine = BPrivate::TextEngine::Get();
    std::shared_ptr<const BPrivate::TextMask> mask =
        engine.Render(text, fFont.Size(), fFont.Face());
    _Paint(B_SOLID_HIGH, [&](Painter& painter, BPoint o) {
        // The location is the pen's start on the baseline, while DrawMask wants the mask's top
        // left corner. With y at 20 and a baseline of 12, the first row lands on 8.
        painter.DrawMask(*mask, pixel_of(location.x + o.x) - mask->origin,
                         pixel_of(location.y + o.y) - mask->baseline, fHighColor);
    });
    // Moving by the rendered advance lets the next string without a location carry straight on. An
    // empty string returned earlier and leaves the pen where it was.
    fPenLocation = BPoint(location.x + static_cast<float>(mask->advance), location.y);
}

void BView::DrawBitmap(const BBitmap* bitmap) {
    DrawBitmap(bitmap, fPenLocation);
}

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where) {
    if (bitmap == NULL || !bitmap->fState->surface.Drawable())
        return;
    BPrivate::BitmapState* source = bitmap->fState;
    if (fWindow == NULL) {
        // A view inside a bitmap can't draw that same bitmap, as source and target would be the
        // same pixels.
        if (fBitmap == NULL || fBitmap == bitmap)
            return;
        _Paint(B_SOLID_HIGH, [&](Painter& painter, BPoint o) {
            painter.CopyPixels(source->surface, source->surface.Bounds(), pixel_of(where.x + o.x),
                               pixel_of(where.y + o.y));
        });
        return;
    }
    BPrivate::WindowCore* core = fWindow->_Core();
    if (IsHidden())
        return;
    // Clip and position are worked out now because the copy may be done later, when the update
    // clip or the view's place may have changed.
    IntRect clip = _Clip(core);
    BPoint origin = _OriginInTarget();
    int32 x = pixel_of(where.x + origin.x);
    int32 y = pixel_of(where.y + origin.y);
    core->DeferCopy(source, this, x, y, clip);
    // Drawn as part of an update, it must land before whatever the update draws later.
    if (core->UpdateClip() != NULL)
        core->FlushCopies();
}

void BView::Invalidate() {
    Invalidate(Bounds());
}

void BView::Invalidate(BRect rect) {
    if (fWindow == NULL)
        return;
    BPoint origin = _OriginInTarget();
    // Cut to what is visible, so a rectangle reaching outside the view or its parents doesn't
    // cause redrawing there.
    IntRect area = pixels_of(rect.OffsetByCopy(origin)).Intersect(pixels_of(_VisibleInTarget()));
    fWindow->_Core()->Invalidate(area);
}

void BView::Sync() const {}

void BView::Flush() const {}
