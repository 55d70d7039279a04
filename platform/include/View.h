// A rectangle of a window (or of a bitmap) that draws itself and takes input through hooks.
#ifndef KIT_VIEW_H
#define KIT_VIEW_H

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Rect.h>

#include <vector>

class BBitmap;
class BWindow;

namespace BPrivate {
class WindowCore;
// Only the return type of _Clip here, so a declaration suffices; a source that defines or calls
// _Clip needs the full type.
struct IntRect;
} // namespace BPrivate

// Resizing modes pack four edge rules: top in bits 12-15, left 8-11, bottom 4-7, right 0-3.
enum { _VIEW_TOP_ = 1, _VIEW_LEFT_ = 2, _VIEW_BOTTOM_ = 3, _VIEW_RIGHT_ = 4, _VIEW_CENTER_ = 5 };

// Each rule names the parent edge that an edge follows and fills four bits. B_FOLLOW_LEFT is
// 0x0202 and B_FOLLOW_TOP is 0x1010, so ORed together they give 0x1212: top and bottom follow the
// parent's top, left and right its left.
#define _rule_(top, left, bottom, right) (((top) << 12) | ((left) << 8) | ((bottom) << 4) | (right))

#define B_FOLLOW_NONE 0
// Each edge follows the same edge of the parent, giving 0x1234, so the view stretches both ways.
#define B_FOLLOW_ALL_SIDES _rule_(_VIEW_TOP_, _VIEW_LEFT_, _VIEW_BOTTOM_, _VIEW_RIGHT_)
#define B_FOLLOW_ALL B_FOLLOW_ALL_SIDES
#define B_FOLLOW_LEFT _rule_(0, _VIEW_LEFT_, 0, _VIEW_LEFT_)
#define B_FOLLOW_RIGHT _rule_(0, _VIEW_RIGHT_, 0, _VIEW_RIGHT_)
// Use this to stretch sideways, not B_FOLLOW_LEFT | B_FOLLOW_RIGHT: 0x0202 | 0x0404 is 0x0606, and
// 6 is none of the rules, while this is 0x0204. Combine one horizontal mode with one vertical mode
// only.
#define B_FOLLOW_LEFT_RIGHT _rule_(0, _VIEW_LEFT_, 0, _VIEW_RIGHT_)
#define B_FOLLOW_H_CENTER _rule_(0, _VIEW_CENTER_, 0, _VIEW_CENTER_)
#define B_FOLLOW_TOP _rule_(_VIEW_TOP_, 0, _VIEW_TOP_, 0)
#define B_FOLLOW_BOTTOM _rule_(_VIEW_BOTTOM_, 0, _VIEW_BOTTOM_, 0)
#define B_FOLLOW_TOP_BOTTOM _rule_(_VIEW_TOP_, 0, _VIEW_BOTTOM_, 0)
#define B_FOLLOW_V_CENTER _rule_(_VIEW_CENTER_, 0, _VIEW_CENTER_, 0)

// View flags.
const uint32 B_FULL_UPDATE_ON_RESIZE = 0x80000000UL;
const uint32 _B_RESERVED1_ = 0x40000000UL;
// The flags are single bits from 31 down to 22, clear of the 16 bits that the resizing modes fill.
// The two are still separate constructor arguments, both uint32, so the compiler does not notice
// when they are swapped.
const uint32 B_WILL_DRAW = 0x20000000UL;
const uint32 B_PULSE_NEEDED = 0x10000000UL;
const uint32 B_NAVIGABLE_JUMP = 0x08000000UL;
const uint32 B_FRAME_EVENTS = 0x04000000UL;
const uint32 B_NAVIGABLE = 0x02000000UL;
const uint32 B_SUBPIXEL_PRECISE = 0x01000000UL;
const uint32 B_DRAW_ON_CHILDREN = 0x00800000UL;
const uint32 B_INPUT_METHOD_AWARE = 0x00400000UL;

// The transit codes of MouseMoved.
enum { B_ENTERED_VIEW = 0, B_INSIDE_VIEW, B_EXITED_VIEW, B_OUTSIDE_VIEW };

// A node in a tree of views, linked by fParent and fChildren. It keeps its own drawing state,
// which the drawing methods use, and belongs to a window or a bitmap. Subclasses override the
// hooks to draw and to react to input.
class BView : public BHandler {
public:
    BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
    virtual ~BView();

    // Hooks.
    virtual void AttachedToWindow();
    virtual void AllAttached();
    virtual void DetachedFromWindow();
    virtual void AllDetached();
    virtual void Draw(BRect updateRect);
    virtual void DrawAfterChildren(BRect updateRect);
    virtual void MouseDown(BPoint where);
    virtual void MouseUp(BPoint where);
    // transit is one of the codes above, B_ENTERED_VIEW to B_OUTSIDE_VIEW.
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
    // For the special keys the first byte is one of the codes in InterfaceDefs.h, such as
    // B_LEFT_ARROW.
    virtual void KeyDown(const char* bytes, int32 numBytes);
    virtual void KeyUp(const char* bytes, int32 numBytes);
    virtual void Pulse();
    virtual void FrameMoved(BPoint newPosition);
    virtual void FrameResized(float newWidth, float newHeight);
    virtual void WindowActivated(bool active);
    // Called without an argument it asks for the focus; pass false to give it up.
    virtual void MakeFocus(bool focus = true);
    virtual void MessageReceived(BMessage* message);
    virtual void SetFlags(uint32 flags);
    virtual void SetResizingMode(uint32 mode);
    virtual void Show();
    virtual void Hide();

    // The tree.
    void AddChild(BView* child, BView* before = NULL);
    bool RemoveChild(BView* child);
    bool RemoveSelf();
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    BView* NextSibling() const;
    BView* PreviousSibling() const;
    BView* Parent() const { return fParent; }
    BView* FindView(const char* name) const;
    BWindow* Window() const { return fWindow; }

    // Geometry: the frame is in the parent's coordinates, the bounds in the view's own.
    BRect Frame() const { return fFrame; }
    BRect Bounds() const;
    void MoveTo(BPoint where);
    void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
    void MoveBy(float dx, float dy);
    void ResizeTo(float width, float height);
    void ResizeBy(float dx, float dy);
    void ScrollTo(BPoint where);
    void ScrollBy(float dx, float dy);
    // The pointer forms change the caller's point in place; the value forms return the converted
    // point and leave the argument alone.
    void ConvertToParent(BPoint* point) const;
    BPoint ConvertToParent(BPoint point) const;
    void ConvertFromParent(BPoint* point) const;
    BPoint ConvertFromParent(BPoint point) const;
    void ConvertToScreen(BPoint* point) const;
    BPoint ConvertToScreen(BPoint point) const;
    void ConvertFromScreen(BPoint* point) const;
    BPoint ConvertFromScreen(BPoint point) const;
    BRect ConvertToScreen(BRect rect) const;
    BRect ConvertFromScreen(BRect rect) const;

    uint32 Flags() const { return fFlags; }
    uint32 ResizingMode() const { return fResizingMode; }
    bool IsFocus() const;
    bool IsHidden() const;

    // Drawing state.
    void SetHighColor(rgb_color color) { fHighColor = color; }
    // Opaque unless an alpha is given. Setting a color only stores it for later drawing; what is
    // already drawn keeps its color.
    void SetHighColor(uchar r, uchar g, uchar b, uchar a = 255) {
        SetHighColor(make_color(r, g, b, a));
    }
    rgb_color HighColor() const { return fHighColor; }
    void SetLowColor(rgb_color color) { fLowColor = color; }
    void SetLowColor(uchar r, uchar g, uchar b, uchar a = 255) {
        SetLowColor(make_color(r, g, b, a));
    }
    rgb_color LowColor() const { return fLowColor; }
    // Virtual, unlike the high and low color setters. The overload below forwards here, so one
    // override catches both. A subclass that overrides it hides the four-number form from its own
    // callers unless it adds a using declaration.
    virtual void SetViewColor(rgb_color color);
    void SetViewColor(uchar r, uchar g, uchar b, uchar a = 255) {
        SetViewColor(make_color(r, g, b, a));
    }
    rgb_color ViewColor() const { return fViewColor; }
    void SetDrawingMode(drawing_mode mode) { fDrawingMode = mode; }
    drawing_mode DrawingMode() const { return fDrawingMode; }
    // Replaces the pen position, while MovePenBy adds to it: from (10,20), MovePenBy(5, -3) leads
    // to (15,17). Neither draws anything.
    void MovePenTo(BPoint point) { fPenLocation = point; }
    void MovePenTo(float x, float y) { fPenLocation = BPoint(x, y); }
    void MovePenBy(float dx, float dy) { fPenLocation += BPoint(dx, dy); }
    BPoint PenLocation() const { return fPenLocation; }
    void SetPenSize(float size) { fPenSize = size; }
    float PenSize() const { return fPenSize; }
    // The mask selects which properties of the font are taken over, all of them by default.
    virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
    void GetFont(BFont* font) const;
    void SetFontSize(float size);
    float StringWidth(const char* string) const;
    float StringWidth(const char* string, int32 length) const;
    void GetFontHeight(font_height* height) const;

    // Drawing, in the view's coordinates and clipped to what of it is visible.
    void StrokeLine(BPoint toPoint, pattern p = B_SOLID_HIGH);
    // Like the other shapes, this defaults to B_SOLID_HIGH, so without a pattern argument it draws
    // in the high color.
    void StrokeLine(BPoint start, BPoint end, pattern p = B_SOLID_HIGH);
    void StrokeRect(BRect rect, pattern p = B_SOLID_HIGH);
    void FillRect(BRect rect, pattern p = B_SOLID_HIGH);
    void StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
    void StrokeEllipse(BRect rect, pattern p = B_SOLID_HIGH);
    void FillEllipse(BPoint center, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
    void FillEllipse(BRect rect, pattern p = B_SOLID_HIGH);
    // The point is the start of the baseline; the pen moves to the end of the text.
    void DrawString(const char* string, escapement_delta* delta = NULL);
    // Takes the start of the baseline as an argument, where the form above begins at the current
    // pen location.
    void DrawString(const char* string, BPoint location, escapement_delta* delta = NULL);
    void DrawString(const char* string, int32 length, escapement_delta* delta = NULL);
    void DrawString(const char* string, int32 length, BPoint location,
                    escapement_delta* delta = NULL);
    void DrawBitmap(const BBitmap* bitmap);
    void DrawBitmap(const BBitmap* bitmap, BPoint where);
    // Both Async forms simply call DrawBitmap and return when it does, so nothing is put off
    // despite the name.
    void DrawBitmapAsync(const BBitmap* bitmap) { DrawBitmap(bitmap); }
    void DrawBitmapAsync(const BBitmap* bitmap, BPoint where) { DrawBitmap(bitmap, where); }

    void Invalidate();
    void Invalidate(BRect rect);
    // Drawing is carried out as it is issued, so these only mark the points where
    // callers rely on it having reached the pixels.
    void Sync() const;
    void Flush() const;

private:
    // BWindow and BBitmap are the two kinds of owner a view can have, and need the private
    // attaching methods and links.
    friend class BWindow;
    friend class BBitmap;

    // A copy would carry the same fParent and fChildren pointers as the original without being in
    // the tree itself, so copying is ruled out.
    BView(const BView&) = delete;
    BView& operator=(const BView&) = delete;

    // Primitive is deduced from the callable passed in. The body is not in this header, so calls
    // belong in the source that defines it.
    template <typename Primitive> void _Paint(const pattern& p, Primitive draw);
    // Takes both kinds of owner, matching fWindow and fBitmap below.
    void _Attach(BWindow* window, BBitmap* bitmap);
    void _Detach();
    BPoint _OriginInTarget() const;
    BRect _VisibleInTarget() const;
    BPrivate::IntRect _Clip(const BPrivate::WindowCore* core) const;

    // In the parent's coordinates, so it is not the rectangle to draw in; Draw code wants
    // Bounds().
    BRect fFrame;
    BPoint fScroll;
    uint32 fResizingMode;
    uint32 fFlags;
    BView* fParent;
    // Plain pointers: destroying the vector frees its storage, not the views it points at.
    std::vector<BView*> fChildren;
    BWindow* fWindow;
    BBitmap* fBitmap;
    int32 fHideLevel;

    rgb_color fHighColor;
    rgb_color fLowColor;
    rgb_color fViewColor;
    drawing_mode fDrawingMode;
    // In the view's own coordinates, and kept between drawing calls, so text drawn in pieces can
    // run on.
    BPoint fPenLocation;
    float fPenSize;
    // Held by value, so the view does not depend on the lifetime of the BFont given to SetFont.
    // This is also why Font.h is included rather than the class just declared.
    BFont fFont;
};

#endif
