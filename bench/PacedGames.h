// Games played one after another, each on a fresh game window, with the pace of the ticks
// inside them recorded, as the desktop's measure_play plays them: what the measures of the
// browser's and Windows' play share. The first game warms up and is not counted.
#ifndef PACED_GAMES_H
#define PACED_GAMES_H

#include "Figures.h"
#include "GameWindow.h"
#include "PlayMeasures.h"

#include <Application.h>
#include <Message.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

namespace bench {

inline int64_t wall_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct PaceLog {
    std::vector<double> intervalsMs;
    int64_t ticks = 0;
    double tickSpan = 0;
    // Each counted game's first and last tick, in milliseconds of the wall clock.
    std::vector<std::pair<double, double>> games;
    GameEnd end;
};

inline PaceLog& pace_log() {
    static PaceLog log;
    return log;
}

class PacedWindow : public GameWindow {
public:
    explicit PacedWindow(bool counted) : GameWindow(BRect(20, 30, 620, 470)), fCounted(counted) {}

    void MessageReceived(BMessage* message) override {
        PaceLog& log = pace_log();
        if (message->what == 'rfsc') {
            int64_t start = now_ns();
            GameWindow::MessageReceived(message);
            if (fCounted && !fOver) {
                if (fTicks > 0)
                    log.intervalsMs.push_back(static_cast<double>(start - fLast) * 1e-6);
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
                log.ticks += fTicks - 1;
                log.tickSpan += static_cast<double>(fLast - fFirst) * 1e-9;
                // Taken on this thread: a thread's steady clock may have its own origin.
                int64_t wallLessSteady = wall_ns() - now_ns();
                log.games.emplace_back(static_cast<double>(fFirst + wallLessSteady) * 1e-6,
                                       static_cast<double>(fLast + wallLessSteady) * 1e-6);
            }
            fOver = true;
            log.end.Signal();
        }
    }

private:
    bool fCounted;
    bool fOver = false;
    int64_t fTicks = 0;
    int64_t fFirst = 0;
    int64_t fLast = 0;
};

// The figures of the games played, beside their targets.
struct Pace {
    int games = 0;
    double ticksPerSecond = 0;
    double p99Ms = 0;
    // The application ended before play did: the figures are of what was played.
    bool ended = false;
};

// Runs the application and plays until `seconds` of play are measured; `counting` is called
// as the first counted game starts. Each closed window is given `teardown` before the next
// game starts.
inline Pace play_paced_games(const char* signature, double seconds, void (*counting)(),
                             std::chrono::milliseconds teardown = kSettle) {
    PaceLog& log = pace_log();
    log.intervalsMs.reserve(static_cast<size_t>(seconds * 2000) + 10000);
    BApplication application(signature);
    Pace pace;
    bool finished = false;
    std::thread control([&] {
        BMessenger window;
        for (int game = 0; game == 0 || log.tickSpan < seconds; game++) {
            if (log.end.Ended())
                return;
            BMessenger next = show_window<PacedWindow>(game > 0);
            if (window.IsValid())
                close_window(window, teardown);
            window = next;
            if (game == 1)
                counting();
            window.SendMessage('nwgm');
            if (!log.end.Wait())
                return;
            pace.games = game;
        }
        close_window(window);
        finished = true;
        be_app->PostMessage(B_QUIT_REQUESTED);
    });
    application.Run();
    log.end.ApplicationEnded();
    control.join();
    pace.ended = !finished;
    pace.ticksPerSecond = log.tickSpan > 0 ? static_cast<double>(log.ticks) / log.tickSpan : 0;
    pace.p99Ms = percentile(log.intervalsMs, 0.99);
    return pace;
}

// Prints the pace beside its targets.
inline void print_pace(const char* where, const Pace& pace, double ticksTarget, double p99Target) {
    const PaceLog& log = pace_log();
    if (pace.ended)
        printf("!! the application ended before play did: the figures are of what was played\n");
    printf("Play %s, %d games on fresh arenas (%.1f s of play measured):\n", where, pace.games,
           log.tickSpan);
    figure("ticks delivered per second inside games (1000 asked)", pace.ticksPerSecond, "/s",
           ticksTarget, kAtLeast);
    info("interval between ticks, p50", percentile(log.intervalsMs, 0.5), "ms");
    figure("interval between ticks, p99", pace.p99Ms, "ms", p99Target, kAtMost);
    info("interval between ticks, max", percentile(log.intervalsMs, 1.0), "ms");
}

} // namespace bench

#endif
