// Switches that make the kit's locks fail, so that tests can take the paths a program
// follows when a lock cannot be had. Nothing but tests turns them on.
#ifndef TEST_SWITCHES_H
#define TEST_SWITCHES_H

class BLooper;

namespace BPrivate {

// Every BBitmap::Lock answers false while this is on.
void set_bitmap_locks_fail(bool fail);
bool bitmap_locks_fail();

// BLooper::Lock of this looper answers false while this is on; its own loop still runs.
void set_looper_locks_fail(BLooper* looper, bool fail);

} // namespace BPrivate

#endif
