// The pacing of pulses: absolute deadlines one interval apart on the steady clock. A pulse
// that falls a little behind is caught up; one further behind than the cap re-bases the
// deadline instead, so a stalled looper never meets a burst.
#ifndef PULSE_CLOCK_H
#define PULSE_CLOCK_H

#include <SupportDefs.h>

namespace BPrivate {

class PulseClock {
public:
    static const int32 kCatchUpCap = 4;

    // An interval of 0 or less stops the pulses. Pulses come no closer than `shortest` (the
    // pace the user chose), whatever the interval asked; Interval() stays what was asked.
    void SetInterval(bigtime_t interval, bigtime_t now, bigtime_t shortest = 0) {
        fInterval = interval > 0 ? interval : 0;
        fStep = fInterval > 0 && shortest > fInterval ? shortest : fInterval;
        fDeadline = now + fStep;
    }
    bigtime_t Interval() const { return fInterval; }
    bool Running() const { return fStep > 0; }
    bigtime_t Deadline() const { return fDeadline; }
    bool Due(bigtime_t now) const { return Running() && now >= fDeadline; }

    // A pulse goes out at `now`: moves on to the next deadline.
    void Fire(bigtime_t now) {
        fDeadline += fStep;
        if (now - fDeadline >= kCatchUpCap * fStep)
            fDeadline = now + fStep;
    }

private:
    bigtime_t fInterval = 0;
    bigtime_t fStep = 0;
    bigtime_t fDeadline = 0;
};

} // namespace BPrivate

#endif
