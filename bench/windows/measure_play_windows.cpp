// Plays the Windows program's games one after another, each on a fresh game window as the
// desktop's measure_play does, and prints the pace of the ticks inside games and the
// process's CPU meanwhile: under Wine here, on a real Windows wherever it is run.
#include "PacedGames.h"

#include <windows.h>

#include <cstdio>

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

} // namespace

int main() {
    double cpu = process_seconds();
    int64_t start = bench::now_ns();
    bench::Pace pace =
        bench::play_paced_games("application/x-vnd.varnok-bench-windows", kPlaySeconds, counting);
    double wall = static_cast<double>(bench::now_ns() - start) * 1e-9;
    cpu = process_seconds() - cpu;
    bench::print_pace("on Windows", pace, kTicksPerSecond, kIntervalP99Ms);
    bench::figure("process CPU while playing, of one core", 100 * cpu / wall, "%", kPlayCpuPercent,
                  bench::kAtMost);
    fflush(stdout);
    return 0;
}
