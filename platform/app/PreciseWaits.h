// Makes the calling thread's timed waits end at their deadlines, as a looper's pulses need:
// on Linux the least timer slack, in the browser waits made in one go; on Windows the
// display raises the timer resolution for the whole process, and the wake signal sleeps the
// last stretch itself.
#ifndef PRECISE_WAITS_H
#define PRECISE_WAITS_H

namespace BPrivate {

void wait_precisely_on_this_thread();

} // namespace BPrivate

#endif
