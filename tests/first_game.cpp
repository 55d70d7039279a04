// Plays the first game of a run, as a fresh program plays it, without a screen, and prints
// where the players started and a digest of the arena it left: the same lines on every
// build show that every build plays the same first game.
#include "Game.h"
#include "GameView.h"

#include <Message.h>
#include <MessageQueue.h>
#include <View.h>
#include <Window.h>

#include <cstdio>
#include <cstdlib>

namespace {

const BRect kArena(0, 0, 600, 417);
const BRect kBorder(20, 20, 580, 393);
const uint32 kEndOfGame = 'endg';
const long kTickBound = 1000000;

// The arena's bytes, row by row without the rows' padding, as FNV-1a.
uint32 digest(GameBitmap& arena, int counts[256]) {
    const uint8* bits = static_cast<const uint8*>(arena.Bits());
    uint32 hash = 2166136261u;
    for (int32 y = 0; y <= kArena.IntegerHeight(); y++) {
        for (int32 x = 0; x <= kArena.IntegerWidth(); x++) {
            uint8 index = bits[y * arena.BytesPerRow() + x];
            counts[index]++;
            hash = (hash ^ index) * 16777619u;
        }
    }
    return hash;
}

} // namespace

int main() {
    BWindow ender(BRect(0, 0, 10, 10), "ender", B_TITLED_WINDOW, 0);
    GameBitmap arena(kArena, B_CMAP8, true, false);
    BView* draw = new BView(kArena, "Draw View", B_FOLLOW_ALL_SIDES, 0);
    arena.AddChild(draw);
    if (!arena.Lock())
        return 1;
    draw->SetHighColor(BLACK);
    draw->StrokeRect(kBorder, B_SOLID_HIGH);
    draw->Sync();
    arena.Unlock();

    Game.startnewgame();
    // The start reseeds from the processor time used, which no two runs share; the
    // explosions are made repeatable with a seed of their own.
    srand(1);
    for (int i = 0; i < 4; i++) {
        player& p = Game.person[i];
        player moved = p;
        moved.advance();
        printf("player %d starts at %.0f,%.0f heading %+.0f,%+.0f\n", i, p.location.x, p.location.y,
               moved.location.x - p.location.x, moved.location.y - p.location.y);
    }
    long tick = 0;
    while (ender.MessageQueue()->FindMessage(kEndOfGame, 0) == NULL) {
        if (++tick > kTickBound) {
            fprintf(stderr, "first_game: no end of game within %ld ticks\n", kTickBound);
            return 1;
        }
        Game.checkalive(&arena);
        if (!arena.Lock())
            return 1;
        Game.doexplosions(draw);
        Game.pulse(draw, &ender);
        draw->Sync();
        arena.Unlock();
    }
    int counts[256] = {};
    uint32 hash = digest(arena, counts);
    printf("ended after %ld ticks, the arena's digest %08x\n", tick, static_cast<unsigned>(hash));
    for (int index = 0; index < 256; index++) {
        if (counts[index] > 0)
            printf("colour %d: %d pixels\n", index, counts[index]);
    }
    return 0;
}
