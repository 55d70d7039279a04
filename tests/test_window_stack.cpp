// The kit's decisions about its shown windows, fed native input as a display hands it over:
// which window is active and in front, that a modal window keeps the keyboard, where keys
// for no window go, and which close requests count.
#include <Application.h>
#include <View.h>
#include <Window.h>

#include "app/AppCore.h"
#include "display/null/NullDisplay.h"
#include "interface/WindowCore.h"

#include <gtest/gtest.h>

#include "support/KitTest.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

const uint32 kSync = 'sync';

class StackWindow : public BWindow {
public:
    StackWindow(const char* title, window_feel feel, uint32 flags)
        : BWindow(BRect(0, 0, 49, 49), title, B_TITLED_WINDOW_LOOK, feel, flags) {}

    std::atomic<int> syncs{0};
    std::atomic<int> quitRequests{0};

    void MessageReceived(BMessage* message) override {
        if (message->what == kSync)
            syncs++;
        else
            BWindow::MessageReceived(message);
    }
    void WindowActivated(bool active) override {
        std::lock_guard<std::mutex> guard(fMutex);
        fActivations.push_back(active);
    }
    bool QuitRequested() override {
        quitRequests++;
        return false;
    }
    std::vector<bool> Activations() {
        std::lock_guard<std::mutex> guard(fMutex);
        return fActivations;
    }
    bool Drain() {
        int before = syncs;
        PostMessage(kSync);
        return WaitFor([&] { return syncs > before; });
    }
    uint32 Id() const { return _Core()->DisplayId(); }

private:
    std::mutex fMutex;
    std::vector<bool> fActivations;
};

class KeyView : public BView {
public:
    KeyView() : BView(BRect(0, 0, 9, 9), "keys", B_FOLLOW_NONE, 0) {}
    void KeyDown(const char* bytes, int32 numBytes) override {
        std::lock_guard<std::mutex> guard(fMutex);
        fKeys.emplace_back(bytes, static_cast<size_t>(numBytes));
    }
    void MouseDown(BPoint) override { clicks++; }
    std::vector<std::string> Keys() {
        std::lock_guard<std::mutex> guard(fMutex);
        return fKeys;
    }
    std::atomic<int> clicks{0};

private:
    std::mutex fMutex;
    std::vector<std::string> fKeys;
};

class WindowStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        fApp = new BApplication("application/x-vnd.test-window-stack");
        fMain = new StackWindow("main", B_NORMAL_WINDOW_FEEL, 0);
        fModal = new StackWindow("modal", B_MODAL_APP_WINDOW_FEEL, B_NOT_CLOSABLE);
        fKeys = new KeyView;
        fMain->AddChild(fKeys);
        fMain->Lock();
        fKeys->MakeFocus();
        fMain->Unlock();
    }
    void TearDown() override { delete fApp; }

    // What a display hands the kit when a native window gains or loses the keyboard.
    static void NativeFocus(StackWindow* window, bool focused) {
        BMessage message(B_WINDOW_ACTIVATED);
        message.AddBool("active", focused);
        Host().Deliver(window->Id(), message);
    }
    static BPrivate::AppCore& Host() { return *BPrivate::AppCore::Current(); }
    static uint32 Front() { return BPrivate::NullDisplay::Current()->Front(); }
    bool DrainBoth() { return fMain->Drain() && fModal->Drain(); }

    BApplication* fApp = NULL;
    StackWindow* fMain = NULL;
    StackWindow* fModal = NULL;
    KeyView* fKeys = NULL;
};

TEST_F(WindowStackTest, AModalWindowKeepsTheKeyboardUntilItHides) {
    fMain->Show();
    fModal->Show();
    ASSERT_TRUE(DrainBoth());
    EXPECT_EQ(fMain->Activations(), (std::vector<bool>{true, false}));
    EXPECT_EQ(fModal->Activations(), std::vector<bool>{true});
    EXPECT_EQ(Front(), fModal->Id());

    // The user clicks the window behind, which the window manager raises: the modal one
    // comes back to the front.
    BPrivate::NullDisplay::Current()->Raise(fMain->Id());
    NativeFocus(fModal, false);
    NativeFocus(fMain, true);
    ASSERT_TRUE(DrainBoth());
    EXPECT_EQ(fMain->Activations(), (std::vector<bool>{true, false}));
    EXPECT_EQ(fModal->Activations(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Front(), fModal->Id());

    // Hidden, it hands the keyboard back to the window behind, window manager or not.
    fModal->Hide();
    ASSERT_TRUE(DrainBoth());
    EXPECT_EQ(fMain->Activations(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(fModal->Activations(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(Front(), fMain->Id());
}

// Shows and hides nest: a window shown twice and hidden once stays on screen and in the
// stack, and the second hide takes it off both; it can be shown again after.
TEST_F(WindowStackTest, ShowsAndHidesNestOnScreenAsInTheKit) {
    fMain->Show();
    fModal->Show();
    fModal->Show();
    fModal->Hide();
    ASSERT_TRUE(DrainBoth());
    EXPECT_FALSE(fModal->IsHidden());
    EXPECT_EQ(Front(), fModal->Id());
    EXPECT_EQ(fModal->Activations(), std::vector<bool>{true});
    EXPECT_TRUE(Host().Stack().Blocks(fMain->_Core()));

    fModal->Hide();
    ASSERT_TRUE(DrainBoth());
    EXPECT_TRUE(fModal->IsHidden());
    EXPECT_EQ(Front(), fMain->Id());
    EXPECT_FALSE(Host().Stack().Blocks(fMain->_Core()));

    fModal->Show();
    ASSERT_TRUE(DrainBoth());
    EXPECT_FALSE(fModal->IsHidden());
    EXPECT_EQ(Front(), fModal->Id());
    EXPECT_EQ(fModal->Activations(), (std::vector<bool>{true, false, true}));
}

TEST_F(WindowStackTest, KeysForNoWindowGoToTheActiveOneAndInputBehindAModalIsDropped) {
    fMain->Show();
    ASSERT_TRUE(fMain->Drain());
    BMessage key(B_KEY_DOWN);
    key.AddString("bytes", "a");
    Host().Deliver(0, key);
    ASSERT_TRUE(fMain->Drain());
    EXPECT_EQ(fKeys->Keys(), std::vector<std::string>{"a"});

    fModal->Show();
    key.ReplaceString("bytes", "b");
    Host().Deliver(fMain->Id(), key);
    ASSERT_TRUE(DrainBoth());
    EXPECT_EQ(fKeys->Keys(), std::vector<std::string>{"a"}) << "a key behind the modal window";

    fModal->Hide();
    key.ReplaceString("bytes", "c");
    Host().Deliver(fMain->Id(), key);
    ASSERT_TRUE(DrainBoth());
    EXPECT_EQ(fKeys->Keys(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(WindowStackTest, CloseRequestsCountOnlyForClosableShownWindowsNotBehindAModal) {
    fMain->Show();
    fModal->Show();
    BMessage close(B_QUIT_REQUESTED);
    Host().Deliver(fModal->Id(), close);
    Host().Deliver(fMain->Id(), close);
    ASSERT_TRUE(DrainBoth());
    EXPECT_EQ(fModal->quitRequests.load(), 0) << "the window's flags forbid closing it";
    EXPECT_EQ(fMain->quitRequests.load(), 0) << "the close box of a window behind a modal one";

    fModal->Hide();
    Host().Deliver(fMain->Id(), close);
    ASSERT_TRUE(DrainBoth());
    EXPECT_EQ(fMain->quitRequests.load(), 1);

    fMain->Hide();
    Host().Deliver(fMain->Id(), close);
    ASSERT_TRUE(DrainBoth());
    EXPECT_EQ(fMain->quitRequests.load(), 1) << "a hidden window has no close box";
}

// A window manager may minimise a modal window whatever it asks for; the window it blocks
// must still lead back to it.
TEST_F(WindowStackTest, AClickOnAWindowBehindAMinimisedModalOneBringsTheModalOneBack) {
    fMain->Show();
    fModal->Show();
    ASSERT_TRUE(DrainBoth());
    NativeFocus(fModal, false);
    NativeFocus(fMain, false);
    ASSERT_TRUE(DrainBoth());

    BMessage click(B_MOUSE_DOWN);
    click.AddPoint("where", BPoint(5, 5));
    click.AddInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
    Host().Deliver(fMain->Id(), click);
    ASSERT_TRUE(DrainBoth());
    EXPECT_EQ(Front(), fModal->Id()) << "the modal window is raised";
    EXPECT_EQ(fModal->Activations(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(fKeys->clicks.load(), 0) << "the click acts on nothing behind the modal window";

    fModal->Hide();
    Host().Deliver(fMain->Id(), click);
    ASSERT_TRUE(DrainBoth());
    EXPECT_EQ(fKeys->clicks.load(), 1);
}

TEST_F(WindowStackTest, AWindowShowsAgainAtItsFrameWhateverMovedItWhileHidden) {
    auto position = [](StackWindow* window) {
        return BPrivate::NullDisplay::Current()->Position(window->Id());
    };
    fMain->Show();
    ASSERT_TRUE(fMain->Drain());
    EXPECT_EQ(position(fMain), std::make_pair(0, 0));

    // The user moved it while it was shown: that is its frame now.
    Host().Moved(fMain->Id(), 40, 50);
    fMain->Hide();
    // A window manager moved it while it was hidden: that counts for nothing.
    Host().Moved(fMain->Id(), 300, 200);
    fMain->Show();
    ASSERT_TRUE(fMain->Drain());
    EXPECT_EQ(position(fMain), std::make_pair(40, 50));
    fMain->Lock();
    EXPECT_EQ(fMain->Frame().LeftTop(), BPoint(40, 50));
    fMain->Unlock();
}

// Input queued when a window hides was aimed at what it showed then: it is dropped, even when
// the window shows again before its thread gets to it; what else was posted stays, and a
// hide that a nested show outlasts drops nothing.
TEST_F(WindowStackTest, InputQueuedBeforeAHideIsDroppedThoughTheWindowShowsAgain) {
    BMessage click(B_MOUSE_DOWN);
    click.AddPoint("where", BPoint(5, 5));
    click.AddInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
    BMessage key(B_KEY_DOWN);
    key.AddString("bytes", "a");
    fMain->Show();
    ASSERT_TRUE(fMain->Drain());

    fMain->Lock();
    int syncs = fMain->syncs;
    Host().Deliver(fMain->Id(), click);
    fMain->PostMessage(kSync);
    Host().Deliver(fMain->Id(), key);
    fMain->Hide();
    fMain->Show();
    fMain->Unlock();
    fMain->PostMessage(kSync);
    // Both marks come: the one posted before the hide and this one.
    ASSERT_TRUE(WaitFor([&] { return fMain->syncs.load() == syncs + 2; }))
        << "the message posted before the hide is lost";
    EXPECT_EQ(fKeys->clicks.load(), 0);
    EXPECT_EQ(fKeys->Keys(), std::vector<std::string>());

    fMain->Show();
    fMain->Lock();
    Host().Deliver(fMain->Id(), click);
    Host().Deliver(fMain->Id(), key);
    fMain->Hide();
    fMain->Unlock();
    ASSERT_TRUE(fMain->Drain());
    EXPECT_FALSE(fMain->IsHidden());
    EXPECT_EQ(fKeys->clicks.load(), 1);
    EXPECT_EQ(fKeys->Keys(), std::vector<std::string>{"a"});
}

} // namespace
