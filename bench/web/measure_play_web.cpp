// Plays in the browser, games one after another each on a fresh game window as the
// desktop's measure_play does, and prints the pace of the ticks inside games in the
// benchmarks' format. The page's runner reads the lines from the console: it samples the
// whole browser's CPU from "= web.playing 1" to the figures, and counts what it used inside
// the games apart, each given as "= web.game FIRST LAST", its first and last tick in
// milliseconds of the wall clock, as the desktop leaves out the swaps of windows.
#include "PacedGames.h"

#include <chrono>
#include <cstdio>

namespace {

// Seconds of play measured.
const double kPlaySeconds = 10;
// The browser's targets: a little looser than the desktop's, for a page's timers.
const double kTicksPerSecond = 995;
const double kIntervalP99Ms = 1.5;
// The browser lets go of a closed window's canvas, its worker and their memory over the
// next half second or so, on its own threads: games started sooner pay for it.
const std::chrono::milliseconds kTeardown(500);

void counting() {
    printf("= web.playing 1\n");
    fflush(stdout);
}

} // namespace

int main() {
    bench::Pace pace = bench::play_paced_games("application/x-vnd.varnok-bench-web", kPlaySeconds,
                                               counting, kTeardown);
    bench::print_pace("in the browser", pace, kTicksPerSecond, kIntervalP99Ms);
    for (const auto& game : bench::pace_log().games)
        printf("= web.game %.3f %.3f\n", game.first, game.second);
    printf("= web.ticks %.9g\n= web.p99 %.9g\n= web.done 1\n", pace.ticksPerSecond, pace.p99Ms);
    fflush(stdout);
    return pace.ended ? 1 : 0;
}
