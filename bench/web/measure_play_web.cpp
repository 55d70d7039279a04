// Plays in the browser, games one after another each on a fresh game window as the
// desktop's measure_play does, and prints the pace of the ticks inside games in the
// benchmarks' format. The page's runner reads the lines from the console: it measures the
// whole browser's CPU from "= web.playing 1" to the figures. The first game warms up and is
// not counted.
#include "Figures.h"
#include "GameWindow.h"
#include "PlayMeasures.h"

#include <Application.h>
#include <Message.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

const BRect kFrame(20, 30, 620, 470);
// Seconds of play measured.
const double kPlaySeconds = 10;
// The browser's targets: a little looser than the desktop's, for a page's timers.
const double kTicksPerSecond = 995;
const double kIntervalP99Ms = 1.5;

struct PlayLog {
    std::vector<double> intervalsMs;
    int64_t ticks = 0;
    double tickSpan = 0;
    bench::GameEnd end;
};
PlayLog gLog;

class MeasuredWindow : public GameWindow {
public:
    explicit MeasuredWindow(bool counted) : GameWindow(kFrame), fCounted(counted) {}

    void MessageReceived(BMessage* message) override {
        if (message->what == 'rfsc') {
            int64_t start = bench::now_ns();
            GameWindow::MessageReceived(message);
            if (fCounted && !fOver) {
                if (fTicks > 0)
                    gLog.intervalsMs.push_back(static_cast<double>(start - fLast) * 1e-6);
                else
                    fFirst = start;
            }
            fTicks++;
            fLast = start;
            return;
        }
        GameWindow::MessageReceived(message);
        if (message->what == 'endg') {
            if (fCounted && !fOver && fTicks > 1) {
                gLog.ticks += fTicks - 1;
                gLog.tickSpan += static_cast<double>(fLast - fFirst) * 1e-9;
            }
            fOver = true;
            gLog.end.Signal();
        }
    }

private:
    bool fCounted;
    bool fOver = false;
    int64_t fTicks = 0;
    int64_t fFirst = 0;
    int64_t fLast = 0;
};

int play() {
    int games = 0;
    MeasuredWindow* window = NULL;
    for (int game = 0; game == 0 || gLog.tickSpan < kPlaySeconds; game++) {
        MeasuredWindow* next = bench::show_window<MeasuredWindow>(game > 0);
        if (window != NULL)
            bench::close_window(window);
        window = next;
        if (game == 1) {
            printf("= web.playing 1\n");
            fflush(stdout);
        }
        window->PostMessage('nwgm');
        gLog.end.Wait();
        games = game;
    }
    bench::close_window(window);
    return games;
}

} // namespace

int main() {
    gLog.intervalsMs.reserve(static_cast<size_t>(kPlaySeconds * 2000) + 10000);
    BApplication application("application/x-vnd.varnok-bench-web");
    int games = 0;
    std::thread control([&] {
        games = play();
        be_app->PostMessage(B_QUIT_REQUESTED);
    });
    application.Run();
    control.join();

    const double ticks = static_cast<double>(gLog.ticks) / gLog.tickSpan;
    const double p99 = bench::percentile(gLog.intervalsMs, 0.99);
    printf("Play in the browser, %d games on fresh arenas (%.1f s of play measured):\n", games,
           gLog.tickSpan);
    bench::figure("ticks delivered per second inside games (1000 asked)", ticks, "/s",
                  kTicksPerSecond, bench::kAtLeast);
    bench::info("interval between ticks, p50", bench::percentile(gLog.intervalsMs, 0.5), "ms");
    bench::figure("interval between ticks, p99", p99, "ms", kIntervalP99Ms, bench::kAtMost);
    bench::info("interval between ticks, max", bench::percentile(gLog.intervalsMs, 1.0), "ms");
    printf("= web.ticks %.9g\n= web.p99 %.9g\n= web.done 1\n", ticks, p99);
    fflush(stdout);
    return 0;
}
