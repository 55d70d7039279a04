#include "WaylandWatchdog.h"

#include <wayland-client-core.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace BPrivate {

// What the fault handler reads: the watched socket (-1 once start-up is over) and whom to
// tell.
static std::atomic<int> sFaultFd{-1};
static WaylandWatchdog::LostHook sFaultHook = NULL;
// Made before the handler may need it: a fault handler allocates nothing.
static std::string sFaultWhy;
static struct sigaction sOldSegv, sOldBus;

static bool socket_closed(int fd) {
    struct pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0)
        return false;
    if ((ready.revents & (POLLHUP | POLLERR)) != 0)
        return true;
    char byte;
    return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

static void on_fault(int signal, siginfo_t*, void*) {
    int fd = sFaultFd.load();
    if (fd >= 0 && socket_closed(fd))
        sFaultHook(sFaultWhy.c_str());
    // The program's own fault: the handler before ours reports it when it comes again.
    sigaction(signal, signal == SIGSEGV ? &sOldSegv : &sOldBus, NULL);
}

std::unique_ptr<WaylandWatchdog> WaylandWatchdog::Start(LostHook lost) {
    wl_display* display = wl_display_connect(NULL);
    if (display == NULL)
        return NULL;
    std::unique_ptr<WaylandWatchdog> watchdog(new WaylandWatchdog(display, lost));
    sFaultHook = lost;
    sFaultWhy = std::generic_category().message(EPIPE);
    sFaultFd.store(wl_display_get_fd(display));
    struct sigaction action = {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &sOldSegv);
    sigaction(SIGBUS, &action, &sOldBus);
    return watchdog;
}

WaylandWatchdog::WaylandWatchdog(wl_display* display, LostHook lost)
    : fDisplay(display), fLost(lost) {
    if (pipe2(fStop, O_CLOEXEC) == 0)
        fThread = std::thread(&WaylandWatchdog::_Watch, this);
}

WaylandWatchdog::~WaylandWatchdog() {
    Started();
    if (fThread.joinable()) {
        char byte = 0;
        ssize_t written = write(fStop[1], &byte, 1);
        (void)written;
        fThread.join();
    }
    wl_display_disconnect(fDisplay);
    for (int fd : fStop) {
        if (fd >= 0)
            close(fd);
    }
}

void WaylandWatchdog::Started() {
    if (sFaultFd.exchange(-1) < 0)
        return;
    sigaction(SIGSEGV, &sOldSegv, NULL);
    sigaction(SIGBUS, &sOldBus, NULL);
}

std::string WaylandWatchdog::Lost() const {
    int error = wl_display_get_error(fDisplay);
    if (error == 0 && socket_closed(wl_display_get_fd(fDisplay)))
        error = EPIPE;
    return error == 0 ? std::string() : std::generic_category().message(error);
}

void WaylandWatchdog::_Watch() {
    // Nothing comes on this connection but its end: the compositor sends a client that
    // asked for nothing no events.
    struct pollfd ready[2] = {{wl_display_get_fd(fDisplay), POLLIN, 0}, {fStop[0], POLLIN, 0}};
    for (;;) {
        if (poll(ready, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (ready[1].revents != 0)
            return;
        if (wl_display_dispatch(fDisplay) < 0)
            fLost(Lost().c_str());
    }
}

} // namespace BPrivate
