// The cost of one tick with its copy to the game view, and of copies of the arena through
// the colour map, on the kit without a screen. The ticks are the game window's own: the
// benchmark's thread hands 'rfsc' to a shown GameWindow under its lock, as the window's
// thread does, then ends the message turn the same way (update, publish).
#include <benchmark/benchmark.h>

#include "Figures.h"
#include "Game.h"
#include "GameView.h"
#include "GameWindow.h"

#include "interface/WindowCore.h"

#include <Application.h>
#include <Bitmap.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const BRect kFrame(20, 30, 620, 470);
const BRect kArena(0, 0, 600, 417);
const BRect kGameView(0, 23, 600, 440);
const uint32 kSettled = 'bsyn';

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int live_players() {
    int live = 0;
    for (player& p : Game.person)
        live += p.alive();
    return live;
}

// Lets the benchmark wait until the window's thread has handled everything posted so far
// (the first update, the activation), so none of it lands inside a timed copy.
template <typename Base> class Settling : public Base {
public:
    using Base::Base;
    void MessageReceived(BMessage* message) override {
        if (message->what == kSettled)
            fSettled.store(true);
        else
            Base::MessageReceived(message);
    }
    void Settle() {
        fSettled.store(false);
        this->PostMessage(kSettled);
        while (!fSettled.load())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

private:
    std::atomic<bool> fSettled{false};
};

// The end of a message turn, as the window's thread does it when a frame is due.
void end_turn(BWindow* window) {
    window->_Core()->Update();
    window->_Core()->FlushCopies();
    window->_Core()->Publish();
}

// A shown game window with a game started on a fresh arena and its pulses off.
struct PlayedWindow {
    Settling<GameWindow>* window = new Settling<GameWindow>(kFrame);

    PlayedWindow() {
        window->Show();
        window->Settle();
        window->Lock();
        BMessage start('nwgm');
        window->MessageReceived(&start);
        window->SetPulseRate(0);
        end_turn(window);
        window->Unlock();
        // The menus it disabled are redrawn by the window's thread too.
        window->Settle();
        // The first copy to a place is always whole; the game's first tick is not measured.
        Tick();
    }
    ~PlayedWindow() {
        window->Lock();
        window->Quit();
    }
    void Tick() {
        window->Lock();
        BMessage tick('rfsc');
        window->MessageReceived(&tick);
        end_turn(window);
        window->Unlock();
    }
};

void BM_TickWithCopy(benchmark::State& state) {
    srand(1);
    srandom(1);
    auto played = std::make_unique<PlayedWindow>();
    double turnEnds = 0;
    BMessage tick('rfsc');
    for (auto _ : state) {
        if (live_players() <= 1)
            played = std::make_unique<PlayedWindow>();
        BWindow* window = played->window;
        window->Lock();
        Clock::time_point start = Clock::now();
        window->MessageReceived(&tick);
        // Timed with its copy through the colour map, as if every tick were a frame.
        window->_Core()->FlushCopies();
        state.SetIterationTime(seconds_since(start));
        Clock::time_point publish = Clock::now();
        end_turn(window);
        turnEnds += seconds_since(publish);
        window->Unlock();
    }
    state.counters["turn_end_us"] =
        benchmark::Counter(turnEnds * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TickWithCopy)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

// A window laid out like the game's, with an 8-bit arena holding the picture of a played
// game, and a small view elsewhere whose drawing makes the next copy a whole one.
struct CopyScene {
    Settling<BWindow>* window =
        new Settling<BWindow>(kFrame, "copy", B_TITLED_WINDOW, B_NOT_RESIZABLE);
    BView* screen = new BView(kGameView, "screen", B_FOLLOW_NONE, B_WILL_DRAW);
    GameBitmap bitmap{kArena, B_CMAP8, true, false};
    BView* draw = new BView(kArena, "draw", B_FOLLOW_ALL_SIDES, 0);

    CopyScene() {
        bitmap.AddChild(draw);
        window->AddChild(screen);
        window->Show();
        window->Settle();
        PlayOneGame();
        window->Lock();
        screen->DrawBitmap(&bitmap);
        end_turn(window);
        window->Unlock();
    }
    ~CopyScene() {
        bitmap.RemoveChild(draw);
        delete draw;
        window->Lock();
        window->Quit();
    }

    void PlayOneGame() {
        BWindow ender(BRect(0, 0, 10, 10), "ender", B_TITLED_WINDOW, 0);
        bitmap.Lock();
        draw->SetHighColor(BLACK);
        draw->StrokeRect(BRect(20, 20, 580, 393), B_SOLID_HIGH);
        bitmap.Unlock();
        srand(1);
        srandom(1);
        Game.startnewgame();
        while (live_players() > 1) {
            Game.checkalive(&bitmap);
            bitmap.Lock();
            Game.doexplosions(draw);
            Game.pulse(draw, &ender);
            draw->Sync();
            bitmap.Unlock();
        }
    }

    // Sets pixels in the arena as a tick would.
    void Dot(float x, float y, float length, rgb_color color) {
        bitmap.Lock();
        draw->SetHighColor(color);
        draw->StrokeLine(BPoint(x, y), BPoint(x + length - 1, y), B_SOLID_HIGH);
        draw->Sync();
        bitmap.Unlock();
    }

    double TimedCopy() {
        Clock::time_point start = Clock::now();
        screen->DrawBitmap(&bitmap);
        window->_Core()->FlushCopies();
        return seconds_since(start);
    }
};

const rgb_color kInk[2] = {BLUE, GREEN};

// Four adjacent pixels changed since the last copy.
void BM_CopyFourAdjacentPixels(benchmark::State& state) {
    CopyScene scene;
    int64 n = 0;
    for (auto _ : state) {
        scene.Dot(static_cast<float>(40 + n % 500), 200, 4, kInk[n / 500 % 2]);
        n++;
        scene.window->Lock();
        state.SetIterationTime(scene.TimedCopy());
        end_turn(scene.window);
        scene.window->Unlock();
    }
}
BENCHMARK(BM_CopyFourAdjacentPixels)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Four single pixels far apart, like the heads of four players in a tick.
void BM_CopyFourScatteredPixels(benchmark::State& state) {
    CopyScene scene;
    int64 n = 0;
    for (auto _ : state) {
        float step = static_cast<float>(n % 300);
        rgb_color ink = kInk[n / 300 % 2];
        n++;
        scene.Dot(40 + step, 40, 1, ink);
        scene.Dot(560 - step, 40, 1, ink);
        scene.Dot(40 + step, 370, 1, ink);
        scene.Dot(560 - step, 370, 1, ink);
        scene.window->Lock();
        state.SetIterationTime(scene.TimedCopy());
        end_turn(scene.window);
        scene.window->Unlock();
    }
}
BENCHMARK(BM_CopyFourScatteredPixels)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The whole arena through the colour map: the game view painted over (not timed), as an
// exposure does, makes the kit redo the whole copy.
void BM_FullCopy(benchmark::State& state) {
    CopyScene scene;
    int64 n = 0;
    for (auto _ : state) {
        scene.window->Lock();
        scene.screen->SetHighColor(kInk[n++ % 2]);
        scene.screen->FillRect(scene.screen->Bounds(), B_SOLID_HIGH);
        state.SetIterationTime(scene.TimedCopy());
        end_turn(scene.window);
        scene.window->Unlock();
    }
    state.SetBytesProcessed(state.iterations() * 601 * 418);
}
BENCHMARK(BM_FullCopy)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median of every benchmark, in microseconds, and its counters.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median")
                continue;
            Median& m = fMedians[run.run_name.function_name];
            m.us =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
            for (const auto& counter : run.counters)
                m.counters[counter.first] = counter.second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // A benchmark left out by a filter reads as NaN.
    struct Median {
        double us = std::nan("");
        std::map<std::string, double> counters;
    };
    Median Of(const char* name) { return fMedians[name]; }

private:
    std::map<std::string, Median> fMedians;
};

} // namespace

int main(int argc, char** argv) {
    BApplication application("application/x-vnd.varnok-bench-copy");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    printf("\nCopies to the game view (null display, medians of 5 runs):\n");
    Collector::Median tick = collector.Of("BM_TickWithCopy");
    bench::figure("one tick with its copy to the game view", tick.us, "us", 5, bench::kAtMost);
    bench::figure("a full 601x418 copy through the colour map", collector.Of("BM_FullCopy").us,
                  "us", 100, bench::kAtMost);
    bench::info("  end of that tick's message turn (update, publish)", tick.counters["turn_end_us"],
                "us");
    bench::info("  a copy after 4 adjacent pixels changed",
                collector.Of("BM_CopyFourAdjacentPixels").us, "us");
    bench::info("  a copy after 4 scattered pixels changed",
                collector.Of("BM_CopyFourScatteredPixels").us, "us");
    return 0;
}
