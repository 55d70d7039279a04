// The browser's waits have no timer slack to set: a wait for a deadline ends at it already.
// The kit asks for the least slack on every thread it starts; here that asks for nothing.
#include <sys/prctl.h>

extern "C" int prctl(int, ...) {
    return 0;
}
