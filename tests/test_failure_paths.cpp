// What the game window and the settings window do when a lock cannot be had: a tick
// still checks collisions and still copies the arena, New Game loses only its border,
// and the settings window is shown but left as it was. And when no thread can be had: a
// looper's Run answers the error, a window that cannot be shown ends the program in a line.
#include "Game.h"
#include "GameView.h"
#include "GameWindow.h"
#include "NewSetWindow.h"

#include <Application.h>
#include <CheckBox.h>
#include <Looper.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <TextControl.h>
#include <View.h>

#include "app/TestSwitches.h"

#include <gtest/gtest.h>

#include "support/Arena.h"
#include "support/KitTest.h"
#include "support/RecordingWindow.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment("application/x-vnd.test-failure-paths"));

// Turns the bitmap switch back off even when a check fails halfway.
struct BitmapLocksFail {
    BitmapLocksFail() { BPrivate::set_bitmap_locks_fail(true); }
    ~BitmapLocksFail() { BPrivate::set_bitmap_locks_fail(false); }
};

const int32 kScribble = 0x00ff80;

int32 Rgb(rgb_color c) {
    return (c.red << 16) | (c.green << 8) | c.blue;
}

struct NewGameState {
    bigtime_t pulseRate = -1;
    bool gameEnabled = true;
    bool helpEnabled = true;
};

// The real window, except that the pulses New Game starts are stopped right away, so the
// test alone decides when a tick runs.
class HeldGameWindow : public Recording<GameWindow> {
public:
    HeldGameWindow() : Recording<GameWindow>(BRect(20, 30, 620, 470)) {}

    void MessageReceived(BMessage* message) override {
        Recording<GameWindow>::MessageReceived(message);
        if (message->what == 'nwgm') {
            BMenuBar* bar = KeyMenuBar();
            std::lock_guard<std::mutex> guard(fMutex);
            fNewGame = {PulseRate(), bar->ItemAt(0)->Submenu()->IsEnabled(),
                        bar->ItemAt(1)->Submenu()->IsEnabled()};
            SetPulseRate(0);
        }
    }

    NewGameState AfterNewGame() {
        std::lock_guard<std::mutex> guard(fMutex);
        return fNewGame;
    }

private:
    std::mutex fMutex;
    NewGameState fNewGame;
};

class GameWindowFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = new HeldGameWindow;
        w->Show();
        w->Drain();
    }
    void TearDown() override {
        BPrivate::set_bitmap_locks_fail(false);
        w->Lock();
        w->Quit();
    }

    void Tick() {
        int32 before = w->Count('rfsc');
        w->PostMessage('rfsc');
        w->Drain();
        ASSERT_EQ(w->Count('rfsc'), before + 1);
    }

    static int32 At(const std::vector<int32>& arena, BPoint at) {
        return ArenaPixel(arena, static_cast<int32>(at.x), static_cast<int32>(at.y));
    }

    std::vector<player> Roster() {
        w->Lock();
        std::vector<player> roster(Game.person, Game.person + 4);
        w->Unlock();
        return roster;
    }

    HeldGameWindow* w = NULL;
};

// Player 0 stands on the border; the others on empty ground, far from it and each other.
const BPoint kOnBorder(20, 200);
const BPoint kOpenGround[3] = {BPoint(150, 150), BPoint(300, 150), BPoint(450, 150)};

TEST_F(GameWindowFailureTest, ATickWithoutTheBitmapLockMarksButOnlyCopies) {
    w->PostMessage('nwgm');
    w->Drain();
    // A tick with the lock brings the border into the bitmap and onto the screen.
    Tick();
    w->Lock();
    Game.startnewgame();
    Game.person[0].location = kOnBorder;
    for (int i = 0; i < 3; i++)
        Game.person[i + 1].location = kOpenGround[i];
    w->Unlock();
    // What the bitmap holds: the last tick copied all of it.
    const std::vector<int32> bitmap = ScreenArena(w);
    ASSERT_EQ(At(bitmap, kOnBorder), kBlack);
    for (BPoint at : kOpenGround) {
        for (int dy = -1; dy <= 1; dy++) {
            for (int dx = -1; dx <= 1; dx++)
                ASSERT_EQ(At(bitmap, at + BPoint(dx, dy)), kWhite);
        }
    }

    // Paint over the screen, so that only a fresh copy can bring the bitmap back.
    w->Lock();
    BView* view = w->FindView("Main View");
    ASSERT_NE(view, nullptr);
    view->SetHighColor(0x00, 0xff, 0x80);
    view->FillRect(view->Bounds(), B_SOLID_HIGH);
    w->Unlock();
    w->Drain();
    ASSERT_EQ(At(ScreenArena(w), BPoint(300, 300)), kScribble);

    const std::vector<player> before = Roster();
    {
        BitmapLocksFail failing;
        Tick();
    }
    std::vector<player> marked = Roster();
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(testing::Message() << "player " << i);
        EXPECT_TRUE(marked[i].alive());
        EXPECT_EQ(marked[i].location, before[i].location);
        EXPECT_EQ(marked[i].tokill, i == 0);
    }
    // Copied, yet nothing drawn: no debris, no heads.
    EXPECT_EQ(ScreenArena(w), bitmap);

    // The mark holds: the next tick with the lock explodes player 0.
    Tick();
    std::vector<player> after = Roster();
    EXPECT_FALSE(after[0].alive());
    EXPECT_FALSE(after[0].tokill);
    const std::vector<int32> screen = ScreenArena(w);
    EXPECT_EQ(At(screen, kOnBorder), kRed);
    for (int i = 1; i < 4; i++) {
        SCOPED_TRACE(testing::Message() << "player " << i);
        player& p = after[static_cast<size_t>(i)];
        EXPECT_TRUE(p.alive());
        BPoint step = p.location - kOpenGround[i - 1];
        EXPECT_EQ(std::fabs(step.x) + std::fabs(step.y), 1.0f);
        EXPECT_EQ(At(screen, kOpenGround[i - 1]), Rgb(p.drawcolor));
    }
}

TEST_F(GameWindowFailureTest, NewGameWithoutTheBitmapLockLosesOnlyTheBorder) {
    w->Lock();
    for (player& p : Game.person)
        p.kill();
    w->Unlock();
    {
        BitmapLocksFail failing;
        w->PostMessage('nwgm');
        w->Drain();
    }
    NewGameState state = w->AfterNewGame();
    EXPECT_EQ(state.pulseRate, 1000);
    EXPECT_FALSE(state.gameEnabled);
    EXPECT_FALSE(state.helpEnabled);
    std::vector<player> roster = Roster();
    for (player& p : roster)
        EXPECT_TRUE(p.alive());

    // A tick with the lock: it draws the heads, but there is no border to copy.
    Tick();
    const std::vector<int32> screen = ScreenArena(w);
    for (const player& p : roster)
        EXPECT_NE(At(screen, p.location), kWhite);
    for (int32 y = 0; y < kArenaHeight; y++) {
        for (int32 x = 0; x < kArenaWidth; x++)
            ASSERT_NE(At(screen, BPoint(x, y)), kBlack) << "at " << x << "," << y;
    }
    for (player& p : Roster())
        EXPECT_TRUE(p.alive());
}

TEST(SettingsWindowFailureTest, ImportWithoutTheLockShowsTheWindowUnfilled) {
    NewSetWindow* s = new NewSetWindow;
    auto name = [&](int n) {
        return dynamic_cast<BTextControl*>(s->FindView(("Player " + std::to_string(n)).c_str()));
    };
    auto human = [&](int n) {
        return dynamic_cast<BCheckBox*>(s->FindView(("Human " + std::to_string(n)).c_str()));
    };
    auto keys = [&](int n) {
        std::string keys;
        for (const char* column : {"Left ", "Right ", "Mine ", "Jump "}) {
            std::string label = column + std::to_string(n);
            ClickKeySet* box = dynamic_cast<ClickKeySet*>(s->FindView(label.c_str()));
            keys += box != NULL ? box->store : '?';
        }
        return keys;
    };

    // Old contents that differ from the roster in every field.
    s->Lock();
    for (int n = 0; n < 4; n++) {
        ASSERT_NE(name(n), nullptr);
        ASSERT_NE(human(n), nullptr);
        name(n)->SetText(("old " + std::to_string(n)).c_str());
        human(n)->SetValue(Game.person[n].human ? 0 : 1);
    }
    s->Unlock();

    BPrivate::set_looper_locks_fail(s, true);
    s->Import();
    BPrivate::set_looper_locks_fail(s, false);

    ASSERT_TRUE(s->Lock());
    EXPECT_FALSE(s->IsHidden());
    for (int n = 0; n < 4; n++) {
        SCOPED_TRACE(testing::Message() << "row " << n);
        EXPECT_STREQ(name(n)->Text(), ("old " + std::to_string(n)).c_str());
        EXPECT_EQ(human(n)->Value(), Game.person[n].human ? 0 : 1);
        EXPECT_EQ(keys(n), "~~~~");
    }
    s->Unlock();

    // With the lock the same call fills every control from the roster.
    s->Import();
    ASSERT_TRUE(s->Lock());
    for (int n = 0; n < 4; n++) {
        SCOPED_TRACE(testing::Message() << "row " << n);
        const player& p = Game.person[n];
        EXPECT_STREQ(name(n)->Text(), p.name.String());
        EXPECT_EQ(human(n)->Value(), p.human ? 1 : 0);
        EXPECT_EQ(keys(n), std::string({p.LTKey, p.RTKey, p.MNKey, p.JPKey}));
    }
    s->Quit();
}

// What the system says when it has no thread or no memory to give.
std::thread NoThreads(std::function<void()>&&) {
    throw std::system_error(EAGAIN, std::generic_category(), "pthread_create");
}
std::thread NoMemory(std::function<void()>&&) {
    throw std::bad_alloc();
}

// Puts the real threads back even when a check fails halfway.
struct ThreadsFail {
    explicit ThreadsFail(BPrivate::ThreadFactory factory) { BPrivate::set_thread_factory(factory); }
    ~ThreadsFail() { BPrivate::set_thread_factory(NULL); }
};

class CountingLooper : public BLooper {
public:
    std::atomic<int32> handled{0};
    void MessageReceived(BMessage* message) override {
        if (message->what == 'ping')
            handled++;
    }
};

TEST(ThreadStartFailureTest, RunAnswersTheErrorAndTheLooperCanStartLater) {
    const struct {
        const char* what;
        BPrivate::ThreadFactory factory;
        thread_id answer;
    } cases[] = {{"no threads", NoThreads, B_NO_MORE_THREADS},
                 {"no memory", NoMemory, B_NO_MEMORY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CountingLooper* looper = new CountingLooper;
        {
            ThreadsFail fail(c.factory);
            EXPECT_EQ(looper->Run(), c.answer);
        }
        // A post meanwhile waits in the queue for the thread that does start.
        ASSERT_EQ(looper->PostMessage('ping'), B_OK);
        EXPECT_GT(looper->Run(), 0);
        EXPECT_TRUE(WaitFor([&] { return looper->handled.load() == 1; }));
        ASSERT_TRUE(looper->Lock());
        looper->Quit();
    }
}

TEST(ThreadStartFailureDeathTest, SettingsThatCannotBeShownEndTheProgramInALine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            NewSetWindow* s = new NewSetWindow;
            BPrivate::set_thread_factory(NoThreads);
            s->Import();
        },
        ::testing::ExitedWithCode(1),
        "^varnok: cannot show the window \"Varnok! Settings\": no thread can be started for "
        "it: Resource temporarily unavailable\n$");
}

} // namespace
