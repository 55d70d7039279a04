// Reads the records of the runs of the floors and of play that bench/run interleaved
// ("= floor.cpu 0.9" lines, anything else ignored) and prints the median of each figure
// beside its target, and play against each floor as the median of the ratios of the runs
// that were measured side by side.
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

// Groups the values by key, in the order their lines arrive. That order matters: median_ratio and
// the X server sums in main take the i-th value of two keys as belonging together.
std::map<std::string, std::vector<double>> read_records(std::istream& in) {
    std::map<std::string, std::vector<double>> records;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string mark, key;
        double value;
        // The extractions stop at the first field that is absent or not a number, so a blank line,
        // a heading or "= floor.cpu" without its value adds nothing. Text after the value is not
        // looked at.
        if (fields >> mark >> key >> value && mark == "=")
            records[key].push_back(value);
    }
    return records;
}

// Takes its own copy, so sorting leaves the caller's run order intact for the pairing by index.
// The values must not be empty: with none, half - 1 would wrap around. An odd count gives the
// middle value, an even one the mean of the middle two: 4, 1, 2, 3 gives 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The median of the ratios of the i-th values of `over` to the i-th of `under`: each run
// against the floor measured beside it.
double median_ratio(const std::vector<double>& over, const std::vector<double>& under) {
    std::vector<double> ratios;
    // Values past the end of the shorter list have no partner and are dropped. With over 10, 12
    // and under 5, 4 the ratios are 2 and 3, so the result is 2.5, where dividing the medians
    // would give 11 / 4.5, about 2.44.
    for (size_t i = 0; i < over.size() && i < under.size(); i++) {
        // A zero divisor would give an infinite ratio or NaN, and NaN breaks the sort in median.
        if (under[i] > 0)
            ratios.push_back(over[i] / under[i]);
    }
    // 0 stands for no usable pair, as median cannot take an empty list.
    return ratios.empty() ? 0 : median(ratios);
}

} // namespace

int main() {
    std::map<std::string, std::vector<double>> records = read_records(std::cin);
    // The keys that must have at least one record. The two cpu_xserver keys are left out, so runs
    // without them still give a report.
    const char* const kNeeded[] = {"floor.cpu",         "floor.wakes",   "floorB.cpu",
                                   "floorB.wakes",      "floorB.frames", "play.pulses",
                                   "play.p99",          "play.cpu",      "play.cpu_main",
                                   "play.cpu_window",   "play.wakes",    "play.wakes_main",
                                   "play.wakes_window", "play.frames",   "play.updates_per_frame",
                                   "play.memory"};
    std::map<std::string, double> medians;
    for (const char* key : kNeeded) {
        // Looking up an unknown key inserts an empty list, so a key never recorded is caught here
        // too, before median sees it and before any figure is printed.
        if (records[key].empty()) {
            fprintf(stderr, "median_figures: no run recorded %s\n", key);
            return 1;
        }
        medians[key] = median(records[key]);
    }
    const double floorCpu = medians["floor.cpu"], floorWakes = medians["floor.wakes"];

    printf("Medians of %zu runs of floors A and B and %zu of play, interleaved:\n",
           records["floor.cpu"].size(), records["play.cpu"].size());
    bench::info("whole-process CPU of floor A (1000 wakes a second)", floorCpu, "%");
    bench::info("wakes of floor A per second", floorWakes, "/s");
    bench::info("whole-process CPU of floor B (A and 60 frames of 300 pixels)",
                medians["floorB.cpu"], "%");
    bench::info("frames of floor B per second", medians["floorB.frames"], "/s");
    bench::figure("whole-process CPU while games run", medians["play.cpu"], "%",
                  bench::kPlayCpuPercent, bench::kAtMost);
    bench::figure("whole-process CPU while games run, to floor B",
                  median_ratio(records["play.cpu"], records["floorB.cpu"]), "x",
                  bench::kCpuToFloorB, bench::kAtMost);
    bench::info("whole-process CPU while games run, to floor A",
                median_ratio(records["play.cpu"], records["floor.cpu"]), "x");
    // Printed only if both sides recorded their X server.
    if (!records["play.cpu_xserver"].empty() && !records["floorB.cpu_xserver"].empty()) {
        std::vector<double> play, floor;
        for (size_t i = 0; i < records["play.cpu"].size(); i++) {
            // Adds the two values of the same index. Only the tail can be left out, so play[i]
            // still stands for the i-th record when it meets floor[i] in median_ratio.
            if (i < records["play.cpu_xserver"].size())
                play.push_back(records["play.cpu"][i] + records["play.cpu_xserver"][i]);
        }
        for (size_t i = 0; i < records["floorB.cpu"].size(); i++) {
            if (i < records["floorB.cpu_xserver"].size())
                floor.push_back(records["floorB.cpu"][i] + records["floorB.cpu_xserver"][i]);
        }
        bench::info("  with the X server's, to floor B's with its X server's",
                    median_ratio(play, floor), "x");
    }
    // From here on, ratios to floor A divide one median by another and do not pair the runs.
    bench::info("  main thread, to floor A", medians["play.cpu_main"] / floorCpu, "x");
    bench::info("  game window thread, to floor A", medians["play.cpu_window"] / floorCpu, "x");
    // What each frame costs beside the ticks: the main thread presents it, the X server
    // takes it.
    const double frames = medians["play.frames"];
    if (frames > 0) {
        // One percent of a second is 10000 us, hence the 1e4: 3 % at 60 frames a second is 30000 /
        // 60 = 500 us a frame.
        bench::info("  main thread's CPU per frame", 1e4 * medians["play.cpu_main"] / frames, "us");
        if (!records["play.cpu_xserver"].empty()) {
            // Not among the needed keys, so its median is taken here, after the check that it has
            // values.
            double xserver = median(records["play.cpu_xserver"]);
            bench::info("X server's CPU while games run", xserver, "%");
            bench::info("  to floor A", xserver / floorCpu, "x");
            bench::info("  per frame", 1e4 * xserver / frames, "us");
        }
    }
    bench::info("wakes of the whole process per second", medians["play.wakes"], "/s");
    bench::info("  to floor A", medians["play.wakes"] / floorWakes, "x");
    bench::figure("wakes of the game window thread per second (1000 ticks)",
                  medians["play.wakes_window"], "/s", bench::kWindowWakesPerSecond, bench::kAtMost);
    bench::info("  to floor A", medians["play.wakes_window"] / floorWakes, "x");
    bench::info("frames presented per second", medians["play.frames"], "/s");
    bench::info("window updates per frame", medians["play.updates_per_frame"], "");
    // The limit is no fixed number: it grows with the median frame rate of the same runs.
    bench::figure("wakes of the main thread per second (frames + 5 %)", medians["play.wakes_main"],
                  "/s", medians["play.frames"] * bench::kMainWakesPerFrame, bench::kAtMost);
    bench::info("  to floor A", medians["play.wakes_main"] / floorWakes, "x");
    bench::figure("pulses delivered per second (1000 asked)", medians["play.pulses"], "/s",
                  bench::kPulsesPerSecond, bench::kAtLeast);
    bench::figure("interval between ticks, p99", medians["play.p99"], "ms", bench::kIntervalP99Ms,
                  bench::kAtMost);
    bench::figure("peak resident memory", medians["play.memory"], "MB", bench::kPeakMemoryMb,
                  bench::kAtMost);
    return 0;
}
