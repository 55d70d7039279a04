// How many frames the real display has presented, and how many window updates they took,
// for the benchmarks to read. Counting changes nothing the display does.
#ifndef PRESENT_COUNT_H
#define PRESENT_COUNT_H

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace BPrivate {

struct PresentCount {
    std::atomic<uint64_t> frames{0};
    // Windows updated, one per window in a frame.
    std::atomic<uint64_t> updates{0};
};

inline PresentCount& present_count() {
    static PresentCount count;
    return count;
}

// One pass of the display's loop that updated `updates` windows; a pass that updated none
// presented no frame.
inline void count_present(size_t updates) {
    if (updates == 0)
        return;
    PresentCount& count = present_count();
    count.frames.fetch_add(1, std::memory_order_relaxed);
    count.updates.fetch_add(updates, std::memory_order_relaxed);
}

} // namespace BPrivate

#endif
