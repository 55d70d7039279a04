// The working parts of a window: its settings, its top view, focus and activation, its
// 32-bit surface, pending updates and the changes it publishes to the display.
#ifndef WINDOW_CORE_H
#define WINDOW_CORE_H

#include <Window.h>

#include "../app/LooperCore.h"
#include "../support/Mutex.h"
#include "IntRect.h"
#include "Surface.h"
#include "UntrackedPaints.h"

#include <string>
#include <vector>

class BView;

namespace BPrivate {

class BitmapState;
class Display;
class WindowStack;

class WindowCore : public LooperCore {
public:
    WindowCore(BWindow* window, BRect frame, const char* title, window_look look, window_feel feel,
               uint32 flags, uint32 workspaces, window_type type);
    ~WindowCore() override;

    BWindow* Window() const { return static_cast<BWindow*>(Looper()); }
    // Set once at construction: the display and the window stack of the application that
    // existed then, or NULL.
    Display* TheDisplay() const { return fDisplay; }
    WindowStack* Stack() const { return fStack; }
    // The window is going: it is no longer shown, active or given input. Once.
    void LeaveStack();
    // How the display names this window.
    uint32 DisplayId() const { return fDisplayId; }
    // Whether the display has a native window for it; guarded by the stack.
    bool madeNative = false;

    // Settings; read by the display from other threads, so guarded.
    std::string Title() const EXCLUDES(kShortMutexes);
    void SetTitle(const char* title) EXCLUDES(kShortMutexes);
    BRect Frame() const EXCLUDES(kShortMutexes);
    void SetFrame(BRect frame) EXCLUDES(kShortMutexes);

    const window_look look;
    const window_feel feel;
    const window_type type;
    const uint32 flags;
    const uint32 workspaces;

    BView* topView = NULL;
    BView* focus = NULL;
    BMenuBar* keyMenuBar = NULL;
    // While a menu is open: the bar that tracks it, and the menu shown above every view.
    BMenuBar* menuTracker = NULL;
    BView* popup = NULL;
    // A menu opens over the views and closes again. Meanwhile the views' drawing also goes
    // into a copy of the surface without the menu, from which views that do not draw
    // themselves (a view a bitmap is copied into) get their pixels back when redrawn.
    void OpenPopup(BView* view);
    void ClosePopup();
    // The surface without the menu, for drawing by `view`; NULL when there is none.
    const Surface* Underneath(const BView* view) const;
    // BView's own Draw, which draws nothing, was called.
    void BaseDrawCalled() { fBaseDraw = true; }
    bool active = false;
    // Hides not yet undone by a show: above 0 the window is hidden. Read by other windows'
    // threads, which must know whether a modal window is up.
    std::atomic<int32> hideLevel{1};
    // The view that took a mouse press gets the moves and the release.
    BView* mouseCapture = NULL;
    int32 updatesDisabled = 0;

    // Moves the focus to the next (or previous) navigable view after `from`.
    void Navigate(BView* from, bool forward);

    Surface& TheSurface() { return fSurface; }
    void ResizeSurface(int32 width, int32 height);

    // Window coordinates. Invalidated parts are redrawn once at the end of the message.
    void Invalidate(IntRect rect);
    bool NeedsUpdate() const { return !fInvalid.empty(); }
    void Update();
    // Pixels of the surface changed by drawing; the changes go to the display at the end
    // of the message. `untracked` is any drawing but a tracked copy of a bitmap: a copy
    // made before it redoes all of its bitmap. Drawing under an open menu brings the menu
    // back on top at the end of the message.
    void Changed(IntRect rect, bool untracked, const BView* by = NULL);
    // A copy of a bitmap to a view's place, done when the window next publishes: a bitmap
    // that changes in a few pixels every pulse is expanded through the colour map once a
    // frame, not once a pulse. Any other drawing, and the bitmap's end, do it first.
    void DeferCopy(BitmapState* source, const BView* view, int32 x, int32 y, IntRect clip);
    void FlushCopies();
    // The bitmap is going: its copies are done now.
    void FlushCopiesOf(const BitmapState* source);
    // While a view draws its update, its drawing is held inside this rectangle.
    const IntRect* UpdateClip() const { return fUpdating ? &fUpdateClip : NULL; }
    void Publish();

protected:
    void MessageTurnEnded() override;
    void LooperGoing() override;

public:
    // The code of the message that makes a window redraw what another thread invalidated.
    static const uint32 kUpdateCode = '_UPD';

private:
    void _Draw(BView* view, IntRect area, int32 originX, int32 originY);
    void _RestoreFromUnderneath(IntRect area);
    // Publishes what changed; a window whose pulses come faster than frames, once a frame.
    void _PublishPaced();

    struct PendingCopy {
        BitmapState* source;
        const BView* view;
        int32 x;
        int32 y;
        IntRect clip;
    };
    std::vector<PendingCopy> fPendingCopies;
    bigtime_t fLastPublish = 0;

    Display* fDisplay;
    WindowStack* fStack;
    bool fLeftStack = false;
    const uint32 fDisplayId;
    mutable ShortMutex fSettingsMutex;
    std::string fTitle GUARDED_BY(fSettingsMutex);
    BRect fFrame GUARDED_BY(fSettingsMutex);

    Surface fSurface;
    std::vector<uint32> fPixels;
    std::vector<IntRect> fInvalid;
    std::vector<IntRect> fChanged;
    // Drawing the copies of bitmaps do not track.
    UntrackedPaints fUntracked;
    uint64 fChanges = 0;
    // The surface as the views left it, while a menu is open and until the update after it
    // closed.
    std::vector<uint32> fUnderPixels;
    Surface fUnder;
    bool fUnderClosing = false;
    bool fBaseDraw = false;
    std::atomic<bool> fUpdatePosted{false};
    bool fUpdating = false;
    bool fInUpdate = false;
    IntRect fUpdateClip;
};

} // namespace BPrivate

#endif
