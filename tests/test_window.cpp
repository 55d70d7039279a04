// Windows: their thread, the view tree, focus and keys, activation, pulses, and what their
// drawing puts on the screen.
#include <Application.h>
#include <Bitmap.h>
#include <View.h>
#include <Window.h>

#include "display/null/NullDisplay.h"

#include <gtest/gtest.h>

#include "support/KitTest.h"
#include "support/RecordingWindow.h"
#include "support/Screen.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a view's hooks saw; kept outside the view so it can be read after the view is gone.
struct ViewLog {
    // The counters and flags are atomic because the window's thread writes them in the hooks while
    // the test thread polls them, often without the window's lock.
    std::atomic<int> pulses{0};
    std::atomic<int> draws{0};
    std::atomic<bool> destroyed{false};
    // Guards keys and activations below, which the window's thread appends to while a test may be
    // reading them.
    std::mutex mutex;
    std::vector<std::string> keys;
    std::vector<bool> activations;

    // Returns a copy made under the mutex, so the caller can compare it at leisure while further
    // keys arrive.
    std::vector<std::string> Keys() {
        std::lock_guard<std::mutex> guard(mutex);
        return keys;
    }
    std::vector<bool> Activations() {
        std::lock_guard<std::mutex> guard(mutex);
        return activations;
    }
};

// Records every hook in a log it does not own. The log must outlive the view, since even the
// destructor writes to it; the tests declare the log first and let the window go before the log
// leaves scope.
class ProbeView : public BView {
public:
    ProbeView(BRect frame, const char* name, uint32 flags, ViewLog* log)
        : BView(frame, name, B_FOLLOW_NONE, flags), fLog(log) {}
    ~ProbeView() override { fLog->destroyed = true; }

    // Both callbacks run on the window's thread, inside the hook. The tests set them before the
    // window is shown; an empty one leaves the hook just counting.
    std::function<void(ProbeView*)> onDraw;
    std::function<void(ProbeView*)> onPulse;

    void Draw(BRect) override {
        if (onDraw)
            onDraw(this);
        // Counted after the callback, so a test that sees draws above 0 knows that one whole
        // drawing has been done.
        fLog->draws++;
    }
    void Pulse() override {
        if (onPulse)
            onPulse(this);
        // Counted after the callback: while onPulse runs, pulses still holds the number of earlier
        // pulses, so a callback that reads 5 is in the sixth pulse.
        fLog->pulses++;
    }
    void KeyDown(const char* bytes, int32 numBytes) override {
        std::lock_guard<std::mutex> guard(fLog->mutex);
        // Takes the length from numBytes, so each key press makes one entry whatever its size: the
        // two bytes "\xc3\xa9" are one key, not two.
        fLog->keys.emplace_back(bytes, static_cast<size_t>(numBytes));
    }
    void WindowActivated(bool active) override {
        std::lock_guard<std::mutex> guard(fLog->mutex);
        fLog->activations.push_back(active);
    }

private:
    ViewLog* fLog;
};

// The recording window with a record of the thread and the lock its hook ran with.
class ProbeWindow : public RecordingWindow {
public:
    ProbeWindow() : RecordingWindow(BRect(0, 0, 99, 99), "probe") {}

    // Runs on the window's thread before the base class sees the message.
    std::function<void(BMessage*)> onMessage;
    std::atomic<bool> lockedInHook{false};
    // A plain field, written by the window's thread in its hook; the test reads it with the window
    // locked.
    std::thread::id hookThread;
    std::mutex mutex;
    std::vector<bool> activations;

    void MessageReceived(BMessage* message) override {
        // The thread and the lock are noted before onMessage runs, so when a callback raises the
        // flag a test waits for, both values are already in place.
        hookThread = std::this_thread::get_id();
        lockedInHook = IsLocked();
        if (onMessage)
            onMessage(message);
        RecordingWindow::MessageReceived(message);
    }
    void WindowActivated(bool active) override {
        std::lock_guard<std::mutex> guard(mutex);
        activations.push_back(active);
    }
    std::vector<bool> Activations() {
        std::lock_guard<std::mutex> guard(mutex);
        return activations;
    }
};

// Six digits, the same 0xRRGGBB layout ScreenPixel returns: 0x0000ff becomes "0000ff".
std::string Hex(int32 rgb) {
    char text[16];
    snprintf(text, sizeof(text), "%06x", rgb);
    return text;
}

// Gives each test its own application and deletes it afterwards, so none is left over for a test
// that needs be_app to be null.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { fApp = new BApplication("application/x-vnd.test-window"); }
    void TearDown() override { delete fApp; }

    // Quits a window from the test's thread. Quit is called with the lock held and takes the
    // window away, so the pointer must not be used afterwards. Tests read ViewLog::destroyed
    // straight after this, which relies on the views being gone when Quit returns.
    static void Close(BWindow* window) {
        window->Lock();
        window->Quit();
    }

    BApplication* fApp = NULL;
};

TEST_F(WindowTest, FirstShowStartsItsThread) {
    ProbeWindow* window = new ProbeWindow;
    // Posted before Show, while no thread reads the queue: the message has to wait there and be
    // handled once the thread starts. That is also why the callback can be installed after the
    // post.
    window->PostMessage('erly');
    std::atomic<bool> handled{false};
    window->onMessage = [&](BMessage* message) {
        if (message->what == 'erly')
            handled = true;
    };
    window->Show();
    ASSERT_TRUE(WaitFor([&] { return handled.load(); }));
    // The lock keeps the window's thread out of its hook while hookThread is read.
    window->Lock();
    EXPECT_NE(window->hookThread, std::this_thread::get_id());
    EXPECT_TRUE(window->lockedInHook);
    window->Quit();
}

// Without an application there is no display, and so no activation to bring a message:
// the first Show alone must get the window drawn.
TEST(WindowWithoutDisplay, FirstShowDrawsTheWindow) {
    // A plain TEST without the fixture, so no application is made here; this makes sure that an
    // earlier test left none behind.
    ASSERT_EQ(be_app, nullptr);
    BWindow* window = new BWindow(BRect(0, 0, 99, 99), "alone", B_TITLED_WINDOW, 0);
    ViewLog log;
    window->AddChild(new ProbeView(BRect(0, 0, 9, 9), "v", B_WILL_DRAW, &log));
    window->Show();
    EXPECT_TRUE(WaitFor([&] { return log.draws > 0; }));
    window->Lock();
    window->Quit();
    EXPECT_TRUE(log.destroyed);
}

// A window whose destructor takes its views down itself, as the game window does.
class TidyWindow : public BWindow {
public:
    explicit TidyWindow(ViewLog* log) : BWindow(BRect(0, 0, 99, 99), "tidy", B_TITLED_WINDOW, 0) {
        fView = new ProbeView(BRect(0, 0, 9, 9), "v", B_WILL_DRAW, log);
        AddChild(fView);
    }
    ~TidyWindow() override {
        // Detached before it is deleted, so that the base class's destructor, which deletes the
        // views still attached, does not meet it a second time.
        RemoveChild(fView);
        delete fView;
    }

private:
    ProbeView* fView;
};

TEST_F(WindowTest, ADestructorMayRemoveViewsWhenQuitFromAnotherThread) {
    ViewLog log;
    TidyWindow* window = new TidyWindow(&log);
    window->Show();
    // Waiting for a drawing proves that the window's thread is up, so the Quit below really comes
    // from another thread than the one running the window.
    ASSERT_TRUE(WaitFor([&] { return log.draws > 0; }));
    Close(window);
    EXPECT_TRUE(log.destroyed);
}

TEST_F(WindowTest, KeepsATreeOfViewsAndDeletesThoseStillAttached) {
    ProbeWindow* window = new ProbeWindow;
    // Declared outside the views: these are read after the window, and later a, have been deleted.
    ViewLog aLog, bLog, cLog, dLog;
    ProbeView* a = new ProbeView(BRect(0, 0, 9, 9), "a", 0, &aLog);
    ProbeView* b = new ProbeView(BRect(10, 0, 19, 9), "b", 0, &bLog);
    ProbeView* c = new ProbeView(BRect(1, 1, 5, 5), "c", 0, &cLog);
    ProbeView* d = new ProbeView(BRect(20, 0, 29, 9), "d", 0, &dLog);

    window->Lock();
    window->AddChild(a);
    window->AddChild(b);
    // The second argument is the child to insert before, so the order a, b becomes d, a, b, as the
    // ChildAt calls below check. Indices outside 0 to 2 give null.
    window->AddChild(d, a);
    a->AddChild(c);
    EXPECT_EQ(window->CountChildren(), 3);
    EXPECT_EQ(window->ChildAt(0), d);
    EXPECT_EQ(window->ChildAt(1), a);
    EXPECT_EQ(window->ChildAt(2), b);
    EXPECT_EQ(window->ChildAt(3), nullptr);
    EXPECT_EQ(window->ChildAt(-1), nullptr);
    EXPECT_EQ(c->Window(), window);
    EXPECT_EQ(c->Parent(), a);
    EXPECT_EQ(window->FindView("c"), c);
    EXPECT_EQ(window->FindView("b"), b);
    EXPECT_EQ(window->FindView("nothing"), nullptr);

    // Only direct children can be removed through the window; a refused call leaves the tree as it
    // was.
    EXPECT_FALSE(window->RemoveChild(c)) << "c is a grandchild";
    EXPECT_TRUE(window->RemoveChild(a));
    // The same view again: it is no longer a child, so the second removal is refused and the count
    // stays at 2 (d and b).
    EXPECT_FALSE(window->RemoveChild(a));
    EXPECT_EQ(window->CountChildren(), 2);
    EXPECT_EQ(window->ChildAt(1), b);
    EXPECT_EQ(window->FindView("a"), nullptr);
    EXPECT_EQ(window->FindView("c"), nullptr);
    EXPECT_EQ(a->Window(), nullptr);
    EXPECT_EQ(c->Window(), nullptr) << "the removed view's children leave with it";
    // Removal cuts only the link between a and the window. Below a the tree stays whole, so c
    // still has its parent though it has no window.
    EXPECT_EQ(c->Parent(), a);
    // The window was never shown, and the lock taken at the start is still held for Quit. The
    // views still attached, b and d, go with it.
    window->Quit();

    EXPECT_TRUE(bLog.destroyed);
    EXPECT_TRUE(dLog.destroyed);
    EXPECT_FALSE(aLog.destroyed);
    EXPECT_FALSE(cLog.destroyed);
    // After RemoveChild the test owns a again and has to delete it; its child c goes with it.
    delete a;
    EXPECT_TRUE(cLog.destroyed);
}

TEST_F(WindowTest, KeyDownReachesTheFocusView) {
    ProbeWindow* window = new ProbeWindow;
    ViewLog aLog, bLog;
    ProbeView* a = new ProbeView(BRect(0, 0, 9, 9), "a", 0, &aLog);
    ProbeView* b = new ProbeView(BRect(10, 0, 19, 9), "b", 0, &bLog);
    window->AddChild(a);
    window->AddChild(b);
    window->Show();
    // Posts a key press that carries only its text. It returns before the key is handled, so a
    // test drains the window before reading a log.
    auto press = [&](const char* bytes) {
        BMessage message(B_KEY_DOWN);
        message.AddString("bytes", bytes);
        window->PostMessage(&message);
    };

    window->Lock();
    EXPECT_EQ(window->CurrentFocus(), nullptr);
    a->MakeFocus();
    EXPECT_EQ(window->CurrentFocus(), a);
    EXPECT_TRUE(a->IsFocus());
    // Released before draining: the window handles its messages with its lock held, so a Drain
    // under this lock would wait for a thread that cannot go on.
    window->Unlock();
    press("x");
    // A key goes to the view that has the focus when it is handled, not when it was posted.
    // Without this drain, "x" could still be queued when the focus moves and would land in b.
    ASSERT_TRUE(window->Drain());

    window->Lock();
    b->MakeFocus();
    EXPECT_EQ(window->CurrentFocus(), b);
    EXPECT_FALSE(a->IsFocus());
    window->Unlock();
    press("y");
    press("\xc3\xa9"); // one character, two bytes
    // A control byte is delivered like any other key.
    press("\x1c");
    ASSERT_TRUE(window->Drain());

    window->Lock();
    b->MakeFocus(false);
    EXPECT_EQ(window->CurrentFocus(), nullptr);
    window->Unlock();
    // With no focus view the key is dropped: "z" must appear in neither log below.
    press("z");
    ASSERT_TRUE(window->Drain());

    EXPECT_EQ(aLog.Keys(), std::vector<std::string>{"x"});
    EXPECT_EQ(bLog.Keys(), (std::vector<std::string>{"y", "\xc3\xa9", "\x1c"}));

    // A view that leaves the window takes the focus with it.
    window->Lock();
    a->MakeFocus();
    window->RemoveChild(a);
    EXPECT_EQ(window->CurrentFocus(), nullptr);
    window->Unlock();
    press("w");
    ASSERT_TRUE(window->Drain());
    // The removed view hears nothing more: "w" has not been added to its one earlier key.
    EXPECT_EQ(aLog.Keys(), std::vector<std::string>{"x"});
    Close(window);
    delete a;
}

TEST_F(WindowTest, WindowActivatedFollowsTheActiveField) {
    ProbeWindow* window = new ProbeWindow;
    ViewLog log;
    window->AddChild(new ProbeView(BRect(0, 0, 9, 9), "v", 0, &log));
    window->Show();
    // Each value differs from the one before it, so every message is a real change of state; the
    // last one leaves the window inactive, as IsActive is asked to confirm at the end.
    for (bool active : {true, false, true, false}) {
        BMessage message(B_WINDOW_ACTIVATED);
        message.AddBool("active", active);
        window->PostMessage(&message);
    }
    ASSERT_TRUE(window->Drain());

    std::vector<bool> seen = window->Activations();
    // Showing the window may already have brought activations of its own, so there can be more
    // than four. Only the last four are compared, and this check keeps end() - 4 inside the
    // vector.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(std::vector<bool>(seen.end() - 4, seen.end()),
              (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(log.Activations(), seen) << "the views hear what the window hears";
    window->Lock();
    EXPECT_FALSE(window->IsActive());
    window->Quit();
}

TEST_F(WindowTest, PulsesReachOnlyFlaggedViewsUntilStopped) {
    ProbeWindow* window = new ProbeWindow;
    ViewLog flagged, plain;
    window->AddChild(new ProbeView(BRect(0, 0, 9, 9), "flagged", B_PULSE_NEEDED, &flagged));
    window->AddChild(new ProbeView(BRect(10, 0, 19, 9), "plain", B_WILL_DRAW, &plain));
    window->Show();
    // The drain takes far less than the 500 ms of the first interval, so a pulse seen here would
    // have come at the start instead of after it.
    ASSERT_TRUE(window->Drain());
    EXPECT_EQ(flagged.pulses, 0) << "the first pulse comes a whole interval after the start";

    window->Lock();
    EXPECT_EQ(window->PulseRate(), 500000) << "every window pulses, at 500 ms unless told";
    // Rates are in microseconds: 1000 is a pulse every millisecond, so the 50 pulses awaited below
    // take about 50 ms.
    window->SetPulseRate(1000);
    EXPECT_EQ(window->PulseRate(), 1000);
    window->Unlock();
    ASSERT_TRUE(WaitFor([&] { return flagged.pulses >= 50; }));
    EXPECT_EQ(plain.pulses, 0);

    window->Lock();
    window->SetPulseRate(0);
    window->Unlock();
    // A pulse queued before the stop is handled before this.
    ASSERT_TRUE(window->Drain());
    // Read only after the drain, when no pulse from before the stop can still be waiting to raise
    // it.
    int stopped = flagged.pulses;
    // Fifty intervals of the former rate: a timer still running would have queued a pulse by now,
    // and the drain after it would get that pulse counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(window->Drain());
    EXPECT_EQ(flagged.pulses, stopped);
    EXPECT_EQ(plain.pulses, 0);
    Close(window);
}

// A pulse that falls due while another thread holds the window waits in the queue: stopping
// the pulses takes it back, a new rate leaves it to be handled.
TEST_F(WindowTest, APulseQueuedBehindTheLockGoesWithAStopAndStaysWithANewRate) {
    // The rate set while a pulse is queued, and how many pulses the view must then have seen.
    struct Case {
        bigtime_t then;
        int pulses;
    };
    // The second rate is an hour, so the one pulse counted can only be the queued one and not a
    // new one. The LL keeps the product, 3,600,000,000, in 64 bits, as it is too large for a
    // 32-bit int.
    const Case cases[] = {{0, 0}, {3600 * 1000000LL, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.then);
        ViewLog log;
        ProbeWindow* window = new ProbeWindow;
        window->AddChild(new ProbeView(BRect(0, 0, 9, 9), "pulsed", B_PULSE_NEEDED, &log));
        window->Show();
        ASSERT_TRUE(window->Drain());
        // Held until the second rate is set. The window's thread cannot handle a message
        // meanwhile, so the pulse that falls due stays in the queue for FindMessage to find.
        window->Lock();
        window->SetPulseRate(1000);
        EXPECT_TRUE(
            WaitFor([&] { return window->MessageQueue()->FindMessage(B_PULSE, 0) != NULL; }));
        // Called with the pulse known to be queued: 0 must remove it from the queue, while the
        // hour must leave it there for the drain below.
        window->SetPulseRate(c.then);
        window->Unlock();
        ASSERT_TRUE(window->Drain());
        EXPECT_EQ(log.pulses, c.pulses);
        Close(window);
    }
}

TEST_F(WindowTest, ASlowPulseMeetsNoBurstAndNeverMoreThanOneQueuedPulse) {
    ProbeWindow* window = new ProbeWindow;
    ViewLog log;
    ProbeView* view = new ProbeView(BRect(0, 0, 9, 9), "slow", B_PULSE_NEEDED, &log);
    // The number of pulses counted before the stall, so the sixth pulse is the slow one.
    const int kSlowPulse = 5;
    const bigtime_t kStall = 100000;
    // The stretch after the stall in which pulses are counted, in microseconds like the stall. At
    // a pulse per 1000 there is room for 30, and the check below allows 30000 / 1000 + 6 = 36; a
    // backlog of the 100 missed ones would exceed that.
    const bigtime_t kWindow = 30000;
    std::atomic<int> crowded{0};
    std::atomic<bigtime_t> stallEnd{0};
    std::atomic<int> soonAfter{0};
    std::atomic<bool> pastWindow{false};
    view->onPulse = [&](ProbeView* self) {
        bigtime_t now = system_time();
        // Zero means the stall is not over yet. Pulses after it are sorted by time into those
        // within the window and those past it, and the first one past it ends the test's wait.
        if (stallEnd != 0) {
            if (now <= stallEnd + kWindow)
                soonAfter++;
            else
                pastWindow = true;
        }
        // True for one call only, since the count goes up after the callback returns.
        if (log.pulses == kSlowPulse) {
            std::this_thread::sleep_for(std::chrono::microseconds(kStall));
            stallEnd = system_time();
        }
        // Index 1 asks for a second queued pulse. One may wait while this one is handled; two
        // would mean that pulses pile up.
        if (self->Window()->MessageQueue()->FindMessage(B_PULSE, 1) != NULL)
            crowded++;
    };
    window->AddChild(view);
    window->Show();
    window->Lock();
    window->SetPulseRate(1000);
    window->Unlock();
    ASSERT_TRUE(WaitFor([&] { return pastWindow.load(); }));
    window->Lock();
    // Stopped before the counters are read, so the checks look at figures that no longer grow.
    window->SetPulseRate(0);
    window->Unlock();

    EXPECT_EQ(crowded, 0);
    // A hundred deadlines passed during the stall. Paced pulses fit the window after it
    // (a slow machine only lowers the count); a backlog would arrive at once.
    EXPECT_LE(soonAfter, kWindow / 1000 + 6);
    Close(window);
}

TEST_F(WindowTest, DrawingInAShownWindowReachesTheScreen) {
    ProbeWindow* window = new ProbeWindow;
    ViewLog log;
    ProbeView* view = new ProbeView(BRect(10, 20, 29, 39), "painted", B_WILL_DRAW, &log);
    std::atomic<uint8> green{0};
    view->onDraw = [&](ProbeView* self) {
        // Far past the frame: the view cannot paint outside it.
        self->SetHighColor(0, green, 255);
        // In the view's coordinates, so it would cover screen pixels from (-90,-80) to (110,120),
        // the whole window, if it were not clipped to the view's frame.
        self->FillRect(BRect(-100, -100, 100, 100));
        // A single red pixel at the view's origin, which the frame's corner places at (10,20) on
        // the screen.
        self->SetHighColor(255, 0, 0);
        self->FillRect(BRect(0, 0, 0, 0));
    };
    window->AddChild(view);
    window->Show();
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(window, 15, 25) == 0x0000ff; }));

    window->Lock();
    // Taken from a spot well outside the view instead of being written down, so the test does not
    // depend on the window's background colour.
    int32 background = ScreenPixel(window, 60, 60);
    EXPECT_NE(background, 0x0000ff);
    EXPECT_EQ(ScreenPixel(window, 10, 20), 0xff0000) << "the view's origin is its frame's corner";
    EXPECT_EQ(ScreenPixel(window, 11, 20), 0x0000ff);
    EXPECT_EQ(ScreenPixel(window, 29, 39), 0x0000ff);
    // The frame covers 10 to 29 across and 20 to 39 down, both ends included. The first four
    // points lie one pixel beyond its left, top, right and bottom edges, the last two in the
    // window's corners.
    const int32 outside[][2] = {{9, 20}, {10, 19}, {30, 39}, {29, 40}, {0, 0}, {99, 99}};
    for (const auto& p : outside)
        EXPECT_EQ(ScreenPixel(window, p[0], p[1]), background) << p[0] << "," << p[1];

    // Invalidated from another thread, the view draws again.
    green = 255;
    // The new colour is stored before the view is invalidated, so the drawing this causes is sure
    // to use it.
    view->Invalidate();
    window->Unlock();
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(window, 15, 25) == 0x00ffff; }));
    window->Lock();
    EXPECT_EQ(ScreenPixel(window, 10, 20), 0xff0000);
    EXPECT_EQ(ScreenPixel(window, 30, 39), background);
    window->Quit();
}

// A view that paints all of itself, and past its edges, whatever part needs drawing: the
// update alone keeps the paint inside the parts that were invalidated.
TEST_F(WindowTest, AnUpdateRedrawsOnlyTheInvalidatedParts) {
    // Both edges belong to a BRect, so this view is 40 by 40 pixels and its own coordinates run
    // from 0 to 39.
    const BRect kFrame(10, 20, 49, 59);
    const int32 kBefore = 0x0000ff, kAfter = 0xff0000;
    // Each paint function covers all of the view in its current high colour. The ellipse does too:
    // its radius is 40, while the view's corners lie about 28 from its centre.
    struct Primitive {
        const char* name;
        std::function<void(BView*, BBitmap*)> paint;
    };
    const Primitive primitives[] = {
        {"a filled rectangle", [](BView* v, BBitmap*) { v->FillRect(BRect(-5, -5, 60, 60)); }},
        {"a filled ellipse", [](BView* v, BBitmap*) { v->FillEllipse(BPoint(20, 20), 40, 40); }},
        {"lines",
         [](BView* v, BBitmap*) {
             // Rows -2 to 41, each from -10 to 50, so every row of the view is crossed with some
             // to spare on all sides.
             for (int32 y = -2; y < 42; y++)
                 v->StrokeLine(BPoint(-10, y), BPoint(50, y));
         }},
        {"a bitmap",
         [](BView* v, BBitmap* bitmap) {
             // The "pen" view attached to the bitmap in the loop below. It fills the 46 by 46
             // bitmap with the painted view's colour, and the copy at (-3,-3) then reaches from -3
             // to 42, over the whole view.
             BView* pen = bitmap->ChildAt(0);
             bitmap->Lock();
             pen->SetHighColor(v->HighColor());
             pen->FillRect(bitmap->Bounds());
             // The fill has to be finished in the bitmap before its pixels are copied to the view.
             pen->Sync();
             bitmap->Unlock();
             v->DrawBitmap(bitmap, BPoint(-3, -3));
         }},
    };
    // In the view's coordinates; each case's rectangles are invalidated in one go.
    const std::vector<BRect> invalidated[] = {
        {BRect(0, 0, 9, 9)},
        {BRect(0, 15, 39, 24)},
        {BRect(20, 20, 20, 20)},
        {BRect(30, 30, 80, 80)},
        {BRect(0, 0, 4, 4), BRect(35, 35, 39, 39)},
    };
    // Four primitives with five sets of rectangles, each in a fresh window, so no case starts from
    // what another one left on the screen.
    for (const Primitive& primitive : primitives) {
        for (const std::vector<BRect>& rects : invalidated) {
            std::string what = std::string(primitive.name) + ", " + std::to_string(rects.size()) +
                               " rectangle(s) from (" +
                               std::to_string(static_cast<int32>(rects[0].left)) + "," +
                               std::to_string(static_cast<int32>(rects[0].top)) + ")";
            ProbeWindow* window = new ProbeWindow;
            BBitmap bitmap(BRect(0, 0, 45, 45), B_CMAP8, true);
            bitmap.AddChild(new BView(bitmap.Bounds(), "pen", B_FOLLOW_NONE, 0));
            ViewLog log;
            ProbeView* view = new ProbeView(kFrame, "painter", B_WILL_DRAW, &log);
            std::atomic<int32> colour{kBefore};
            view->onDraw = [&](ProbeView* self) {
                // Splits 0xRRGGBB into channels: 0xff0000 gives 255, 0, 0.
                self->SetHighColor(colour >> 16, (colour >> 8) & 0xff, colour & 0xff);
                primitive.paint(self, &bitmap);
            };
            window->AddChild(view);
            window->Show();
            ASSERT_TRUE(WaitFor([&] { return ScreenPixel(window, 49, 59) == kBefore; })) << what;
            // The first update must be over before the colour changes. One still queued would
            // paint the whole view in the new colour and look like a redraw outside the
            // rectangles.
            ASSERT_TRUE(window->Drain());

            // With the lock held across the loop, the window's thread cannot draw between two
            // Invalidate calls, so all the rectangles belong to one update.
            window->Lock();
            colour = kAfter;
            for (const BRect& rect : rects)
                view->Invalidate(rect);
            window->Unlock();
            ASSERT_TRUE(WaitFor([&] {
                return ScreenPixel(window, 10 + static_cast<int32>(rects.back().left),
                                   20 + static_cast<int32>(rects.back().top)) == kAfter;
            })) << what;
            // The wait above saw one pixel of the last rectangle only; this lets the remaining
            // drawing finish before every pixel is compared.
            ASSERT_TRUE(window->Drain());

            window->Lock();
            int32 wrong = 0;
            for (int32 y = 0; y < 40; y++) {
                for (int32 x = 0; x < 40; x++) {
                    // A pixel should have the new colour if it lies in any of the rectangles.
                    // Edges count, so (0,0) to (9,9) means 100 pixels, and of (30,30) to (80,80)
                    // only the part up to 39 is visited.
                    bool inside = false;
                    for (const BRect& rect : rects)
                        inside = inside || rect.Contains(BPoint(x, y));
                    int32 want = inside ? kAfter : kBefore;
                    int32 got = ScreenPixel(window, 10 + x, 20 + y);
                    // Every wrong pixel is counted but only the first is described, as a failing
                    // case could otherwise print up to 1600 messages.
                    if (got != want && wrong++ == 0)
                        ADD_FAILURE() << what << ": at (" << x << "," << y << ") of the view "
                                      << Hex(got) << ", want " << Hex(want);
                }
            }
            EXPECT_EQ(wrong, 0) << what;
            // Nothing spilled out of the view either.
            EXPECT_NE(ScreenPixel(window, 9, 20), kAfter) << what;
            EXPECT_NE(ScreenPixel(window, 50, 59), kAfter) << what;
            // Uses the lock taken before the comparison. The window must go here, while the log,
            // the colour and the bitmap its view refers to still exist.
            window->Quit();
        }
    }
}

// Copies an 8-bit bitmap to the screen after each step; each step draws into the bitmap
// through a view attached to it, as the game does.
class BitmapWindow : public ProbeWindow {
public:
    // Where the bitmap's pixel (0,0) appears in the window. The two differ and neither is zero, so
    // a lost or swapped offset moves the picture and Mismatches sees it.
    static constexpr int32 kLeft = 5, kTop = 7;

    BitmapWindow()
        : fBitmap(new BBitmap(BRect(0, 0, 39, 29), B_CMAP8, true)),
          fDraw(new BView(fBitmap->Bounds(), "draw", B_FOLLOW_NONE, 0)) {
        // The bitmap owns the drawing view from here on, which is why the destructor deletes
        // fBitmap but not fDraw.
        fBitmap->AddChild(fDraw);
        fShow =
            new ProbeView(fBitmap->Bounds().OffsetToCopy(kLeft, kTop), "show", B_WILL_DRAW, &fLog);
        // An update of the window copies the bitmap too, so its content also reaches the screen
        // without a step.
        fShow->onDraw = [this](ProbeView* self) { self->DrawBitmap(fBitmap, B_ORIGIN); };
        AddChild(fShow);
    }
    ~BitmapWindow() override {
        // The view's log is a member: the view must go before the members do.
        RemoveChild(fShow);
        delete fShow;
        delete fBitmap;
    }

    // Run on the window's thread, chosen by the index in a 'step' message. The tests fill the list
    // before Show and do not change it afterwards.
    std::vector<std::function<void(BView* draw, BView* show)>> steps;
    // Steps finished, copy included: done > n tells that step n has run when they are posted in
    // order from 0.
    std::atomic<int> done{0};

    // Handles 'step' messages itself, without passing them on to ProbeWindow, and leaves all
    // others to it. A step draws into the bitmap, then copies the bitmap to the screen.
    void MessageReceived(BMessage* message) override {
        if (message->what != 'step') {
            ProbeWindow::MessageReceived(message);
            return;
        }
        fBitmap->Lock();
        steps[static_cast<size_t>(message->GetInt32("step", 0))](fDraw, fShow);
        // Completes the drawing while the bitmap is still locked, so the copy below takes all of
        // this step's pixels.
        fDraw->Sync();
        fBitmap->Unlock();
        // Called from a message, not from Draw, so this copy is made without any part of the view
        // being invalidated.
        fShow->DrawBitmap(fBitmap, B_ORIGIN);
        done++;
    }

    // Where the screen differs from a full copy of the bitmap; with the window locked.
    std::string Mismatches() {
        const color_map* map = system_colors();
        const uint8* bits = static_cast<const uint8*>(fBitmap->Bits());
        int count = 0;
        char first[96] = "";
        for (int32 y = 0; y < 30; y++) {
            for (int32 x = 0; x < 40; x++) {
                // Each byte of the bitmap is an index into the system's colour table. Rows are
                // BytesPerRow() apart, which may be more than the 40 pixels they show.
                rgb_color c = map->color_list[bits[y * fBitmap->BytesPerRow() + x]];
                // The same layout as ScreenPixel's result: red 255, green 127, blue 0 become
                // 0xff7f00.
                int32 want = c.red << 16 | c.green << 8 | c.blue;
                int32 got = ScreenPixel(this, kLeft + x, kTop + y);
                if (got != want && count++ == 0)
                    snprintf(first, sizeof(first), " first at (%d,%d): %06x, want %06x", x, y, got,
                             want);
            }
        }
        // Empty when all 1200 pixels agree, so tests compare with "" and a failure prints the
        // count and the first difference.
        return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
    }

private:
    ViewLog fLog;
    // Must stay declared before fDraw: members are initialised in this order, and fDraw's
    // initialiser calls fBitmap->Bounds().
    BBitmap* fBitmap;
    BView* fDraw;
    ProbeView* fShow;
};

TEST_F(WindowTest, DrawBitmapShowsTheBitmapThroughTheColourMapAfterEveryChange) {
    BitmapWindow* window = new BitmapWindow;
    window->steps = {
        [](BView* draw, BView*) {
            draw->SetHighColor(255, 0, 255);
            draw->StrokeLine(BPoint(3, 4), BPoint(6, 4));
        },
        [](BView* draw, BView*) {
            draw->SetHighColor(0, 0, 255);
            // An ellipse with both radii 0 marks one pixel. This one is the bitmap's last and the
            // next its first, two small changes as far apart as they can be.
            draw->StrokeEllipse(BPoint(39, 29), 0, 0);
            draw->SetHighColor(0, 255, 0);
            draw->StrokeEllipse(BPoint(0, 0), 0, 0);
        },
        // Something else paints over the copy: the next copy must restore all of it.
        [](BView* draw, BView* show) {
            show->SetHighColor(10, 200, 30);
            show->FillRect(show->Bounds());
            draw->SetHighColor(255, 127, 0);
            draw->StrokeEllipse(BPoint(20, 15), 0, 0);
        },
        // Over a part of the copy only, beside a change elsewhere: the next copy restores
        // that part too.
        [](BView* draw, BView* show) {
            show->SetHighColor(200, 10, 30);
            show->FillRect(BRect(25, 3, 31, 9));
            draw->SetHighColor(0, 0, 255);
            draw->StrokeEllipse(BPoint(2, 27), 0, 0);
        },
        // More paints over parts of the copy than the window keeps apart.
        [](BView*, BView* show) {
            for (int32 i = 0; i < 60; i++) {
                show->SetHighColor(static_cast<uint8>(i * 4), 90, 160);
                // The corner reaches (37,27) at most and the rectangle one pixel further, so all
                // 60 stay inside the 40 by 30 copy.
                BPoint p((i * 13) % 38, (i * 7) % 28);
                show->FillRect(BRect(p, p + BPoint(1, 1)));
            }
        },
        // More separate changes than a copy would care to track one by one.
        [](BView* draw, BView*) {
            const rgb_color colours[] = {make_color(255, 0, 0, 225), make_color(0, 0, 0, 225),
                                         make_color(0, 255, 0)};
            for (int32 i = 0; i < 150; i++) {
                draw->SetHighColor(colours[i % 3]);
                // The positions repeat after 120 rounds (7 steps through 40 columns, 11 through 30
                // rows), so 120 different pixels change. The last 30 rounds paint the first 30
                // again in the same colours.
                BPoint p((i * 7) % 40, (i * 11) % 30);
                draw->StrokeLine(p, p);
            }
        },
        [](BView* draw, BView*) {
            draw->SetHighColor(255, 0, 0, 225);
            // Starts left of the bitmap and ends right of it, so the line has to be cut at both
            // edges.
            draw->StrokeLine(BPoint(-10, 15), BPoint(60, 20));
        },
        [](BView*, BView*) {},
    };
    window->Show();
    // The first copy comes with the window's first update.
    ASSERT_TRUE(WaitFor(
        [&] { return ScreenPixel(window, BitmapWindow::kLeft, BitmapWindow::kTop) == 0xffffff; }));
    window->Lock();
    EXPECT_EQ(window->Mismatches(), "") << "first copy";
    window->Unlock();

    // One step at a time, each compared before the next is posted, so an error is pinned to the
    // step that made it. The last step draws nothing, and its copy must leave the screen matching
    // as well.
    for (int32 step = 0; step < static_cast<int32>(window->steps.size()); step++) {
        BMessage message('step');
        message.AddInt32("step", step);
        window->PostMessage(&message);
        ASSERT_TRUE(WaitFor([&] { return window->done > step; }));
        // The lock is held until the step is published.
        window->Lock();
        EXPECT_EQ(window->Mismatches(), "") << "after step " << step;
        window->Unlock();
    }
    Close(window);
}

// On a screen that shows a new picture once a frame, a window whose pulses come faster
// publishes once a frame, however long the machine has been running: the copies of many
// messages are expanded and go out together at the next frame, the screen then shows
// exactly what they drew, and the message that stops the pulses publishes.
TEST_F(WindowTest, AFrameCarriesTheBitmapChangesOfManyMessagesAtOnce) {
    BPrivate::NullDisplay* display = BPrivate::NullDisplay::Current();
    BitmapWindow* window = new BitmapWindow;
    const int32 kDots = 40;
    // Each step marks one pixel by its index: step 31, for example, marks (31,1).
    for (int32 i = 0; i < kDots + 1; i++) {
        window->steps.push_back([i](BView* draw, BView*) {
            draw->SetHighColor(0, 0, 255);
            draw->StrokeEllipse(BPoint(i, i % 30), 0, 0);
        });
    }
    // Only posts and returns; the test drains the window when it needs the steps done.
    auto step = [&](int32 index) {
        BMessage message('step');
        message.AddInt32("step", index);
        window->PostMessage(&message);
    };
    // Reads the window's own surface, not what the display was given, so it shows whether a copy
    // has been expanded there before any publication. The mask drops the top byte; call it with
    // the window locked.
    auto surfacePixel = [&](int32 x, int32 y) {
        const BPrivate::Surface& surface = window->_Core()->TheSurface();
        return static_cast<int32>(reinterpret_cast<const uint32*>(surface.Row(y))[x] & 0xffffff);
    };
    window->Show();
    uint32 id = window->_Core()->DisplayId();
    // The first publication has to be over before the counting starts.
    ASSERT_TRUE(WaitFor([&] { return display->PublishCount(id) > 0; }));

    const bigtime_t kFrame = 200000;
    // A frame every 200 ms against a pulse every millisecond, so many pulses and steps fall within
    // one frame.
    display->SetFrameInterval(kFrame);
    window->SetPulseRate(1000);
    ASSERT_TRUE(window->Drain());
    // The baseline, taken after the drain so that publications caused by what was queued before
    // are not charged to the steps.
    int32 published = display->PublishCount(id);
    bigtime_t start = system_time();
    for (int32 i = 0; i < kDots / 2; i++)
        step(i);
    ASSERT_TRUE(window->Drain());
    // The elapsed time divided by the frame, plus one for a frame already due at the start: after
    // 450 ms, 450000 / 200000 + 1 = 3 publications are allowed.
    EXPECT_LE(display->PublishCount(id) - published, (system_time() - start) / kFrame + 1)
        << "more than one publication a frame";

    // So long that no frame falls due until the test says so: the copies wait for it.
    display->SetFrameInterval(3600 * 1000000LL);
    ASSERT_TRUE(window->Drain());
    // A new baseline under the hour-long interval: from here on the count must stand still until
    // the test shortens the interval.
    published = display->PublishCount(id);
    for (int32 i = kDots / 2; i < kDots; i++)
        step(i);
    ASSERT_TRUE(window->Drain());
    EXPECT_EQ(display->PublishCount(id), published) << "no frame was due";
    // Counts the dots of the second half that already show on the surface. The bitmap's ground is
    // white, so any other colour is an expanded copy. Dot 35, at (35,5) in the bitmap, is looked
    // up at (40,12).
    int32 expanded = 0;
    window->Lock();
    for (int32 i = kDots / 2; i < kDots; i++)
        expanded += surfacePixel(BitmapWindow::kLeft + i, BitmapWindow::kTop + i % 30) != kWhite;
    window->Unlock();
    EXPECT_EQ(expanded, 0) << "dots expanded before their frame";

    // The next frame shows every change, in one publication, on the turn of a pulse.
    display->SetFrameInterval(0);
    ASSERT_TRUE(WaitFor([&] { return display->PublishCount(id) > published; }));
    window->Lock();
    EXPECT_EQ(window->Mismatches(), "");
    window->Unlock();
    // The interval is still 0, so every pulse since then could have published. A count of exactly
    // one shows that the 20 waiting copies went out together and that pulses with nothing new
    // publish nothing.
    EXPECT_EQ(display->PublishCount(id), published + 1) << "nothing changed since";

    // Stopping the pulses publishes what they left.
    display->SetFrameInterval(3600 * 1000000LL);
    step(kDots);
    // The lock puts the stop between two messages of the window's thread. Whether the step has
    // been handled by then is not fixed, so the drain below comes before the comparison.
    window->Lock();
    window->SetPulseRate(0);
    window->Unlock();
    ASSERT_TRUE(window->Drain());
    window->Lock();
    EXPECT_EQ(window->Mismatches(), "");
    window->Unlock();
    Close(window);
}

} // namespace
