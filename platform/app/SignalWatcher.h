// SIGINT, SIGTERM and SIGHUP as a quit request to the application. The handlers are in place
// before main starts and stay after it ends; while no application's loop watches (before
// it runs, once it has ended), a signal ends the process at once with exit code 0.
#ifndef SIGNAL_WATCHER_H
#define SIGNAL_WATCHER_H

class BLooper;

namespace BPrivate {

class SignalWatcher {
public:
    // From now on a signal posts B_QUIT_REQUESTED to the application, from a thread of
    // the watcher's own. Without a thread, signals keep ending the process at once.
    static void Start(BLooper* application);
    // Signals end the process at once again; the watcher's thread is gone on return.
    static void Stop();
};

} // namespace BPrivate

#endif
