// Under Wine here, on a real Windows wherever it is run:
//   measure_play_windows play     plays the Windows program's games one after another, each
//                                 on a fresh game window as the desktop's measure_play does,
//                                 and prints the pace of the ticks inside games and the
//                                 process's CPU meanwhile
//   measure_play_windows floor    the sleep floor: a bare process that sleeps 1 ms at a time
//                                 with the system's finest timer, for as long
// Each also records its CPU ("= KEY VALUE") for bench/windows/run to set play against the
// floor run beside it.
#include "PacedGames.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Seconds of play measured.
const double kPlaySeconds = 10;
const double kTicksPerSecond = 995;
const double kIntervalP99Ms = 1.5;
// No busy waiting: the desktop's figure, with room for Wine's own threads.
const double kPlayCpuPercent = 10;

// The process's user and kernel time, in seconds.
double process_seconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) *
               1e-7;
    };
    return seconds(kernel) + seconds(user);
}

void counting() {}

int sleep_floor() {
    timeBeginPeriod(1);
    double cpu = process_seconds();
    int64_t start = bench::now_ns();
    long sleeps = 0;
    while (static_cast<double>(bench::now_ns() - start) * 1e-9 < kPlaySeconds) {
        Sleep(1);
        sleeps++;
    }
    double wall = static_cast<double>(bench::now_ns() - start) * 1e-9;
    cpu = process_seconds() - cpu;
    timeEndPeriod(1);
    printf("The sleep floor: a process sleeping 1 ms at a time (%.1f s):\n", wall);
    bench::info("process CPU of the floor, of one core", 100 * cpu / wall, "%");
    bench::info("sleeps per second", static_cast<double>(sleeps) / wall, "/s");
    bench::record("winfloor.cpu", 100 * cpu / wall);
    fflush(stdout);
    return 0;
}

int play() {
    double cpu = process_seconds();
    int64_t start = bench::now_ns();
    bench::Pace pace =
        bench::play_paced_games("application/x-vnd.varnok-bench-windows", kPlaySeconds, counting);
    double wall = static_cast<double>(bench::now_ns() - start) * 1e-9;
    cpu = process_seconds() - cpu;
    bench::print_pace("on Windows", pace, kTicksPerSecond, kIntervalP99Ms);
    bench::figure("process CPU while playing, of one core", 100 * cpu / wall, "%", kPlayCpuPercent,
                  bench::kAtMost);
    bench::record("win.cpu", 100 * cpu / wall);
    bench::record("win.ticks", pace.ticksPerSecond);
    bench::record("win.p99", pace.p99Ms);
    fflush(stdout);
    return pace.ended ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "floor") == 0)
        return sleep_floor();
    if (argc == 1 || (argc == 2 && strcmp(argv[1], "play") == 0))
        return play();
    fprintf(stderr, "usage: %s [play|floor]\n", argv[0]);
    return 2;
}
