// One line per measured figure, beside its target, so every program prints alike.
#ifndef BENCH_FIGURES_H
#define BENCH_FIGURES_H

#include <cstdio>

namespace bench {

enum Bound { kAtMost, kUnder, kAtLeast };

inline void figure(const char* name, double value, const char* unit, double target, Bound bound) {
    static const char* const kSigns[] = {"<=", "<", ">="};
    bool pass = bound == kAtMost  ? value <= target
                : bound == kUnder ? value < target
                                  : value >= target;
    printf("  %-58s %10.3f %-5s target %-2s %g %-5s %s\n", name, value, unit, kSigns[bound], target,
           unit, pass ? "PASS" : "MISS");
}

// A figure printed for comparison, without a target of its own.
inline void info(const char* name, double value, const char* unit) {
    printf("  %-58s %10.3f %-5s\n", name, value, unit);
}

// A figure for bench/run to gather across runs, by key, on a line of its own.
inline void record(const char* key, double value) {
    printf("= %s %.9g\n", key, value);
}

} // namespace bench

#endif
