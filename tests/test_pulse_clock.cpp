// The pacing of a looper's pulses, with the time given by the test: phase kept when late,
// missed pulses caught up after a short stall, the deadline re-based after a long one.
#include "app/PulseClock.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using BPrivate::PulseClock;

// What a looper does when it wakes at `now`: sends every pulse that is due.
int PulsesAt(PulseClock& clock, bigtime_t now) {
    int pulses = 0;
    while (clock.Due(now) && pulses < 100) {
        clock.Fire(now);
        pulses++;
    }
    return pulses;
}

const bigtime_t kInterval = 10;

struct WakeCase {
    const char* name;
    // When the looper wakes, and how many pulses it must send then.
    std::vector<std::pair<bigtime_t, int>> wakes;
    bigtime_t nextDeadline;
};

TEST(PulseClock, SendsWhatIsDueAndMovesTheDeadline) {
    // The interval is set at 0, so the first pulse is due at 10; the cap is four intervals.
    const WakeCase cases[] = {
        {"on time", {{10, 1}, {20, 1}, {30, 1}}, 40},
        {"early wakes send nothing", {{5, 0}, {9, 0}, {10, 1}, {19, 0}}, 20},
        {"late within an interval keeps the phase", {{13, 1}, {27, 1}, {38, 1}}, 40},
        // At 45 the pulses of 10, 20, 30 and 40 are due.
        {"a short stall is caught up", {{45, 4}, {50, 1}}, 60},
        // At 69 the pulses of 20 to 60 are due, and the deadline after the first is under
        // four intervals behind: all of them go out.
        {"a stall just short of the cap is caught up", {{10, 1}, {69, 5}}, 70},
        // At 70 it is four behind: one pulse, and the next an interval from now.
        {"a stall of the cap re-bases", {{10, 1}, {70, 1}, {79, 0}, {80, 1}}, 90},
        {"a long stall re-bases", {{10, 1}, {1000, 1}, {1010, 1}}, 1020},
        {"a stall right at the start re-bases", {{500, 1}, {505, 0}, {510, 1}}, 520},
    };
    for (const WakeCase& c : cases) {
        PulseClock clock;
        clock.SetInterval(kInterval, 0);
        for (const auto& [now, pulses] : c.wakes)
            EXPECT_EQ(PulsesAt(clock, now), pulses) << c.name << ", waking at " << now;
        EXPECT_EQ(clock.Deadline(), c.nextDeadline) << c.name;
    }
}

TEST(PulseClock, ANewIntervalCountsFromWhenItIsSet) {
    PulseClock clock;
    clock.SetInterval(kInterval, 0);
    ASSERT_EQ(PulsesAt(clock, 10), 1);
    clock.SetInterval(25, 13);
    EXPECT_EQ(clock.Interval(), 25);
    EXPECT_EQ(PulsesAt(clock, 37), 0);
    EXPECT_EQ(PulsesAt(clock, 38), 1);
    EXPECT_EQ(clock.Deadline(), 63);
}

TEST(PulseClock, NoIntervalStopsThePulses) {
    for (bigtime_t interval : {bigtime_t(0), bigtime_t(-5)}) {
        PulseClock clock;
        clock.SetInterval(kInterval, 0);
        clock.SetInterval(interval, 3);
        EXPECT_FALSE(clock.Running()) << interval;
        EXPECT_EQ(clock.Interval(), 0) << interval;
        EXPECT_EQ(PulsesAt(clock, 1000000), 0) << interval;
    }
}

// The pace the user chose bounds the pulses a window gets, woken every 100 us for a second:
// a game's 1000 us gives at most the pace's pulses, a window asking for less gets its own
// rate, and no interval still stops them.
TEST(PulseClock, ThePaceBoundsThePulsesASecond) {
    struct Case {
        bigtime_t asked;
        int32 pace;
        int pulses;
    };
    const Case cases[] = {
        {1000, 0, 1000},   {1000, 1000, 1000}, {1000, 250, 250},  {1000, 10, 10},
        {10000, 250, 100}, {0, 250, 0},        {500, 1000, 1000},
    };
    for (const Case& c : cases) {
        PulseClock clock;
        clock.SetInterval(c.asked, 0, c.pace > 0 ? 1000000 / c.pace : 0);
        int pulses = 0;
        for (bigtime_t now = 100; now <= 1000000; now += 100)
            pulses += PulsesAt(clock, now);
        EXPECT_EQ(pulses, c.pulses) << c.asked << " us at a pace of " << c.pace;
        EXPECT_EQ(clock.Interval(), c.asked > 0 ? c.asked : 0) << "the rate asked is kept";
    }
}

} // namespace
