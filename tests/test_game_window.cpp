// The game window as the player meets it: how it is built, what New Game and the end of a
// game do to the menus, the pulses and the screen, what its other commands post, and that
// keys reach the steering.
#include "Game.h"
#include "GameView.h"
#include "GameWindow.h"

#include <Application.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>

#include <gtest/gtest.h>

#include "support/Arena.h"
#include "support/KitTest.h"
#include "support/RecordingWindow.h"
#include "support/TextFit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct WindowState {
    bigtime_t pulseRate = -1;
    bool gameEnabled = false;
    bool helpEnabled = false;
};

// The real window, with a record of what it handled and of its state right after New
// Game and after the end of a game.
class ProbeGameWindow : public Recording<GameWindow> {
public:
    ProbeGameWindow() : Recording<GameWindow>(BRect(20, 30, 620, 470)) {}

    void MessageReceived(BMessage* message) override {
        // A loaded machine: the tick takes longer than the time between pulses.
        if (message->what == 'rfsc' && slowTicks)
            std::this_thread::sleep_for(std::chrono::microseconds(2000));
        Recording<GameWindow>::MessageReceived(message);
    }

    // Where the players stand, with the window locked.
    static std::vector<BPoint> Places() {
        std::vector<BPoint> places;
        for (player& p : Game.person)
            places.push_back(p.location);
        return places;
    }

    // With the window locked.
    WindowState State() const {
        BMenuBar* bar = KeyMenuBar();
        return {PulseRate(), bar->ItemAt(0)->Submenu()->IsEnabled(),
                bar->ItemAt(1)->Submenu()->IsEnabled()};
    }

    int32 EndsSinceNewGame() {
        std::lock_guard<std::mutex> guard(fRecordMutex);
        return endsSinceNewGame;
    }
    WindowState AfterNewGame() {
        std::lock_guard<std::mutex> guard(fRecordMutex);
        return afterNewGame;
    }
    WindowState AfterEnd() {
        std::lock_guard<std::mutex> guard(fRecordMutex);
        return afterEnd;
    }
    std::vector<BPoint> PlacesAtEnd() {
        std::lock_guard<std::mutex> guard(fRecordMutex);
        return placesAtEnd;
    }

    std::atomic<bool> slowTicks{false};

protected:
    void Recorded(BMessage* message) override {
        if (message->what == 'nwgm') {
            afterNewGame = State();
            endsSinceNewGame = 0;
        }
        if (message->what == 'endg') {
            afterEnd = State();
            if (endsSinceNewGame++ == 0)
                placesAtEnd = Places();
        }
    }

private:
    WindowState afterNewGame;
    WindowState afterEnd;
    int32 endsSinceNewGame = 0;
    std::vector<BPoint> placesAtEnd;
};

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        fApp = new BApplication("application/x-vnd.test-game-window");
        w = new ProbeGameWindow;
    }
    void TearDown() override {
        if (w != NULL) {
            w->Lock();
            w->Quit();
        }
        delete fApp;
    }

    void ShowAndSettle() {
        w->Show();
        w->Drain();
    }
    void PlayOneGame() {
        int32 games = w->Count('nwgm');
        w->PostMessage('nwgm');
        ASSERT_TRUE(WaitFor([&] { return w->Count('nwgm') > games && w->EndsSinceNewGame() > 0; }));
        w->Drain();
    }
    static bool OnBorder(int32 x, int32 y) {
        bool column =
            (x == kBorder.left || x == kBorder.right) && y >= kBorder.top && y <= kBorder.bottom;
        bool row =
            (y == kBorder.top || y == kBorder.bottom) && x >= kBorder.left && x <= kBorder.right;
        return column || row;
    }

    int32 AppMessages(uint32 what) const {
        BMessageQueue* queue = be_app->MessageQueue();
        int32 n = 0;
        while (queue->FindMessage(what, n) != NULL)
            n++;
        return n;
    }

    player Player0() {
        w->Lock();
        player copy = Game.person[0];
        w->Unlock();
        return copy;
    }

    ProbeGameWindow* w = NULL;

private:
    BApplication* fApp = NULL;
};

struct ExpectedItem {
    const char* label; // NULL for a separator
    uint32 command;
    char shortcut;
};

TEST_F(GameWindowTest, IsBuiltWithItsViewsAndMenus) {
    w->Lock();
    EXPECT_STREQ(w->Title(), "Varnok!");
    EXPECT_EQ(w->Type(), B_TITLED_WINDOW);
    EXPECT_EQ(w->Flags(), static_cast<uint32>(B_NOT_RESIZABLE | B_NOT_ZOOMABLE));
    EXPECT_EQ(w->Workspaces(), static_cast<uint32>(B_CURRENT_WORKSPACE));
    EXPECT_EQ(w->Frame(), BRect(20, 30, 620, 470));
    EXPECT_EQ(w->PulseRate(), 0);
    EXPECT_TRUE(w->IsHidden());

    ASSERT_EQ(w->CountChildren(), 2);
    BMenuBar* bar = dynamic_cast<BMenuBar*>(w->FindView("Menu Bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(w->ChildAt(0), bar);
    EXPECT_EQ(w->KeyMenuBar(), bar);
    EXPECT_EQ(bar->Frame(), BRect(0, 0, 600, 18));
    EXPECT_EQ(bar->ResizingMode(), 0x1214u);
    EXPECT_EQ(bar->Layout(), B_ITEMS_IN_ROW);

    GameView* view = dynamic_cast<GameView*>(w->FindView("Main View"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(w->ChildAt(1), view);
    EXPECT_EQ(view->Frame(), BRect(0, 23, 600, 440));
    EXPECT_EQ(view->Flags(), B_WILL_DRAW | B_PULSE_NEEDED);
    EXPECT_EQ(view->ResizingMode(), 0u);
    // The view that draws the arena belongs to the bitmap, not to the window.
    EXPECT_EQ(w->FindView("Draw View"), nullptr);

    const struct {
        const char* name;
        std::vector<ExpectedItem> items;
    } menus[] = {
        {"Game",
         {{"New Set", 'nwst', 0},
          {"New Game", 'nwgm', 'N'},
          {"Show Scores", 'shws', 'S'},
          {NULL, 0, 0},
          {"Quit", 'quit', 'Q'}}},
        {"Help",
         {{"I'm in pain!!", 'help', 'H'}, {"The Story", 'stry', 0}, {"About Varnok!", 'abbt', 0}}},
    };
    ASSERT_EQ(bar->CountItems(), 2);
    for (int32 m = 0; m < 2; m++) {
        BMenu* menu = bar->ItemAt(m)->Submenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_STREQ(bar->ItemAt(m)->Label(), menus[m].name);
        EXPECT_EQ(menu->Layout(), B_ITEMS_IN_COLUMN);
        EXPECT_TRUE(menu->IsEnabled());
        ASSERT_EQ(menu->CountItems(), static_cast<int32>(menus[m].items.size()));
        for (int32 i = 0; i < menu->CountItems(); i++) {
            const ExpectedItem& want = menus[m].items[static_cast<size_t>(i)];
            BMenuItem* item = menu->ItemAt(i);
            SCOPED_TRACE(testing::Message() << menus[m].name << " item " << i);
            if (want.label == NULL) {
                EXPECT_NE(dynamic_cast<BSeparatorItem*>(item), nullptr);
                continue;
            }
            EXPECT_STREQ(item->Label(), want.label);
            ASSERT_NE(item->Message(), nullptr);
            EXPECT_EQ(item->Command(), want.command);
            EXPECT_TRUE(item->Message()->IsEmpty());
            uint32 modifiers = 1;
            EXPECT_EQ(item->Shortcut(&modifiers), want.shortcut);
            EXPECT_EQ(modifiers, 0u);
            EXPECT_EQ(item->Target(), nullptr);
        }
    }
    w->Unlock();
}

// Every title and item of the menus fits its frame in the kit's font.
TEST_F(GameWindowTest, EveryMenuTitleAndItemFitsItsFrame) {
    w->Lock();
    std::vector<std::string> misfits = TextOutsideFrames(w->FindView("Menu Bar"));
    w->Unlock();
    EXPECT_EQ(misfits, std::vector<std::string>());
}

// The border and every trail reach the screen only through the copy each tick makes; a
// border pixel may be covered by the debris of a player that died within its reach.
TEST_F(GameWindowTest, NewGameStrokesTheBorderAndPulsesUntilTheGameEnds) {
    ShowAndSettle();
    EXPECT_EQ(w->Count('rfsc'), 0);
    std::vector<int32> before = ScreenArena(w);
    EXPECT_EQ(ArenaPixel(before, 20, 20), kWhite);
    EXPECT_EQ(ArenaPixel(before, 300, 200), kWhite);

    PlayOneGame();
    WindowState running = w->AfterNewGame();
    EXPECT_EQ(running.pulseRate, 1000);
    EXPECT_FALSE(running.gameEnabled);
    EXPECT_FALSE(running.helpEnabled);
    WindowState ended = w->AfterEnd();
    EXPECT_EQ(ended.pulseRate, 0);
    EXPECT_TRUE(ended.gameEnabled);
    EXPECT_TRUE(ended.helpEnabled);
    EXPECT_GT(w->Count('rfsc'), 0);

    w->Lock();
    EXPECT_EQ(w->PulseRate(), 0);
    std::vector<BPoint> debris;
    int32 alive = 0;
    for (player& p : Game.person) {
        if (p.alive())
            alive++;
        else
            debris.push_back(p.location);
    }
    w->Unlock();
    EXPECT_LE(alive, 1);

    std::vector<int32> arena = ScreenArena(w);
    for (int32 y = 0; y < kArenaHeight; y++) {
        for (int32 x = 0; x < kArenaWidth; x++) {
            int32 pixel = ArenaPixel(arena, x, y);
            if (!OnBorder(x, y)) {
                ASSERT_NE(pixel, kBlack) << "off the border at " << x << "," << y;
                continue;
            }
            bool inReach = std::any_of(debris.begin(), debris.end(), [&](BPoint at) {
                return std::abs(at.x - x) <= 30 && std::abs(at.y - y) <= 30;
            });
            if (inReach) {
                ASSERT_TRUE(pixel == kBlack || pixel == kRed) << x << "," << y;
            } else {
                ASSERT_EQ(pixel, kBlack) << "border at " << x << "," << y;
            }
        }
    }

    // No tick after the pulses stopped; the wait only gives a stray pulse the chance.
    int ticks = w->Count('rfsc');
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    w->Drain();
    EXPECT_EQ(w->Count('rfsc'), ticks);
}

TEST_F(GameWindowTest, ASecondNewGameKeepsTheTrailsOfTheFirst) {
    ShowAndSettle();
    PlayOneGame();
    std::vector<int32> first = ScreenArena(w);
    int ticks = w->Count('rfsc');
    size_t coloured = 0;
    for (int32 pixel : first)
        coloured += pixel != kWhite ? 1 : 0;
    // More than the border: there are trails.
    ASSERT_GT(coloured, 2u * (560 + 373));

    PlayOneGame();
    ASSERT_GT(w->Count('rfsc'), ticks);
    std::vector<int32> second = ScreenArena(w);
    for (size_t i = 0; i < first.size(); i++) {
        if (first[i] != kWhite) {
            ASSERT_NE(second[i], kWhite) << "at " << i % kArenaWidth << "," << i / kArenaWidth;
        }
    }
}

// Each pulse posts a tick; a tick slower than the pulses must still be the last one once it
// has posted the end of the game.
TEST_F(GameWindowTest, ASlowGameEndsOnceAndNoPlayerMovesAfterItsEnd) {
    const size_t kGames = 3;
    w->slowTicks = true;
    ShowAndSettle();
    for (size_t game = 1; game <= kGames; game++) {
        SCOPED_TRACE(testing::Message() << "game " << game);
        PlayOneGame();
        w->Lock();
        std::vector<BPoint> places = ProbeGameWindow::Places();
        w->Unlock();
        EXPECT_EQ(places, w->PlacesAtEnd());
    }

    // Every game is ticks, then its one end, and nothing before the next New Game.
    std::vector<std::vector<uint32>> games;
    for (uint32 code : w->Codes()) {
        if (code == 'nwgm')
            games.emplace_back();
        else if (!games.empty())
            games.back().push_back(code);
    }
    ASSERT_EQ(games.size(), kGames);
    for (const std::vector<uint32>& game : games) {
        ASSERT_GE(game.size(), 2u);
        EXPECT_EQ(std::count(game.begin(), game.end() - 1, 'rfsc'),
                  static_cast<long>(game.size()) - 1);
        EXPECT_EQ(game.back(), 'endg');
    }
}

TEST_F(GameWindowTest, ShowScoresAndTheHelpItemsChangeNothing) {
    ShowAndSettle();
    std::vector<int32> screen = ScreenArena(w);
    player p0 = Player0();
    for (uint32 code : {'shws', 'help', 'stry', 'abbt'})
        w->PostMessage(code);
    w->Drain();
    for (uint32 code : {'shws', 'help', 'stry', 'abbt'})
        EXPECT_EQ(w->Count(code), 1);

    w->Lock();
    WindowState state = w->State();
    EXPECT_EQ(state.pulseRate, 0);
    EXPECT_TRUE(state.gameEnabled);
    EXPECT_TRUE(state.helpEnabled);
    w->Unlock();
    EXPECT_EQ(w->Count('rfsc'), 0);
    EXPECT_EQ(be_app->MessageQueue()->CountMessages(), 0);
    EXPECT_EQ(ScreenArena(w), screen);
    player after = Player0();
    EXPECT_EQ(after.location, p0.location);
    EXPECT_EQ(after.alive(), p0.alive());
}

TEST_F(GameWindowTest, NewSetQuitAndClosingGoToTheApplication) {
    ShowAndSettle();
    w->PostMessage('nwst');
    w->Drain();
    ASSERT_EQ(AppMessages('impt'), 1);
    // Typed, so the code is not taken for an index.
    EXPECT_TRUE(be_app->MessageQueue()->FindMessage(static_cast<uint32>('impt'), 0)->IsEmpty());
    EXPECT_EQ(AppMessages(B_QUIT_REQUESTED), 0);

    // Quit asks the application, which closes the windows itself.
    w->PostMessage('quit');
    w->Drain();
    EXPECT_EQ(AppMessages(B_QUIT_REQUESTED), 1);
    EXPECT_EQ(be_app->CountWindows(), 1);

    // The close button: the window agrees, and asks the application to quit too.
    w->PostMessage(B_QUIT_REQUESTED);
    ASSERT_TRUE(WaitFor([&] { return be_app->CountWindows() == 0; }));
    w = NULL;
    EXPECT_EQ(AppMessages(B_QUIT_REQUESTED), 2);
    EXPECT_EQ(AppMessages('impt'), 1);
}

// The game view takes the keys once the window is active, and hands them to player 0.
TEST_F(GameWindowTest, KeysReachTheSteeringOfPlayerZero) {
    w->Show();
    ASSERT_TRUE(WaitFor([&] {
        w->Lock();
        bool focused = w->CurrentFocus() != NULL && w->CurrentFocus() == w->FindView("Main View");
        w->Unlock();
        return focused;
    }));
    // A fresh roster with no pulses: only the keys move anything.
    w->Lock();
    Game.startnewgame();
    w->Unlock();

    // The step a player takes next, from where it stands.
    auto step = [](player p) {
        BPoint from = p.location;
        p.advance();
        return p.location - from;
    };
    BPoint straight = step(Player0());
    w->Key("j");
    w->Drain();
    BPoint left = step(Player0());
    EXPECT_EQ(left, BPoint(straight.y, -straight.x));
    w->Key("l");
    w->Key("l");
    w->Drain();
    EXPECT_EQ(step(Player0()), BPoint(-straight.y, straight.x));
    EXPECT_EQ(w->Count('rfsc'), 0);
}

// The window leaves the menus unusable while a game runs: their shortcuts do nothing then.
TEST_F(GameWindowTest, ShortcutsWorkOnlyWhileNoGameRuns) {
    const int32 ctrl = B_COMMAND_KEY | B_CONTROL_KEY;
    ShowAndSettle();
    // Held locked, the window takes the keys right after New Game, before any tick.
    w->Lock();
    w->PostMessage('nwgm');
    w->Key("n", ctrl);
    w->Key("q", ctrl);
    w->Key("h", ctrl);
    w->Unlock();
    ASSERT_TRUE(WaitFor([&] { return w->EndsSinceNewGame() > 0; }));
    w->Drain();
    EXPECT_EQ(w->Count('nwgm'), 1);
    EXPECT_EQ(w->Count('help'), 0);
    EXPECT_EQ(AppMessages(B_QUIT_REQUESTED), 0);

    w->Key("h", ctrl);
    w->Key("n", ctrl);
    ASSERT_TRUE(WaitFor([&] { return w->Count('nwgm') == 2 && w->EndsSinceNewGame() > 0; }));
    w->Key("q", ctrl);
    w->Drain();
    EXPECT_EQ(w->Count('help'), 1);
    EXPECT_EQ(AppMessages(B_QUIT_REQUESTED), 1);
}

} // namespace
