// Whole games played without a screen, ticked the way the game window ticks them.
#include <gtest/gtest.h>

#include "support/Arena.h"

#include "Game.h"
#include "GameView.h"

#include <Bitmap.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <cstdlib>
#include <memory>

namespace {

const long kTickBound = 1000000;
const unsigned kGames = 200;
const uint32 kEndOfGame = 'endg';

int LiveCount() {
    int live = 0;
    for (player& p : Game.person)
        live += p.alive();
    return live;
}

void Drain(BWindow& ender) {
    while (BMessage* message = ender.MessageQueue()->NextMessage())
        delete message;
}

// Plays one game to its end-of-game message, checking every tick.
void PlayOne(ArenaBitmap& arena, BWindow& ender, unsigned seed) {
    if (arena.bitmap.Lock()) {
        arena.draw->SetHighColor(BLACK);
        arena.draw->StrokeRect(kBorder, B_SOLID_HIGH);
        arena.draw->Sync();
        arena.bitmap.Unlock();
    }
    srand(seed);
    srandom(seed);
    Game.startnewgame();
    // The start reseeds from the clock; seeding again makes a failing seed replay.
    srand(seed);

    int live = LiveCount();
    ASSERT_EQ(live, 4);
    for (long tick = 1; tick <= kTickBound; tick++) {
        Game.checkalive(&arena.bitmap);
        if (arena.bitmap.Lock()) {
            Game.doexplosions(arena.draw);
            Game.pulse(arena.draw, &ender);
            arena.draw->Sync();
            arena.bitmap.Unlock();
        }

        for (int i = 0; i < 4; i++) {
            player& p = Game.person[i];
            if (!p.alive())
                continue;
            ASSERT_TRUE(kBorder.Contains(p.location))
                << "tick " << tick << ": player " << i << " at " << p.location.x << ","
                << p.location.y;
        }
        const int now = LiveCount();
        ASSERT_LE(now, live) << "tick " << tick << ": a dead player came back";
        live = now;

        // With the code alone, 'endg' is an int and would pick the by-index overload.
        const bool ended = ender.MessageQueue()->FindMessage(kEndOfGame, 0) != NULL;
        ASSERT_EQ(ended, live <= 1) << "tick " << tick << " with " << live << " alive";
        if (ended)
            return;
    }
    FAIL() << "no end of game within " << kTickBound << " ticks";
}

void PlayMany(bool keepArena) {
    BWindow ender(BRect(0, 0, 10, 10), "ender", B_TITLED_WINDOW, 0);
    std::unique_ptr<ArenaBitmap> arena;
    for (unsigned seed = 1; seed <= kGames; seed++) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        if (!arena || !keepArena)
            arena.reset(new ArenaBitmap);
        PlayOne(*arena, ender, seed);
        Drain(ender);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST(HeadlessGame, EveryGameOnAFreshArenaEndsWithHeadsInside) {
    PlayMany(false);
}

// The real window never clears the arena: later games run among earlier remains.
TEST(HeadlessGame, GamesAmongTheRemainsOfEarlierOnesEndWithHeadsInside) {
    PlayMany(true);
}

} // namespace
