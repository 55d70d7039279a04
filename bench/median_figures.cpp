// Reads the records of the runs of the floor and of play that bench/run interleaved
// ("= floor.cpu 0.9" lines, anything else ignored) and prints the median of each figure
// beside its target, and every figure that has one against the floor.
//
//   median_figures < RECORDS
#include "Figures.h"
#include "PlayTargets.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits each line at white space into a mark, a key and a number, and appends the number to its
// key's list, so a figure recorded by five runs ends with five values in the order read. "=
// floor.cpu 0.9" adds 0.9 under "floor.cpu"; text after the number is not looked at.
std::map<std::string, std::vector<double>> read_records(std::istream& in) {
    std::map<std::string, std::vector<double>> records;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string mark, key;
        double value;
        // The three reads come before the test of the mark, so a blank line, a short one or one
        // whose third field is no number is skipped whole.
        if (fields >> mark >> key >> value && mark == "=")
            records[key].push_back(value);
    }
    return records;
}

// Sorts its own copy, so the caller's list keeps its order. The list must not be empty, which main
// checks first. 3, 1, 2 give 2; an even count gives the mean of the middle pair, so 1, 2, 4, 9
// give 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

} // namespace

int main() {
    std::map<std::string, std::vector<double>> records = read_records(std::cin);
    const char* const kNeeded[] = {"floor.cpu",         "floor.wakes", "play.pulses",
                                   "play.p99",          "play.cpu",    "play.cpu_main",
                                   "play.cpu_window",   "play.wakes",  "play.wakes_main",
                                   "play.wakes_window", "play.frames", "play.updates_per_frame",
                                   "play.memory"};
    std::map<std::string, double> medians;
    for (const char* key : kNeeded) {
        // Looking up an unseen key creates an empty list, so this one test covers it. It ends the
        // run before any figure is printed.
        if (records[key].empty()) {
            fprintf(stderr, "median_figures: no run recorded %s\n", key);
            return 1;
        }
        medians[key] = median(records[key]);
    }
    const double floorCpu = medians["floor.cpu"], floorWakes = medians["floor.wakes"];

    printf("Medians of %zu runs of the floor and %zu of play, interleaved:\n",
           records["floor.cpu"].size(), records["play.cpu"].size());
    bench::info("whole-process CPU of the floor (1000 wakes a second)", floorCpu, "%");
    bench::info("wakes of the floor per second", floorWakes, "/s");
    bench::figure("whole-process CPU while games run", medians["play.cpu"], "%",
                  bench::kPlayCpuPercent, bench::kAtMost);
    // A ratio of two medians, not a median of per-run ratios: 1.8 % against a floor of 0.9 %
    // prints 2 x.
    bench::figure("whole-process CPU while games run, to the floor", medians["play.cpu"] / floorCpu,
                  "x", bench::kCpuToFloor, bench::kAtMost);
    bench::info("  main thread, to the floor", medians["play.cpu_main"] / floorCpu, "x");
    bench::info("  game window thread, to the floor", medians["play.cpu_window"] / floorCpu, "x");
    // What each frame costs beside the ticks: the main thread presents it, the X server
    // takes it.
    const double frames = medians["play.frames"];
    if (frames > 0) {
        // One percent of a second is 10,000 us, hence 1e4: 3 % at 60 frames a second is 500 us a
        // frame.
        bench::info("  main thread's CPU per frame", 1e4 * medians["play.cpu_main"] / frames, "us");
        // The X server's figure is optional: it is not among the needed keys, and without it these
        // lines are left out.
        if (!records["play.cpu_xserver"].empty()) {
            double xserver = median(records["play.cpu_xserver"]);
            bench::info("X server's CPU while games run", xserver, "%");
            bench::info("  to the floor", xserver / floorCpu, "x");
            bench::info("  per frame", 1e4 * xserver / frames, "us");
        }
    }
    bench::info("wakes of the whole process per second", medians["play.wakes"], "/s");
    bench::info("  to the floor", medians["play.wakes"] / floorWakes, "x");
    bench::figure("wakes of the game window thread per second (1000 ticks)",
                  medians["play.wakes_window"], "/s", bench::kWindowWakesPerSecond, bench::kAtMost);
    bench::info("  to the floor", medians["play.wakes_window"] / floorWakes, "x");
    bench::info("frames presented per second", medians["play.frames"], "/s");
    bench::info("window updates per frame", medians["play.updates_per_frame"], "");
    // The limit follows the measured frame rate: with the label's 5 %, 60 frames allow 63 wakes.
    bench::figure("wakes of the main thread per second (frames + 5 %)", medians["play.wakes_main"],
                  "/s", medians["play.frames"] * bench::kMainWakesPerFrame, bench::kAtMost);
    bench::info("  to the floor", medians["play.wakes_main"] / floorWakes, "x");
    // The one target here that is a lower bound.
    bench::figure("pulses delivered per second (1000 asked)", medians["play.pulses"], "/s",
                  bench::kPulsesPerSecond, bench::kAtLeast);
    bench::figure("interval between ticks, p99", medians["play.p99"], "ms", bench::kIntervalP99Ms,
                  bench::kAtMost);
    bench::figure("peak resident memory", medians["play.memory"], "MB", bench::kPeakMemoryMb,
                  bench::kAtMost);
    return 0;
}
