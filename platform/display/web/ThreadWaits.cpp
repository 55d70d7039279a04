/*
 * Makes the calling thread uncancellable for good; the old state is dropped.
 */
#include "ThreadWaits.h"

#include <pthread.h>

namespace BPrivate {

void wait_in_one_go() {
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
}

} // namespace BPrivate
