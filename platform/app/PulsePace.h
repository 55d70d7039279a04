// The pace the user chose: the most pulses a second the kit delivers to a window, whatever
// interval the window asks for. By default there is no bound, and a window gets what it
// asks (a game 1000 a second); a slower pace lets a person steer the game as written.
#ifndef PULSE_PACE_H
#define PULSE_PACE_H

#include <SupportDefs.h>

namespace BPrivate {

class PulsePace {
public:
    static const int32 kSlowest = 10;
    static const int32 kFastest = 1000;

    // False, and the pace as it was, for a number outside kSlowest to kFastest; 0 takes
    // the bound away. A window's next SetPulseRate takes the new pace.
    static bool Set(int32 pulsesPerSecond);
    // The interval pulses come no closer than, in microseconds; 0 without a bound.
    static bigtime_t ShortestInterval();
};

} // namespace BPrivate

#endif
