// A looper with a tree of views drawn into its own surface; the first Show starts its
// thread, and the display shows what it draws.
#ifndef KIT_WINDOW_H
#define KIT_WINDOW_H

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Rect.h>

// Gives a program one class for a window that it can subclass and fill with views. A window is
// created either from a single window_type or from a separate look and feel, and both constructors
// share the frame, title, flags and workspace arguments. The view tree, geometry and state calls
// are plain members, while events arrive through virtual hooks that a subclass overrides. The only
// data member is a WindowCore pointer, so users of the header need just the forward declarations.
class BView;
class BMenuBar;

namespace BPrivate {
class WindowCore;
}

// The titled, modal, document and bordered types share their numbers with the looks of the same
// name, but floating is 21 here and 7 in window_look. A type therefore has to be mapped to a look
// by name and cannot simply be cast.
enum window_type {
    B_UNTYPED_WINDOW = 0,
    B_TITLED_WINDOW = 1,
    B_MODAL_WINDOW = 3,
    B_DOCUMENT_WINDOW = 11,
    B_BORDERED_WINDOW = 20,
    B_FLOATING_WINDOW = 21
};

enum window_look {
    B_BORDERED_WINDOW_LOOK = 20,
    B_NO_BORDER_WINDOW_LOOK = 19,
    B_TITLED_WINDOW_LOOK = 1,
    B_DOCUMENT_WINDOW_LOOK = 11,
    B_MODAL_WINDOW_LOOK = 3,
    B_FLOATING_WINDOW_LOOK = 7
};

enum window_feel {
    B_NORMAL_WINDOW_FEEL = 0,
    B_MODAL_SUBSET_WINDOW_FEEL = 2,
    B_MODAL_APP_WINDOW_FEEL = 1,
    B_MODAL_ALL_WINDOW_FEEL = 3,
    B_FLOATING_SUBSET_WINDOW_FEEL = 5,
    B_FLOATING_APP_WINDOW_FEEL = 4,
    B_FLOATING_ALL_WINDOW_FEEL = 6
};

// Each flag is a single bit, so flags combine with OR: B_NOT_MOVABLE with B_NOT_RESIZABLE gives
// 0x3. B_NOT_RESIZABLE (0x2) is a bit of its own, not the sum of the H and V bits (0xc), so a test
// for one direction must look at both that direction's bit and 0x2.
enum {
    B_NOT_MOVABLE = 0x00000001,
    B_NOT_CLOSABLE = 0x00000020,
    B_NOT_ZOOMABLE = 0x00000040,
    B_NOT_MINIMIZABLE = 0x00004000,
    B_NOT_RESIZABLE = 0x00000002,
    B_NOT_H_RESIZABLE = 0x00000004,
    B_NOT_V_RESIZABLE = 0x00000008,
    B_AVOID_FRONT = 0x00000080,
    B_AVOID_FOCUS = 0x00002000,
    B_WILL_ACCEPT_FIRST_CLICK = 0x00000010,
    B_OUTLINE_RESIZE = 0x00001000,
    B_NO_WORKSPACE_ACTIVATION = 0x00000100,
    B_NOT_ANCHORED_ON_ACTIVATE = 0x00020000,
    B_ASYNCHRONOUS_CONTROLS = 0x00080000,
    B_QUIT_ON_WINDOW_CLOSE = 0x00100000
};

// Zero has no bit set, so it must be recognised as a special value before a workspace argument is
// treated as a mask.
#define B_CURRENT_WORKSPACE 0
#define B_ALL_WORKSPACES 0xffffffff

class BWindow : public BLooper {
public:
    BWindow(BRect frame, const char* title, window_type type, uint32 flags,
            uint32 workspace = B_CURRENT_WORKSPACE);
    BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
            uint32 workspace = B_CURRENT_WORKSPACE);
    virtual ~BWindow();

    virtual void DispatchMessage(BMessage* message, BHandler* handler);
    virtual void MessageReceived(BMessage* message);
    virtual bool QuitRequested();
    virtual void Quit();
    virtual void WindowActivated(bool active);
    virtual void FrameMoved(BPoint newPosition);
    virtual void FrameResized(float newWidth, float newHeight);
    virtual void Show();
    virtual void Hide();
    virtual void Minimize(bool minimize);
    virtual void Zoom();

    // The view tree, under an invisible top view that covers the bounds.
    void AddChild(BView* child, BView* before = NULL);
    bool RemoveChild(BView* child);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    BView* FindView(const char* name) const;
    BView* FindView(BPoint point) const;
    BView* CurrentFocus() const;
    BMenuBar* KeyMenuBar() const;
    void SetKeyMenuBar(BMenuBar* bar);

    // The frame is the content area in screen coordinates.
    BRect Frame() const;
    BRect Bounds() const;
    void MoveTo(BPoint where);
    void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
    void MoveBy(float dx, float dy);
    // Width and height follow BRect, where right minus left is one less than the number of pixel
    // columns: a width of 99 covers 100 columns.
    void ResizeTo(float width, float height);
    void ResizeBy(float dx, float dy);
    // The pointer forms return nothing and give their result by changing the point in place; the
    // value forms leave the caller's point alone.
    void ConvertToScreen(BPoint* point) const;
    BPoint ConvertToScreen(BPoint point) const;
    void ConvertFromScreen(BPoint* point) const;
    BPoint ConvertFromScreen(BPoint point) const;

    const char* Title() const;
    void SetTitle(const char* title);
    window_type Type() const;
    window_look Look() const;
    window_feel Feel() const;
    uint32 Flags() const;
    uint32 Workspaces() const;

    bool IsHidden() const;
    bool IsActive() const;
    bool IsFront() const;
    void Activate(bool active = true);

    // Pulses to every view flagged B_PULSE_NEEDED, at this interval in microseconds, each
    // once no other message is waiting; 0 stops them.
    void SetPulseRate(bigtime_t rate);
    bigtime_t PulseRate() const;

    void UpdateIfNeeded();
    void DisableUpdates();
    void EnableUpdates();
    bool NeedsUpdate() const;
    void Sync() const;
    void Flush() const;

    BPrivate::WindowCore* _Core() const;

private:
    friend class BView;
    friend class BPrivate::WindowCore;

    bool _InputBlocked() const;
    // Keys for an open menu, and command-key shortcuts, before any view sees them.
    bool _HandleMenuKey(BMessage* message, const char* bytes);
    // Takes everything that either constructor receives, the look and feel as well as the type, so
    // one routine can serve both.
    void _Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
               uint32 workspace, window_type type);

    BPrivate::WindowCore* fWindowCore;
};

#endif
