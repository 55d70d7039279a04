#include "PreciseWaits.h"

#include <sys/prctl.h>

namespace BPrivate {

void wait_precisely_on_this_thread() {
    // Pulses are due on exact microsecond deadlines; the default slack of 50 us would smear
    // them. A kernel that refuses leaves the default, which only smears.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

} // namespace BPrivate
