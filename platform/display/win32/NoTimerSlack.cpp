// Windows has no timer slack to set: how exactly waits end is the timer resolution's
// matter, which the display raises to 1 ms for the whole process.
#include <sys/prctl.h>

extern "C" int prctl(int, ...) {
    return 0;
}
