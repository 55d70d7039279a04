// What play is judged by, in one run and as the median of the runs bench/run interleaves
// with the floors: a process woken 1000 times a second, bare (A) or presenting frames (B).
#ifndef BENCH_PLAY_TARGETS_H
#define BENCH_PLAY_TARGETS_H

namespace bench {

// Of the 1000 pulses a second asked.
const double kPulsesPerSecond = 995;
const double kIntervalP99Ms = 1.2;
const double kPlayCpuPercent = 3;
const double kPeakMemoryMb = 40;
// The whole process while games run, to floor B: a process that wakes as often and presents
// as many small frames the cheapest way.
const double kCpuToFloorB = 1.1;
// The game window's thread, for its 1000 ticks a second.
const double kWindowWakesPerSecond = 1010;
// The main thread, to the frames it presents.
const double kMainWakesPerFrame = 1.05;

} // namespace bench

#endif
