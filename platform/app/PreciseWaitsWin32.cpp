#include "PreciseWaits.h"

namespace BPrivate {

// Windows has no timer slack to set: how exactly waits end is the timer resolution's
// matter, which the display raises to 1 ms for the whole process.
void wait_precisely_on_this_thread() {}

} // namespace BPrivate
