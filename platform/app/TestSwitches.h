// Switches that make the kit's locks fail, so that tests can take the paths a program
// follows when a lock cannot be had. Nothing but tests turns them on.
#ifndef TEST_SWITCHES_H
#define TEST_SWITCHES_H

#include <functional>
#include <thread>

class BLooper;

namespace BPrivate {

// Every BBitmap::Lock answers false while this is on.
void set_bitmap_locks_fail(bool fail);
bool bitmap_locks_fail();

// BLooper::Lock of this looper answers false while this is on; its own loop still runs.
void set_looper_locks_fail(BLooper* looper, bool fail);

// Makes the thread that runs a looper; throws as std::thread does when none can be had.
using ThreadFactory = std::thread (*)(std::function<void()>&& body);

// Loopers start their threads through this factory (NULL: std::thread again); one that
// throws std::system_error is a system with no thread to give.
void set_thread_factory(ThreadFactory factory);

} // namespace BPrivate

#endif
