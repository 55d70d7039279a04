#include "ThreadWaits.h"

#include <pthread.h>
#include <sys/prctl.h>

namespace BPrivate {

void wait_in_one_go() {
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
}

} // namespace BPrivate

// The kit asks for the least timer slack on every thread it starts: the browser's waits
// have none, and a wait for a deadline ends at it once it is made in one go.
extern "C" int prctl(int option, ...) {
    if (option == PR_SET_TIMERSLACK)
        BPrivate::wait_in_one_go();
    return 0;
}
