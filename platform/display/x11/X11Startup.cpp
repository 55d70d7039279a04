#include "X11Startup.h"
#include "../sdl/ScreenScale.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace BPrivate {

// A request can fail for reasons outside the program (a window manager has not shown a
// window yet, another client destroyed it), and Xlib's own handler would end the program.
static int ignore_error(::Display* display, XErrorEvent* error) {
#ifdef NDEBUG
    (void)display;
    (void)error;
#else
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) {
        char text[160];
        XGetErrorText(display, error->error_code, text, sizeof text);
        fprintf(stderr, "varnok: ignored an X error: %s (request %d)\n", text, error->request_code);
    }
#endif
    return 0;
}

// Window threads may be running, so nothing is torn down on the way out. The clipboard's
// connection and the main one are lost together: one of them says so and ends the program.
void lose_display() {
    static std::atomic<bool> told{false};
    if (told.exchange(true)) {
        for (;;)
            pause();
    }
    fprintf(stderr, "varnok: lost the connection to the display: it closed\n");
    fflush(stderr);
    _exit(1);
}

static int lost_display(::Display*) {
    lose_display();
}

void install_x11_handlers() {
    XSetErrorHandler(ignore_error);
    XSetIOErrorHandler(lost_display);
    // A write to a server that stopped reading raises SIGPIPE, which ends the program without
    // a word; ignored, the write fails and the connection's handler says the display is lost.
    signal(SIGPIPE, SIG_IGN);
}

namespace {

// What the server said when it refused us: libxcb writes it straight to the standard error,
// so it is caught there while the connection is tried.
class CaughtError {
public:
    CaughtError() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        fSaved = dup(STDERR_FILENO);
        if (fSaved < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
            close(ends[0]);
            close(ends[1]);
            if (fSaved >= 0)
                close(fSaved);
            fSaved = -1;
            return;
        }
        close(ends[1]);
        fRead = ends[0];
    }
    ~CaughtError() { Restore(); }

    std::string Restore() {
        std::string text;
        if (fSaved < 0)
            return text;
        fflush(stderr);
        dup2(fSaved, STDERR_FILENO);
        close(fSaved);
        fSaved = -1;
        char buffer[256];
        ssize_t got = read(fRead, buffer, sizeof buffer - 1);
        close(fRead);
        if (got > 0)
            text.assign(buffer, static_cast<size_t>(got));
        size_t end = text.find_first_of("\r\n");
        if (end != std::string::npos)
            text.resize(end);
        return text;
    }

private:
    int fSaved = -1;
    int fRead = -1;
};

// Why a local server's socket takes no connection, or nothing when it does.
std::string local_socket_failure(int number) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::generic_category().message(errno);
    sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", number);
    int result = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int error = errno;
    if (result != 0) {
        // Servers on Linux also listen on the same name in the abstract namespace.
        memmove(address.sun_path + 1, address.sun_path, sizeof address.sun_path - 1);
        address.sun_path[0] = '\0';
        socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 +
                                                  strlen(address.sun_path + 1));
        result = connect(fd, reinterpret_cast<sockaddr*>(&address), length);
    }
    close(fd);
    if (result == 0)
        return std::string();
    return error == ENOENT || error == ECONNREFUSED ? "no X server is running there"
                                                    : std::generic_category().message(error);
}

std::string why_unopened(const char* name, const std::string& said) {
    std::string display = std::string("DISPLAY=") + name;
    char* host = NULL;
    int number = 0, screen = 0;
    if (!xcb_parse_display(name, &host, &number, &screen))
        return display + " names no display";
    bool local = host[0] == '\0' || strcmp(host, "unix") == 0;
    free(host);
    if (!said.empty())
        return "the X server at " + display + " refused the connection: " + said;
    if (local) {
        std::string failure = local_socket_failure(number);
        if (!failure.empty())
            return "cannot connect to " + display + ": " + failure;
        return "the X server at " + display + " refused the connection";
    }
    return "no X server answers at " + display;
}

float read_dpi(::Display* connection) {
    float dpi = parse_dpi(XGetDefault(connection, "Xft", "dpi"));
    if (sane_dpi(dpi))
        return dpi;
    int screen = DefaultScreen(connection);
    if (DisplayWidthMM(connection, screen) <= 0)
        return 0;
    return static_cast<float>(DisplayWidth(connection, screen)) * 25.4f /
           static_cast<float>(DisplayWidthMM(connection, screen));
}

} // namespace

std::string probe_x11_display(const char* name, float* dpi) {
    *dpi = 0;
    ::Display* connection;
    std::string said;
    {
        CaughtError caught;
        connection = XOpenDisplay(name);
        said = caught.Restore();
    }
    if (connection == NULL)
        return why_unopened(name, said);
    *dpi = read_dpi(connection);
    XCloseDisplay(connection);
    return std::string();
}

} // namespace BPrivate
