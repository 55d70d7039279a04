// The start-up of the real program, timed from outside: from the moment it is launched
// until the X server holds the first frame it presented, seen as the first pixel of its
// window that is not black (the server's root and an unpainted window are black). The
// window is polled about every 0.2 ms, a few rows at a time so the polling does not slow
// the server down.
//
//   measure_startup PROGRAM [RUNS]
#include "Figures.h"
#include "ProcessStats.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kTitle = "Varnok!";
const double kGiveUp = 10.0;

int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

// The viewable top-level window with the program's title, or None.
Window find_window(Display* display) {
    Window root = DefaultRootWindow(display), parent, *children = NULL;
    unsigned int count = 0;
    Window found = None;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return None;
    for (unsigned int i = 0; i < count && found == None; i++) {
        char* name = NULL;
        if (XFetchName(display, children[i], &name) && name != NULL) {
            XWindowAttributes attributes;
            if (strcmp(name, kTitle) == 0 &&
                XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children != NULL)
        XFree(children);
    return found;
}

// Whether any pixel of a few rows across the window (menu bar, arena) is not black.
bool shows_something(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width <= 0)
        return false;
    const int rows[] = {attributes.height / 50, attributes.height / 3, attributes.height * 2 / 3};
    for (int y : rows) {
        XImage* image = XGetImage(display, window, 0, y, static_cast<unsigned>(attributes.width), 1,
                                  AllPlanes, ZPixmap);
        if (image == NULL)
            continue;
        bool lit = false;
        for (int x = 0; x < attributes.width && !lit; x++)
            lit = (XGetPixel(image, x, 0) & 0xffffff) != 0;
        XDestroyImage(image);
        if (lit)
            return true;
    }
    return false;
}

struct Launch {
    double ms = -1;
    // From the window's mapping to its first frame.
    double blackMs = -1;
    long peakKb = -1;
};

Launch launch_once(Display* display, const char* program) {
    Launch result;
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        execl(program, program, static_cast<char*>(NULL));
        _exit(127);
    }
    if (child < 0)
        return result;
    Window window = None;
    double mappedMs = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < kGiveUp) {
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (window == None) {
            window = find_window(display);
            mappedMs = ms;
        }
        if (window != None && shows_something(display, window)) {
            result.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            result.blackMs = result.ms - mappedMs;
            break;
        }
        if (waitpid(child, NULL, WNOHANG) == child)
            return result;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    result.peakKb = bench::status_kb("VmHWM", std::to_string(child).c_str());
    // The program quits on SIGTERM like on a close; a hung one is killed.
    kill(child, SIGTERM);
    for (int i = 0; i < 200; i++) {
        if (waitpid(child, NULL, WNOHANG) == child)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s PROGRAM [RUNS]\n", argv[0]);
        return 2;
    }
    int runs = argc > 2 ? atoi(argv[2]) : 7;
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "measure_startup: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);

    std::vector<double> times, black;
    long peakKb = -1;
    for (int i = 0; i < runs; i++) {
        Launch launch = launch_once(display, argv[1]);
        if (launch.ms < 0) {
            fprintf(stderr, "measure_startup: run %d showed no frame within %.0f s\n", i + 1,
                    kGiveUp);
            continue;
        }
        times.push_back(launch.ms);
        black.push_back(launch.blackMs);
        peakKb = std::max(peakKb, launch.peakKb);
    }
    XCloseDisplay(display);
    printf("Start-up of the real program under Xvfb (%zu of %d launches):\n", times.size(), runs);
    if (times.empty()) {
        printf("  no launch showed a frame\n");
        return 0;
    }
    std::sort(times.begin(), times.end());
    bench::figure("start-up to the first presented frame, median", times[times.size() / 2], "ms",
                  150, bench::kAtMost);
    bench::info("start-up to the first presented frame, fastest", times.front(), "ms");
    bench::info("start-up to the first presented frame, slowest", times.back(), "ms");
    std::sort(black.begin(), black.end());
    bench::info("  of which its window was on screen, still black, median", black[black.size() / 2],
                "ms");
    bench::info("peak resident memory of the program at its first frame",
                static_cast<double>(peakKb) * 1024 / 1e6, "MB");
    return 0;
}
