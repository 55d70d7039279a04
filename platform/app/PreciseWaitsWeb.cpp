#include "PreciseWaits.h"

#include <pthread.h>

namespace BPrivate {

// The browser's waits have no slack, but the runtime waits in slices of 100 ms on a thread
// that could be cancelled, which wakes every idle thread ten times a second; the kit
// cancels none, and a wait for a deadline made in one go ends at it.
void wait_precisely_on_this_thread() {
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
}

} // namespace BPrivate
