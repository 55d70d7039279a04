#include "SignalWatcher.h"

#include <Looper.h>

#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace BPrivate {

// The handler only writes a byte into this pipe (or ends the process): it may interrupt
// any code, even one holding the locks a post takes.
static int sPipe[2] = {-1, -1};
static std::atomic<bool> sWatching{false};
static BLooper* sApplication = NULL;
static pthread_t sThread;
static const char kQuit = 'q';
static const char kStop = 's';

static void on_signal(int) {
    int saved = errno;
    if (!sWatching.load())
        _exit(0);
    // A full pipe holds a quit request already.
    ssize_t written = write(sPipe[1], &kQuit, 1);
    (void)written;
    errno = saved;
}

// Runs before main: a signal in its first instruction already finds the handler.
static struct Installer {
    Installer() {
        if (pipe2(sPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            sPipe[0] = sPipe[1] = -1;
        // A closed terminal (SIGHUP) ends the game as a kill does.
        const int quitting[] = {SIGINT, SIGTERM, SIGHUP};
        for (int signal : quitting) {
            struct sigaction old;
            // A signal the program was started ignoring stays ignored.
            if (sigaction(signal, NULL, &old) != 0 || old.sa_handler == SIG_IGN)
                continue;
            struct sigaction action = {};
            action.sa_handler = on_signal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            sigaction(signal, &action, NULL);
        }
    }
} sInstaller;

static void* watch(void*) {
    while (true) {
        struct pollfd ready = {sPipe[0], POLLIN, 0};
        char byte = 0;
        if (poll(&ready, 1, -1) < 0 || read(sPipe[0], &byte, 1) != 1) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return NULL;
        }
        if (byte == kStop)
            return NULL;
        sApplication->PostMessage(B_QUIT_REQUESTED);
    }
}

void SignalWatcher::Start(BLooper* application) {
    if (sPipe[0] < 0 || sWatching.load())
        return;
    // What a handler wrote as the last watcher stopped was meant for no one here.
    char stale[64];
    while (read(sPipe[0], stale, sizeof stale) > 0) {
    }
    sApplication = application;
    // A small stack: a program short of memory still gets its watcher.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    bool started = pthread_create(&sThread, &attributes, watch, NULL) == 0;
    pthread_attr_destroy(&attributes);
    sWatching.store(started);
}

void SignalWatcher::Stop() {
    if (!sWatching.exchange(false))
        return;
    // The watcher drains the pipe, so the stop byte gets in.
    while (write(sPipe[1], &kStop, 1) != 1 && (errno == EAGAIN || errno == EINTR))
        sched_yield();
    pthread_join(sThread, NULL);
    sApplication = NULL;
}

} // namespace BPrivate

#else

// The browser sends a program no signals; Windows ends a windowed one with messages, which
// its display turns into quits.
void BPrivate::SignalWatcher::Start(BLooper*) {}
void BPrivate::SignalWatcher::Stop() {}

#endif
