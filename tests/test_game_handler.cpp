// The game handler: the default roster, steering, the steps of a tick and the end of a game.
#include <gtest/gtest.h>

#include "support/Arena.h"
#include "support/Steering.h"

#include "Game.h"
#include "GameView.h"

#include <Bitmap.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Whether two arenas hold the same pixels.
bool Same(const ArenaBitmap& a, const ArenaBitmap& b) {
    // Rows are compared one by one, and only over their first kArenaWidth bytes, one byte per
    // pixel. BytesPerRow can be larger than that, and padding at a row's end must not make two
    // equal pictures differ.
    for (int y = 0; y < kArenaHeight; y++) {
        const uint8* one = static_cast<const uint8*>(a.bitmap.Bits()) + y * a.bitmap.BytesPerRow();
        const uint8* other =
            static_cast<const uint8*>(b.bitmap.Bits()) + y * b.bitmap.BytesPerRow();
        if (memcmp(one, other, kArenaWidth) != 0)
            return false;
    }
    return true;
}

// The palette index a colour lands on, learnt by drawing it.
uint8 IndexOf(rgb_color colour) {
    // An ellipse with both radii zero marks the single pixel of this 1x1 bitmap, and reading it
    // back gives the index. Sync has to come before the read, because a view buffers its drawing.
    // AddChild hands the view to the bitmap, so it is not deleted here.
    GameBitmap scratch(BRect(0, 0, 0, 0), B_CMAP8, true, false);
    BView* view = new BView(BRect(0, 0, 0, 0), "scratch", B_FOLLOW_NONE, 0);
    scratch.AddChild(view);
    view->SetHighColor(colour);
    view->StrokeEllipse(BPoint(0, 0), 0, 0, B_SOLID_HIGH);
    view->Sync();
    return scratch.colorat(BPoint(0, 0));
}

TEST(GameHandlerRoster, DefaultsAreWrittenForEveryPlayer) {
    struct Entry {
        const char* name;
        bool human;
        rgb_color colour;
        const char* keys; // left, right, mine, jump
    };
    const Entry roster[4] = {{"Tolbraith", true, BLUE, "jlki"},
                             {"Vexhal", false, PURPLE, "adsw"},
                             {"Dremik", false, YELLOW, "vnbg"},
                             {"Quornelby", false, GREEN, "4658"}};
    // Runs twice against the same table, once on the roster as constructed and once after
    // setupgame has restored it. The first run needs the names, colours and keys of the global
    // Game to be still unedited.
    auto check = [&](const char* when) {
        for (int i = 0; i < 4; i++) {
            SCOPED_TRACE(testing::Message() << when << ", player " << i);
            const player& p = Game.person[i];
            EXPECT_STREQ(p.name.String(), roster[i].name);
            EXPECT_EQ(p.human, roster[i].human);
            EXPECT_EQ(p.drawcolor, roster[i].colour);
            EXPECT_EQ(p.LTKey, roster[i].keys[0]);
            EXPECT_EQ(p.RTKey, roster[i].keys[1]);
            EXPECT_EQ(p.MNKey, roster[i].keys[2]);
            EXPECT_EQ(p.JPKey, roster[i].keys[3]);
        }
    };
    check("as constructed");

    // setupgame writes the roster back over edits and leaves the motion alone.
    BPoint where[4], step[4];
    // Each edit differs from the default it replaces: the human flag is flipped, RED is no
    // player's colour and '?' is nobody's key. A field that setupgame forgot would therefore fail
    // the second check.
    for (int i = 0; i < 4; i++) {
        player& p = Game.person[i];
        p.name = "edited";
        p.human = !roster[i].human;
        p.drawcolor = RED;
        p.LTKey = p.RTKey = p.MNKey = p.JPKey = '?';
        p.tokill = true;
        where[i] = p.location;
        step[i] = StepOf(p);
    }
    Game.setupgame();
    check("after setupgame");
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Game.person[i].location, where[i]);
        EXPECT_EQ(StepOf(Game.person[i]), step[i]);
        EXPECT_TRUE(Game.person[i].tokill);
        // Game is global and setupgame kept the marks, so they are taken off by hand.
        Game.person[i].tokill = false;
    }
}

// The global game, started afresh on a bordered arena, with an end-of-game receiver.
class GameHandlerTest : public testing::Test {
protected:
    void SetUp() override { NewGame(); }

    // The border goes over whatever earlier games left, as New Game does.
    void NewGame() {
        // The border is a collision surface, so it must be in the bitmap before the first tick.
        // The players then stand at random places, which is why tests position or retire those
        // they depend on.
        ASSERT_TRUE(arena.bitmap.Lock());
        arena.draw->SetHighColor(BLACK);
        arena.draw->StrokeRect(kBorder, B_SOLID_HIGH);
        arena.draw->Sync();
        arena.bitmap.Unlock();
        Game.startnewgame();
        // setup keeps tokill, so a mark left by an earlier test would carry over.
        for (player& p : Game.person)
            p.tokill = false;
    }

    void TearDown() override { Drain(); }

    void Drain() {
        // NextMessage takes the message out of the queue and leaves it to the caller to delete.
        while (BMessage* message = ender.MessageQueue()->NextMessage())
            delete message;
    }

    // Takes players out of the game through the explosion step, with the debris drawn
    // elsewhere so it cannot get in the way.
    void Retire(std::initializer_list<int> which) {
        // doexplosions acts on whoever carries a mark, so a player marked beforehand would be
        // retired along with those listed.
        ArenaBitmap elsewhere;
        for (int i : which)
            Game.person[i].tokill = true;
        Game.doexplosions(elsewhere.draw);
        for (int i : which)
            ASSERT_FALSE(Game.person[i].alive());
    }

    // Nothing is drawn here. The next checkalive judges the player by whatever the arena already
    // holds at this point.
    void Place(int i, float x, float y, BPoint step) {
        Game.person[i].location = BPoint(x, y);
        Face(Game.person[i], step);
    }

    // One tick, in the order the game window runs it.
    void Tick() {
        // checkalive judges the pixel each head stepped onto in the tick before, doexplosions
        // removes the players it marked, and pulse then colours the pixels under the remaining
        // heads and moves them on. A head therefore never meets its own fresh mark, and a player
        // that explodes takes no step in that tick.
        Game.checkalive(&arena.bitmap);
        ASSERT_TRUE(arena.bitmap.Lock());
        Game.doexplosions(arena.draw);
        Game.pulse(arena.draw, &ender);
        arena.draw->Sync();
        arena.bitmap.Unlock();
    }

    // FindMessage with an index only looks and removes nothing, so this counts the posts since the
    // last Drain and can be asked again after later ticks.
    int32 Ends() const {
        int32 count = 0;
        while (ender.MessageQueue()->FindMessage(static_cast<uint32>('endg'), count) != NULL)
            count++;
        return count;
    }

    uint8 At(float x, float y) { return arena.bitmap.colorat(BPoint(x, y)); }

    ArenaBitmap arena;
    // Never shown, so its message loop does not run and posted messages stay in the queue for Ends
    // and Drain.
    BWindow ender{BRect(0, 0, 10, 10), "ender", B_TITLED_WINDOW, 0};
};

TEST_F(GameHandlerTest, OnlyLowerCaseJAndLTurnPlayerZero) {
    // Besides the capitals, the keys that must do nothing include player 0's own mine and jump
    // keys, k and i, and the left and right keys of the other three rosters: a and d, v and n, 4
    // and 6.
    struct KeyCase {
        char key;
        BPoint expected;
    };
    // Player 0 heads up before every key.
    const KeyCase cases[] = {
        {'j', kLeft}, {'l', kRight}, {'J', kUp}, {'L', kUp}, {'k', kUp},    {'i', kUp},
        {'a', kUp},   {'d', kUp},    {'v', kUp}, {'n', kUp}, {'4', kUp},    {'6', kUp},
        {' ', kUp},   {'\0', kUp},   {'h', kUp}, {'m', kUp}, {'\x1c', kUp}, {'\xe9', kUp},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key));
        Place(0, 100, 100, kUp);
        BPoint others[4];
        for (int i = 1; i < 4; i++)
            others[i] = StepOf(Game.person[i]);

        Game.KeyPress(c.key);
        EXPECT_EQ(StepOf(Game.person[0]), c.expected);
        EXPECT_EQ(Game.person[0].location, BPoint(100, 100)) << "a key only turns";
        for (int i = 1; i < 4; i++)
            EXPECT_EQ(StepOf(Game.person[i]), others[i]) << "player " << i << " was steered";
    }
}

TEST_F(GameHandlerTest, TurnsBetweenTicksAddUp) {
    struct SequenceCase {
        const char* keys;
        BPoint expected;
    };
    // Each j is a quarter turn left and each l a quarter turn right, starting from up. So "lll"
    // goes right, down, left, and in "jJjLk" only the two small j count, which gives left, then
    // down.
    const SequenceCase cases[] = {
        {"jj", kDown},  {"ll", kDown},   {"jl", kUp},   {"lj", kUp},
        {"lll", kLeft}, {"jjj", kRight}, {"jjjj", kUp}, {"jJjLk", kDown},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.keys);
        Place(0, 100, 100, kUp);
        for (const char* k = c.keys; *k != '\0'; k++)
            Game.KeyPress(*k);
        EXPECT_EQ(StepOf(Game.person[0]), c.expected);
    }
}

TEST_F(GameHandlerTest, KeysDoNothingForADeadPlayerZero) {
    Retire({0});
    for (char key : {'j', 'l', 'j', 'j', 'l', 'l', 'l'}) {
        Game.KeyPress(key);
        // A turn applied to the dead code would bring it back to a moving one.
        EXPECT_FALSE(Game.person[0].alive()) << "after " << key;
        EXPECT_EQ(StepOf(Game.person[0]), BPoint(0, 0));
    }
}

TEST_F(GameHandlerTest, NewGamePlacesEveryPlayerInOrderAndRevivesTheDead) {
    Retire({0, 2, 3});
    // Retiring cleared this mark, so it is set again to see whether startnewgame touches it.
    Game.person[2].tokill = true;
    const unsigned seed = 4242;

    // Each player draws x and y from rand, then its direction from random.
    srand(seed);
    // The expected values are drawn first, with the same calls in the same order as the game, and
    // both generators are then seeded again. The order matters across rand and random too, since
    // some C libraries keep one state for both.
    srandom(seed);
    BPoint where[4];
    BPoint step[4];
    // Direction codes run from 1 to 4, so entry 0 is only a filler. A remainder of 2, for example,
    // gives code 3, which is down.
    const BPoint byCode[5] = {BPoint(), kUp, kLeft, kDown, kRight};
    // x falls in 20 to 579 and y in 20 to 392.
    for (int i = 0; i < 4; i++) {
        where[i].x = static_cast<float>(rand() % 560 + 20);
        where[i].y = static_cast<float>(rand() % 373 + 20);
        step[i] = byCode[random() % 4 + 1];
    }

    srand(seed);
    srandom(seed);
    Game.startnewgame();
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(testing::Message() << "player " << i);
        EXPECT_TRUE(Game.person[i].alive());
        EXPECT_EQ(Game.person[i].location, where[i]);
        EXPECT_EQ(StepOf(Game.person[i]), step[i]);
    }
    EXPECT_TRUE(Game.person[2].tokill) << "placement leaves the collision mark alone";
    Game.person[2].tokill = false;
}

TEST_F(GameHandlerTest, HeadIsMarkedWhereItStoodThenStepsOn) {
    // Two players stay in: enough that no end of game is posted, and few enough that no randomly
    // placed one gets in the way.
    Retire({2, 3});
    Place(0, 100, 100, kRight);
    Place(1, 300, 300, kDown);
    const uint8 blue = IndexOf(BLUE);
    const uint8 purple = IndexOf(PURPLE);

    Tick();
    EXPECT_EQ(Game.person[0].location, BPoint(101, 100));
    EXPECT_EQ(Game.person[1].location, BPoint(300, 301));
    EXPECT_EQ(At(100, 100), blue);
    EXPECT_EQ(At(300, 300), purple);
    EXPECT_EQ(At(101, 100), WHITE) << "the new head is not marked until the next tick";
    EXPECT_EQ(At(300, 301), WHITE);

    // Player 0 is heading right, so l turns it down, and y grows downwards: (101,100) becomes
    // (101,101).
    Game.KeyPress('l');
    Tick();
    EXPECT_EQ(Game.person[0].location, BPoint(101, 101)) << "the turn applies from this step";
    EXPECT_EQ(At(101, 100), blue);
    EXPECT_TRUE(Game.person[0].alive());
    EXPECT_TRUE(Game.person[1].alive());
    EXPECT_EQ(Ends(), 0);
}

TEST_F(GameHandlerTest, ReversingRunsIntoItsOwnTrailAtTheSecondTick) {
    Retire({2, 3});
    Place(0, 100, 100, kRight);
    Place(1, 400, 300, kLeft);

    Tick();
    // The first tick coloured (100,100) and moved the head to (101,100). Two left turns make it
    // face back, so the second tick colours (101,100) and returns to (100,100), where the third
    // tick finds its own trail.
    Game.KeyPress('j');
    Game.KeyPress('j');
    Tick();
    EXPECT_TRUE(Game.person[0].alive()) << "the first step back is onto background";
    EXPECT_EQ(Game.person[0].location, BPoint(100, 100));
    EXPECT_EQ(At(101, 100), IndexOf(BLUE));
    EXPECT_EQ(Ends(), 0);

    Tick();
    EXPECT_FALSE(Game.person[0].alive());
    EXPECT_EQ(Game.person[0].location, BPoint(100, 100)) << "it dies where it collided";
    EXPECT_EQ(At(100, 100), IndexOf(RED)) << "the debris starts at the head";
    EXPECT_TRUE(Game.person[1].alive()) << "the survivor is not killed";
    EXPECT_EQ(Ends(), 1) << "one left ends the game";

    Tick();
    EXPECT_TRUE(Game.person[1].alive());
    EXPECT_EQ(Ends(), 2) << "every tick with at most one alive posts again";
}

TEST_F(GameHandlerTest, FacingNeighboursSwapThenBothExplodeAndTheGameEnds) {
    Retire({2, 3});
    Place(0, 200, 200, kRight);
    Place(1, 201, 200, kLeft);

    // Both starting pixels are coloured before the next check, so after the swap each head stands
    // on the other's trail. The second tick marks both before either explodes, hence a single end
    // message.
    Tick();
    EXPECT_EQ(Game.person[0].location, BPoint(201, 200));
    EXPECT_EQ(Game.person[1].location, BPoint(200, 200));
    EXPECT_TRUE(Game.person[0].alive());
    EXPECT_TRUE(Game.person[1].alive());
    EXPECT_EQ(Ends(), 0) << "two alive";

    Tick();
    EXPECT_FALSE(Game.person[0].alive());
    EXPECT_FALSE(Game.person[1].alive());
    EXPECT_EQ(Game.person[0].location, BPoint(201, 200));
    EXPECT_EQ(Game.person[1].location, BPoint(200, 200));
    EXPECT_EQ(Ends(), 1) << "the last two exploding together end the game";
}

TEST_F(GameHandlerTest, ASharedPixelTakesTheHigherIndexColour) {
    const uint8 purple = IndexOf(PURPLE);
    const uint8 green = IndexOf(GREEN);
    ASSERT_NE(purple, green);
    // The lower index arrives once from the left and once from the right, on rows of
    // their own so the first game's trails stay out of the second's way.
    const struct {
        // The side player 1 comes from. With kLeft it starts at 299 heading right, and player 3
        // starts at 301 heading left.
        BPoint lowFrom;
        float y;
    } cases[] = {{kLeft, 200}, {kRight, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lowFrom.x < 0 ? "low index from the left" : "low index from the right");
        // Brings back the players who died or were retired in the case before.
        NewGame();
        Retire({0, 2});
        Place(1, 300 + c.lowFrom.x, c.y, -c.lowFrom);
        Place(3, 300 - c.lowFrom.x, c.y, c.lowFrom);

        Tick();
        ASSERT_EQ(Game.person[1].location, BPoint(300, c.y));
        ASSERT_EQ(Game.person[3].location, BPoint(300, c.y));
        // Both heads stand on 300, still background, so neither is marked. Player 3 colours it
        // after player 1, so green stays. They then step on to 301 and 299, which the other
        // coloured in the first tick.
        Tick();
        EXPECT_TRUE(Game.person[1].alive()) << "both stepped onto background";
        EXPECT_TRUE(Game.person[3].alive());
        EXPECT_EQ(At(300, c.y), green);
        Tick();
        EXPECT_FALSE(Game.person[1].alive()) << "each now stands on the other's trail";
        EXPECT_FALSE(Game.person[3].alive());
        Drain();
    }
}

TEST_F(GameHandlerTest, StartingOnTheBorderExplodesAtTheFirstTick) {
    // Players 0 and 1 start on the left and top border lines, so the very first check finds a
    // coloured pixel under them. The two in open ground survive, which is still too many to end
    // the game.
    Place(0, 20, 200, kRight);
    Place(1, 300, 20, kDown);
    Place(2, 100, 100, kDown);
    Place(3, 500, 300, kUp);

    Tick();
    EXPECT_FALSE(Game.person[0].alive());
    EXPECT_FALSE(Game.person[1].alive());
    EXPECT_EQ(Game.person[0].location, BPoint(20, 200)) << "no step after the collision";
    EXPECT_EQ(Game.person[1].location, BPoint(300, 20));
    EXPECT_TRUE(Game.person[2].alive());
    EXPECT_TRUE(Game.person[3].alive());
    EXPECT_EQ(Ends(), 0);
}

TEST_F(GameHandlerTest, TheGameEndsOnlyOnceAtMostOneIsLeft) {
    // Parallel rows 100 pixels apart keep the trails from meeting, so players leave only through
    // Retire. Player 0 takes one step in each of the four ticks, from x 100 to 104.
    Place(0, 100, 60, kRight);
    Place(1, 100, 160, kRight);
    Place(2, 100, 260, kRight);
    Place(3, 100, 360, kRight);
    Tick();
    EXPECT_EQ(Ends(), 0) << "four alive";
    Retire({3});
    Tick();
    EXPECT_EQ(Ends(), 0) << "three alive";
    Retire({2});
    Tick();
    EXPECT_EQ(Ends(), 0) << "two alive";
    Retire({1});
    Tick();
    EXPECT_EQ(Ends(), 1) << "one alive";
    EXPECT_TRUE(Game.person[0].alive());
    EXPECT_EQ(Game.person[0].location, BPoint(104, 60));
}

// The box around everything an explosion drew, relative to its centre.
struct Spread {
    // The limits start crossed, beyond any offset on the arena, so the first coloured pixel
    // replaces them all. If nothing was drawn, minX stays above maxX.
    int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
    int otherColours = 0;
};

Spread SpreadOf(ArenaBitmap& canvas, BPoint centre, uint8 red) {
    Spread s;
    GameBitmap& bitmap = canvas.bitmap;
    for (int y = 0; y <= 417; y++) {
        for (int x = 0; x <= 600; x++) {
            const uint8 index = bitmap.colorat(BPoint(x, y));
            if (index == WHITE)
                continue;
            // A pixel of another colour is counted but still widens the box.
            if (index != red)
                s.otherColours++;
            s.minX = std::min(s.minX, x - static_cast<int>(centre.x));
            s.maxX = std::max(s.maxX, x - static_cast<int>(centre.x));
            s.minY = std::min(s.minY, y - static_cast<int>(centre.y));
            s.maxY = std::max(s.maxY, y - static_cast<int>(centre.y));
        }
    }
    return s;
}

TEST(GameHandlerExplosion, EndPointsReachMinusRadiusButNeverPlusRadius) {
    const uint8 red = IndexOf(RED);
    const BPoint centre(300, 200);
    for (int radius : {30, 7, 1}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius);
        ArenaBitmap canvas;
        srand(static_cast<unsigned>(radius));
        ASSERT_TRUE(canvas.bitmap.Lock());
        // Blue is set beforehand so that red can only come from explode itself.
        canvas.draw->SetHighColor(BLUE);
        // Many explosions, so every possible offset is drawn at least once.
        for (int i = 0; i < 400; i++)
            Game.explode(canvas.draw, centre, radius, 10);
        canvas.draw->Sync();
        canvas.bitmap.Unlock();

        const Spread s = SpreadOf(canvas, centre, red);
        EXPECT_EQ(s.otherColours, 0) << "explosions draw in red";
        EXPECT_EQ(canvas.bitmap.colorat(centre), red);
        // The range is lopsided: radius 7 reaches from -7 to 6, and radius 1 only from -1 to 0. At
        // radius 30, that is 60 offsets per axis for 4000 forks to cover.
        EXPECT_EQ(s.minX, -radius);
        EXPECT_EQ(s.maxX, radius - 1);
        EXPECT_EQ(s.minY, -radius);
        EXPECT_EQ(s.maxY, radius - 1);
    }
}

TEST(GameHandlerExplosion, NoForksDrawNothing) {
    ArenaBitmap canvas;
    Game.explode(canvas.draw, BPoint(300, 200), 30, 0);
    canvas.draw->Sync();
    const Spread s = SpreadOf(canvas, BPoint(300, 200), IndexOf(RED));
    // Relies on the crossed starting limits of Spread, 1000 against -1000.
    EXPECT_GT(s.minX, s.maxX) << "something was drawn";
}

TEST_F(GameHandlerTest, ACollisionExplodesWithTenForksOfRadiusThirty) {
    const BPoint at(250, 150);
    // A short fork can hide under the others, so one seed may not tell nine from ten.
    for (unsigned seed = 1; seed <= 20; seed++) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        NewGame();
        Place(1, at.x, at.y, kUp);
        Game.person[1].tokill = true;
        ArenaBitmap exploded, expected;

        // Seeding comes after NewGame, which uses up random numbers for the placement. Starting
        // both drawings from the same seed on blank bitmaps gives them the same forks, so another
        // centre, radius or number of forks would show up as differing pixels.
        srand(seed);
        Game.doexplosions(exploded.draw);
        srand(seed);
        Game.explode(expected.draw, at, 30, 10);

        EXPECT_FALSE(Game.person[1].alive());
        EXPECT_FALSE(Game.person[1].tokill);
        EXPECT_TRUE(Game.person[0].alive()) << "only the marked player explodes";
        EXPECT_TRUE(Same(exploded, expected));
    }
}

} // namespace
