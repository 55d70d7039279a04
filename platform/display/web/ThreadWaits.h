// How the program's threads wait in the browser: in one go until they are woken or their
// deadline comes, as they do elsewhere.
#ifndef THREAD_WAITS_H
#define THREAD_WAITS_H

namespace BPrivate {

// For the calling thread. The runtime waits in slices of 100 ms on a thread that could be
// cancelled, which wakes every idle thread ten times a second; the kit cancels none.
void wait_in_one_go();

} // namespace BPrivate

#endif
