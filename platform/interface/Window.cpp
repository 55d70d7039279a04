#include <Window.h>

#include <Application.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <View.h>

#include "../app/AppCore.h"
#include "../app/Fatal.h"
#include "Display.h"
#include "WindowCore.h"
#include "WindowStack.h"

#include <cstring>

using BPrivate::IntRect;
using BPrivate::WindowCore;

// Splits the older single window type into a look; feel_of gives the matching feel. Types not
// listed get an ordinary titled window.
static window_look look_of(window_type type) {
    switch (type) {
    case B_MODAL_WINDOW:
        return B_MODAL_WINDOW_LOOK;
    case B_DOCUMENT_WINDOW:
        return B_DOCUMENT_WINDOW_LOOK;
    case B_BORDERED_WINDOW:
        return B_BORDERED_WINDOW_LOOK;
    case B_FLOATING_WINDOW:
        return B_FLOATING_WINDOW_LOOK;
    case B_UNTYPED_WINDOW:
        return B_NO_BORDER_WINDOW_LOOK;
    default:
        return B_TITLED_WINDOW_LOOK;
    }
}

// Only modal and floating windows behave differently from a normal one, and both do so within
// their application.
static window_feel feel_of(window_type type) {
    switch (type) {
    case B_MODAL_WINDOW:
        return B_MODAL_APP_WINDOW_FEEL;
    case B_FLOATING_WINDOW:
        return B_FLOATING_APP_WINDOW_FEEL;
    default:
        return B_NORMAL_WINDOW_FEEL;
    }
}

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace)
    : BLooper(title) {
    _Init(frame, title, look_of(type), feel_of(type), flags, workspace, type);
}

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
                 uint32 workspace)
    : BLooper(title) {
    // A window made from a look and a feel has no type of its own, so Type() answers
    // B_UNTYPED_WINDOW.
    _Init(frame, title, look, feel, flags, workspace, B_UNTYPED_WINDOW);
}

// Shared by both constructors. The order matters: the core comes first because Bounds and _Attach
// rely on it, and the application learns of the window only once it has its top view.
void BWindow::_Init(BRect frame, const char* title, window_look look, window_feel feel,
                    uint32 flags, uint32 workspace, window_type type) {
    fWindowCore = new WindowCore(this, frame, title, look, feel, flags, workspace, type);
    _SetCore(fWindowCore);

    BView* top = new BView(Bounds(), "top view", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    top->SetViewColor(216, 216, 216);
    // The top view has no parent, so it is attached by hand rather than through AddChild.
    fWindowCore->topView = top;
    top->_Attach(this, NULL);
    // Views that want pulses get them twice a second unless the window says otherwise.
    SetPulseRate(500000);

    if (BPrivate::AppCore* app = BPrivate::AppCore::Current())
        app->AddWindow(fWindowCore);
}

// Takes the window off the stack, tears down the views while the core still exists, and only then
// tells the application.
BWindow::~BWindow() {
    // A window deleted without quitting has not left yet.
    fWindowCore->LeaveStack();
    BView* top = fWindowCore->topView;
    // With neither a parent nor a bitmap, the top view would not detach itself in its destructor.
    // Detaching it here lets the whole subtree run its hooks and leave the window first.
    top->_Detach();
    delete top;
    fWindowCore->topView = NULL;
    fWindowCore->focus = NULL;
    // Last: while the application still lists the window, its end waits for this
    // destructor, so the display outlives the window's use of it.
    if (BPrivate::AppCore* app = BPrivate::AppCore::Current())
        app->RemoveWindow(fWindowCore);
}

WindowCore* BWindow::_Core() const {
    return fWindowCore;
}

// Views below the top view in tree order, each before its children.
template <typename Visit> static void each_view(BView* view, Visit visit) {
    // The count is read anew at each step, since the visitor may call hooks that add or remove
    // views.
    for (int32 i = 0; i < view->CountChildren(); i++) {
        BView* child = view->ChildAt(i);
        visit(child);
        each_view(child, visit);
    }
}

// Finds the deepest visible view at a point given in the coordinates of `view`. NULL means that no
// child is there, not even `view` itself being returned.
static BView* view_at(BView* view, BPoint point) {
    // The last child drawn is the one on top.
    for (int32 i = view->CountChildren() - 1; i >= 0; i--) {
        BView* child = view->ChildAt(i);
        // Skipping a hidden child also skips its whole subtree.
        if (child->IsHidden() || !child->Frame().Contains(point))
            continue;
        BPoint inner = child->ConvertFromParent(point);
        BView* deeper = view_at(child, inner);
        // The topmost child that contains the point settles the search; siblings beneath it are
        // not tried.
        return deeper != NULL ? deeper : child;
    }
    return NULL;
}

// What a display hands a window from the user: keys, the mouse and its wheel.
static bool is_input(uint32 what) {
    switch (what) {
    case B_KEY_DOWN:
    case B_KEY_UP:
    case B_UNMAPPED_KEY_DOWN:
    case B_UNMAPPED_KEY_UP:
    case B_MODIFIERS_CHANGED:
    case B_MOUSE_DOWN:
    case B_MOUSE_UP:
    case B_MOUSE_MOVED:
    case B_MOUSE_WHEEL_CHANGED:
        return true;
    default:
        return false;
    }
}

// Input still queued when a window hides was aimed at what it showed then: a second click
// on a button that hid it must not act, nor once the window shows again. The caller holds
// the window's lock, so nothing else takes messages from the queue meanwhile.
static void drop_queued_input(BMessageQueue* queue) {
    int32 index = 0;
    while (BMessage* message = queue->FindMessage(index)) {
        if (!is_input(message->what)) {
            index++;
            continue;
        }
        queue->RemoveMessage(message);
        delete message;
    }
}

// A press the window hides during ends there, off the view that took it: no release comes
// for a window that went, and a button pressed by a second click must neither click nor
// show pressed at the next showing.
static void end_press(WindowCore* window) {
    BView* view = window->mouseCapture;
    if (view == NULL)
        return;
    window->mouseCapture = NULL;
    BRect bounds = view->Bounds();
    view->MouseUp(BPoint(bounds.left - 1, bounds.top - 1));
}

void BWindow::DispatchMessage(BMessage* message, BHandler* handler) {
    if (is_input(message->what) && _InputBlocked())
        return;
    switch (message->what) {
    case B_PULSE: {
        each_view(fWindowCore->topView, [](BView* view) {
            if ((view->Flags() & B_PULSE_NEEDED) != 0 && !view->IsHidden())
                view->Pulse();
        });
        return;
    }
    case B_KEY_DOWN:
    case B_KEY_UP: {
        BView* target = dynamic_cast<BView*>(handler);
        if (target == NULL)
            target = fWindowCore->focus;
        const char* bytes = NULL;
        if (message->FindString("bytes", &bytes) != B_OK)
            bytes = "";
        int32 length = static_cast<int32>(strlen(bytes));
        if (message->what == B_KEY_DOWN && _HandleMenuKey(message, bytes))
            return;
        if (target == NULL) {
            if (message->what == B_KEY_DOWN && bytes[0] == B_TAB)
                fWindowCore->Navigate(NULL, (message->GetInt32("modifiers", 0) & B_SHIFT_KEY) == 0);
            return;
        }
        if (message->what == B_KEY_DOWN)
            target->KeyDown(bytes, length);
        else
            target->KeyUp(bytes, length);
        return;
    }
    case B_MOUSE_DOWN:
    case B_MOUSE_UP:
    case B_MOUSE_MOVED: {
        BPoint where;
        if (message->FindPoint("where", &where) != B_OK)
            return;
        if (fWindowCore->menuTracker != NULL) {
            fWindowCore->menuTracker->_TrackMouse(message->what, where);
            return;
        }
        BView* under = view_at(fWindowCore->topView, where);
        BView* target = fWindowCore->mouseCapture != NULL ? fWindowCore->mouseCapture : under;
        if (message->what == B_MOUSE_DOWN)
            fWindowCore->mouseCapture = under;
        else if (message->what == B_MOUSE_UP)
            fWindowCore->mouseCapture = NULL;
        if (target == NULL)
            return;
        BPoint local = target->ConvertFromScreen(ConvertToScreen(where));
        if (message->what == B_MOUSE_DOWN)
            target->MouseDown(local);
        else if (message->what == B_MOUSE_UP)
            target->MouseUp(local);
        else
            target->MouseMoved(local, target == under ? B_INSIDE_VIEW : B_OUTSIDE_VIEW, NULL);
        return;
    }
    case B_WINDOW_ACTIVATED: {
        bool active = false;
        if (message->FindBool("active", &active) != B_OK || active == fWindowCore->active)
            return;
        fWindowCore->active = active;
        if (!active && fWindowCore->menuTracker != NULL)
            fWindowCore->menuTracker->_CloseMenus();
        WindowActivated(active);
        each_view(fWindowCore->topView, [active](BView* view) { view->WindowActivated(active); });
        return;
    }
    case WindowCore::kUpdateCode:
        return;
    case B_QUIT_REQUESTED:
        if (handler == this) {
            if (QuitRequested())
                Quit();
            return;
        }
        break;
    default:
        break;
    }
    handler->MessageReceived(message);
}

// A hidden window takes no input, nor does one behind a modal window: what reaches it while
// hidden (posted by hand, or by the display just as it hid) must not act.
bool BWindow::_InputBlocked() const {
    BPrivate::WindowStack* stack = fWindowCore->Stack();
    // The level comes first, since a window without a stack can still be hidden but cannot be
    // blocked by another window.
    return fWindowCore->hideLevel > 0 || (stack != NULL && stack->Blocks(fWindowCore));
}

// Returns true if a menu used the key, in which case no view gets it.
bool BWindow::_HandleMenuKey(BMessage* message, const char* bytes) {
    if (fWindowCore->menuTracker != NULL) {
        // An open menu takes every key, including those it has no use for.
        fWindowCore->menuTracker->_TrackKey(bytes);
        return true;
    }
    int32 modifiers = 0;
    message->FindInt32("modifiers", &modifiers);
    BMenuBar* bar = fWindowCore->keyMenuBar;
    // Shortcuts need the Command key, a menu bar set with SetKeyMenuBar and at least one byte.
    // Only the first byte is matched.
    if ((modifiers & B_COMMAND_KEY) == 0 || bar == NULL || bytes[0] == 0)
        return false;
    BMenuItem* item = bar->_FindShortcut(bytes[0], static_cast<uint32>(modifiers));
    if (item == NULL)
        return false;
    item->Invoke();
    return true;
}

void BWindow::MessageReceived(BMessage* message) {
    BLooper::MessageReceived(message);
}

bool BWindow::QuitRequested() {
    return true;
}

// Show, Hide and Quit take the window's lock itself, not through Lock, which a caller
// may find failing.
void BWindow::Quit() {
    // The caller may hold the lock already, for example when Quit is called from DispatchMessage,
    // so it is taken only if needed.
    if (!fWindowCore->Lock().IsLockedByCaller())
        fWindowCore->Lock().Lock();
    // A visible window is hidden first, so the stack lets go of it before the looper ends. Setting
    // the level straight to 1 undoes any number of nested shows.
    if (fWindowCore->hideLevel <= 0) {
        fWindowCore->hideLevel = 1;
        if (BPrivate::WindowStack* stack = fWindowCore->Stack())
            stack->Hidden(fWindowCore);
    }
    BLooper::Quit();
}

void BWindow::WindowActivated(bool) {}

void BWindow::FrameMoved(BPoint) {}

void BWindow::FrameResized(float, float) {}

// Show cannot answer that it failed, and a window without its thread would never draw
// nor take input: the program ends with the cause, other window threads left running.
[[noreturn]] static void no_thread_for(const char* title, int error) {
    // Short of memory: the C libraries' strerror gives fixed text.
    const char* why = strerror(error); // NOLINT(concurrency-mt-unsafe)
    BPrivate::fatal("cannot show the window \"%s\": no thread can be started for it: %s", title,
                    why);
}

// Lowers the hide level and puts the window on screen when it reaches zero. Further calls push the
// level below zero and need as many extra hides: from 1, two shows give -1, the next Hide gives 0
// and leaves the window visible, and the one after gives 1 and hides it.
void BWindow::Show() {
    fWindowCore->Lock().Lock();
    bool wasHidden = fWindowCore->hideLevel > 0;
    fWindowCore->hideLevel--;
    if (wasHidden && fWindowCore->hideLevel <= 0) {
        // The thread is started only once; a window that was hidden and is shown again keeps the
        // one it has.
        if (!fWindowCore->IsRunning() && Run() < 0)
            no_thread_for(Title(), fWindowCore->StartError());
        // Once the thread runs, this posts the update that draws the window; a bare
        // wake-up would draw nothing until some other message came.
        fWindowCore->Invalidate(fWindowCore->TheSurface().Bounds());
        if (BPrivate::WindowStack* stack = fWindowCore->Stack())
            stack->Shown(fWindowCore);
    }
    fWindowCore->Lock().Unlock();
}

void BWindow::Hide() {
    fWindowCore->Lock().Lock();
    bool wasShown = fWindowCore->hideLevel <= 0;
    fWindowCore->hideLevel++;
    // Shows nest: only the hide that undoes the last of them takes the window off screen.
    if (wasShown && fWindowCore->hideLevel > 0) {
        if (BPrivate::WindowStack* stack = fWindowCore->Stack())
            stack->Hidden(fWindowCore);
        drop_queued_input(MessageQueue());
        end_press(fWindowCore);
    }
    fWindowCore->Lock().Unlock();
}

// There is no separate minimized state: this uses the same level as Show and Hide and must be
// balanced with them.
void BWindow::Minimize(bool minimize) {
    if (minimize)
        Hide();
    else
        Show();
}

void BWindow::Zoom() {}

void BWindow::AddChild(BView* child, BView* before) {
    fWindowCore->topView->AddChild(child, before);
}

bool BWindow::RemoveChild(BView* child) {
    return fWindowCore->topView->RemoveChild(child);
}

int32 BWindow::CountChildren() const {
    return fWindowCore->topView->CountChildren();
}

BView* BWindow::ChildAt(int32 index) const {
    return fWindowCore->topView->ChildAt(index);
}

// Searches below the top view but not the top view itself, whose name is internal and must not be
// found.
BView* BWindow::FindView(const char* name) const {
    BView* top = fWindowCore->topView;
    for (int32 i = 0; i < top->CountChildren(); i++) {
        if (BView* found = top->ChildAt(i)->FindView(name))
            return found;
    }
    return NULL;
}

BView* BWindow::FindView(BPoint point) const {
    return view_at(fWindowCore->topView, point);
}

BView* BWindow::CurrentFocus() const {
    return fWindowCore->focus;
}

BMenuBar* BWindow::KeyMenuBar() const {
    return fWindowCore->keyMenuBar;
}

void BWindow::SetKeyMenuBar(BMenuBar* bar) {
    fWindowCore->keyMenuBar = bar;
}

BRect BWindow::Frame() const {
    return fWindowCore->Frame();
}

// The frame moved to (0, 0): the window's own coordinates start at its top left corner.
BRect BWindow::Bounds() const {
    BRect frame = fWindowCore->Frame();
    return BRect(0, 0, frame.Width(), frame.Height());
}

// Records the new frame in the core first, then moves the window on the display if it has one. The
// views are not touched, as their coordinates are relative to the window.
void BWindow::MoveTo(BPoint where) {
    BRect frame = fWindowCore->Frame();
    frame.OffsetTo(where);
    fWindowCore->SetFrame(frame);
    if (BPrivate::Display* display = fWindowCore->TheDisplay())
        display->Move(fWindowCore->DisplayId(), static_cast<int32>(frame.left),
                      static_cast<int32>(frame.top));
}

void BWindow::MoveBy(float dx, float dy) {
    BRect frame = fWindowCore->Frame();
    MoveTo(frame.LeftTop() + BPoint(dx, dy));
}

// Frame, surface and views change in this order, so the surface already has its new size when the
// views are laid out and invalidated.
void BWindow::ResizeTo(float width, float height) {
    BRect frame = fWindowCore->Frame();
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
    fWindowCore->SetFrame(frame);
    // A BRect includes both its edges: a width of 99 covers 100 pixels.
    fWindowCore->ResizeSurface(frame.IntegerWidth() + 1, frame.IntegerHeight() + 1);
    fWindowCore->topView->ResizeTo(width, height);
}

void BWindow::ResizeBy(float dx, float dy) {
    BRect frame = fWindowCore->Frame();
    ResizeTo(frame.Width() + dx, frame.Height() + dy);
}

// The window's frame is in screen coordinates, so converting only adds or subtracts its corner.
void BWindow::ConvertToScreen(BPoint* point) const {
    *point += Frame().LeftTop();
}

BPoint BWindow::ConvertToScreen(BPoint point) const {
    return point + Frame().LeftTop();
}

void BWindow::ConvertFromScreen(BPoint* point) const {
    *point -= Frame().LeftTop();
}

BPoint BWindow::ConvertFromScreen(BPoint point) const {
    return point - Frame().LeftTop();
}

const char* BWindow::Title() const {
    return Name();
}

// The title is also the looper's name, which Title() returns. The display is given the core's
// copy.
void BWindow::SetTitle(const char* title) {
    SetName(title);
    fWindowCore->SetTitle(title);
    if (BPrivate::Display* display = fWindowCore->TheDisplay())
        display->SetTitle(fWindowCore->DisplayId(), fWindowCore->Title());
}

window_type BWindow::Type() const {
    return fWindowCore->type;
}

window_look BWindow::Look() const {
    return fWindowCore->look;
}

window_feel BWindow::Feel() const {
    return fWindowCore->feel;
}

uint32 BWindow::Flags() const {
    return fWindowCore->flags;
}

uint32 BWindow::Workspaces() const {
    return fWindowCore->workspaces;
}

// Zero and negative levels both mean shown, since extra shows push the level below zero.
bool BWindow::IsHidden() const {
    return fWindowCore->hideLevel > 0;
}

bool BWindow::IsActive() const {
    return fWindowCore->active;
}

bool BWindow::IsFront() const {
    return fWindowCore->active;
}

// Only posts the message; IsActive changes when the window's thread dispatches it, not on return
// from this call.
void BWindow::Activate(bool active) {
    BMessage message(B_WINDOW_ACTIVATED);
    message.AddBool("active", active);
    PostMessage(&message);
}

void BWindow::SetPulseRate(bigtime_t rate) {
    fWindowCore->SetPulseInterval(rate);
}

bigtime_t BWindow::PulseRate() const {
    return fWindowCore->PulseInterval();
}

void BWindow::UpdateIfNeeded() {
    fWindowCore->Update();
}

// Calls nest, and each one needs its own EnableUpdates.
void BWindow::DisableUpdates() {
    fWindowCore->updatesDisabled++;
}

void BWindow::EnableUpdates() {
    // An unmatched call is ignored; a negative count would cancel out a later DisableUpdates.
    if (fWindowCore->updatesDisabled > 0)
        fWindowCore->updatesDisabled--;
}

bool BWindow::NeedsUpdate() const {
    return fWindowCore->NeedsUpdate();
}

void BWindow::Sync() const {}

void BWindow::Flush() const {}
