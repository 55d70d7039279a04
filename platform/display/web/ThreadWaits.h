// How the application's thread waits in the browser: in one go until it is woken or its
// deadline comes, as it does elsewhere (the threads the kit starts see to their own).
#ifndef THREAD_WAITS_H
#define THREAD_WAITS_H

namespace BPrivate {

// For the calling thread. The runtime waits in slices of 100 ms on a thread that could be
// cancelled, which wakes every idle thread ten times a second; the kit cancels none.
void wait_in_one_go();

} // namespace BPrivate

#endif
