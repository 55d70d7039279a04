// The floor under the game's CPU: a bare process that only wakes 1000 times a second,
// waiting on a condition variable for absolute deadlines 1 ms apart on the steady clock,
// with the timer slack a looper's thread has, and nothing else. Prints what that costs the
// whole process, and records it ("= floor.KEY VALUE") for bench/run to set play against.
//
//   measure_floor SECONDS
#include "Figures.h"
#include "ProcessStats.h"

#include <sys/prctl.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

const Clock::duration kPeriod = std::chrono::milliseconds(1);
// Deadlines waited for before the measured ones, so start-up is not measured.
const int kWarmUp = 100;

struct Sample {
    Clock::time_point time;
    double cpu;
    long wakes;

    static Sample Take() {
        return {Clock::now(), bench::process_cpu_seconds(), bench::process_wakes()};
    }
};

// Waits for `count` deadlines one period apart after `deadline`; returns the last one.
Clock::time_point wake(std::condition_variable& signal, std::unique_lock<std::mutex>& guard,
                       Clock::time_point deadline, long count) {
    for (long i = 0; i < count; i++) {
        deadline += kPeriod;
        // Nobody notifies: every return before the deadline is a spurious one.
        while (Clock::now() < deadline)
            signal.wait_until(guard, deadline);
    }
    return deadline;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc == 2 ? atof(argv[1]) : 0;
    if (seconds <= 0) {
        fprintf(stderr, "usage: %s SECONDS\n", argv[0]);
        return 2;
    }
    if (prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) != 0) {
        fprintf(stderr, "%s: cannot set the timer slack: %s\n", argv[0], strerror(errno));
        return 1;
    }
    std::mutex mutex;
    std::condition_variable signal;
    std::unique_lock<std::mutex> guard(mutex);
    const long deadlines = std::lround(seconds * 1000);

    Clock::time_point deadline = wake(signal, guard, Clock::now(), kWarmUp);
    Sample first = Sample::Take();
    wake(signal, guard, deadline, deadlines);
    Sample last = Sample::Take();

    const double span = std::chrono::duration<double>(last.time - first.time).count();
    const double cpu = 100 * (last.cpu - first.cpu) / span;
    const double wakes = static_cast<double>(last.wakes - first.wakes) / span;
    printf("The floor: a bare process woken on deadlines 1 ms apart (%.1f s):\n", span);
    bench::info("whole-process CPU of the floor", cpu, "%");
    bench::info("wakes of the floor per second", wakes, "/s");
    bench::info("deadlines reached per second (1000 asked)", static_cast<double>(deadlines) / span,
                "/s");
    bench::record("floor.cpu", cpu);
    bench::record("floor.wakes", wakes);
    return 0;
}
