// The cost of the engine's work: one whole tick, and one whole game played headless.
#include <benchmark/benchmark.h>

#include "Game.h"
#include "GameView.h"

#include <View.h>
#include <Window.h>

#include <cstdlib>
#include <memory>

namespace {

// The arena as the game window holds it, and an end-of-game receiver.
struct Arena {
    GameBitmap bitmap{BRect(0, 0, 600, 417), B_CMAP8, true, false};
    BView* draw = new BView(BRect(0, 0, 600, 417), "Draw View", B_FOLLOW_ALL_SIDES, 0);
    BWindow ender{BRect(0, 0, 10, 10), "ender", B_TITLED_WINDOW, 0};

    Arena() { bitmap.AddChild(draw); }

    void NewGame() {
        if (bitmap.Lock()) {
            draw->SetHighColor(BLACK);
            draw->StrokeRect(BRect(20, 20, 580, 393), B_SOLID_HIGH);
            bitmap.Unlock();
        }
        Game.startnewgame();
        while (BMessage* message = ender.MessageQueue()->NextMessage())
            delete message;
    }

    void Tick() {
        Game.checkalive(&bitmap);
        if (bitmap.Lock()) {
            Game.doexplosions(draw);
            Game.pulse(draw, &ender);
            draw->Sync();
            bitmap.Unlock();
        }
    }

    bool Over() const { return ender.MessageQueue()->FindMessage('endg', 0) != NULL; }
};

// Every game on a fresh arena: a kept one fills up with debris until every game ends at
// its first tick, which would measure nothing but explosions.
void BM_Tick(benchmark::State& state) {
    srand(1);
    auto arena = std::make_unique<Arena>();
    arena->NewGame();
    for (auto _ : state) {
        arena->Tick();
        if (arena->Over()) {
            state.PauseTiming();
            arena = std::make_unique<Arena>();
            arena->NewGame();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Tick);

void BM_WholeGame(benchmark::State& state) {
    srand(1);
    int64 ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto arena = std::make_unique<Arena>();
        state.ResumeTiming();
        arena->NewGame();
        while (!arena->Over()) {
            arena->Tick();
            ticks++;
        }
        state.PauseTiming();
        arena.reset();
        state.ResumeTiming();
    }
    state.counters["ticks/game"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
