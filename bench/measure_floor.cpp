// The floors under the game's CPU. Floor A: a bare process that only wakes 1000 times a
// second, waiting on a condition variable for absolute deadlines 1 ms apart on the steady
// clock, with the timer slack a looper's thread has, and nothing else. Floor B: floor A that
// also presents 60 frames a second of 300 changed pixels to a window of the game's size
// through shared memory, the cheapest way a frame reaches the X server. Prints what that
// costs the whole process, and records it ("= floor.KEY VALUE" for A, "= floorB.KEY VALUE"
// for B) for bench/run to set play against.
//
//   measure_floor a|b SECONDS
#include "Figures.h"
#include "ProcessStats.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/prctl.h>
#include <sys/shm.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

const Clock::duration kPeriod = std::chrono::milliseconds(1);
// Deadlines waited for before the measured ones, so start-up is not measured.
const int kWarmUp = 100;

struct Sample {
    Clock::time_point time;
    double cpu;
    long wakes;

    static Sample Take() {
        return {Clock::now(), bench::process_cpu_seconds(), bench::process_wakes()};
    }
};

// The game window's content.
const int kWidth = 601, kHeight = 441;
// A frame's change: 300 pixels, moved along each frame.
const int kChangeWidth = 20, kChangeHeight = 15;
const Clock::duration kFramePeriod = std::chrono::microseconds(16667);

// A window shown on the X server and a picture of it shared with the server.
class SharedFrames {
public:
    bool Open() {
        fDisplay = XOpenDisplay(NULL);
        if (fDisplay == NULL || !XShmQueryExtension(fDisplay))
            return false;
        int screen = DefaultScreen(fDisplay);
        fWindow = XCreateSimpleWindow(fDisplay, RootWindow(fDisplay, screen), 20, 30, kWidth,
                                      kHeight, 0, 0, WhitePixel(fDisplay, screen));
        fGc = XCreateGC(fDisplay, fWindow, 0, NULL);
        fImage = XShmCreateImage(fDisplay, DefaultVisual(fDisplay, screen),
                                 static_cast<unsigned>(DefaultDepth(fDisplay, screen)), ZPixmap,
                                 NULL, &fSegment, kWidth, kHeight);
        if (fImage == NULL)
            return false;
        fSegment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(fImage->bytes_per_line) * kHeight,
                                IPC_CREAT | 0600);
        if (fSegment.shmid < 0)
            return false;
        fSegment.shmaddr = fImage->data = static_cast<char*>(shmat(fSegment.shmid, NULL, 0));
        shmctl(fSegment.shmid, IPC_RMID, NULL);
        fSegment.readOnly = True;
        if (!XShmAttach(fDisplay, &fSegment))
            return false;
        memset(fImage->data, 0xff, static_cast<size_t>(fImage->bytes_per_line) * kHeight);
        XMapWindow(fDisplay, fWindow);
        XSync(fDisplay, False);
        return true;
    }
    // Changes the next 300 pixels and presents them, waiting for the server to have read
    // them before the picture may change again.
    void Present() {
        int across = kWidth / kChangeWidth;
        int x = (fFrames % across) * kChangeWidth;
        int y = (fFrames / across % (kHeight / kChangeHeight)) * kChangeHeight;
        unsigned long colour = fFrames % 2 == 0 ? 0 : 0xff0000;
        for (int row = y; row < y + kChangeHeight; row++)
            for (int column = x; column < x + kChangeWidth; column++)
                XPutPixel(fImage, column, row, colour);
        XShmPutImage(fDisplay, fWindow, fGc, fImage, x, y, x, y, kChangeWidth, kChangeHeight,
                     False);
        XSync(fDisplay, False);
        fFrames++;
    }
    long Frames() const { return fFrames; }

private:
    Display* fDisplay = NULL;
    Window fWindow = 0;
    GC fGc = NULL;
    XImage* fImage = NULL;
    XShmSegmentInfo fSegment{};
    long fFrames = 0;
};

// Waits for `count` deadlines one period apart after `deadline`, presenting a frame at
// each frame's deadline when there are frames; returns the last deadline.
Clock::time_point wake(std::condition_variable& signal, std::unique_lock<std::mutex>& guard,
                       Clock::time_point deadline, long count, SharedFrames* frames,
                       Clock::time_point* nextFrame) {
    for (long i = 0; i < count; i++) {
        deadline += kPeriod;
        // Nobody notifies: every return before the deadline is a spurious one.
        while (Clock::now() < deadline)
            signal.wait_until(guard, deadline);
        if (frames != NULL && deadline >= *nextFrame) {
            frames->Present();
            *nextFrame += kFramePeriod;
        }
    }
    return deadline;
}

} // namespace

int main(int argc, char** argv) {
    const bool drawing = argc == 3 && strcmp(argv[1], "b") == 0;
    const double seconds = argc == 3 ? atof(argv[2]) : 0;
    if (seconds <= 0 || (!drawing && strcmp(argv[1], "a") != 0)) {
        fprintf(stderr, "usage: %s a|b SECONDS\n", argv[0]);
        return 2;
    }
    if (prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) != 0) {
        fprintf(stderr, "%s: cannot set the timer slack: %s\n", argv[0], strerror(errno));
        return 1;
    }
    SharedFrames shared;
    if (drawing && !shared.Open()) {
        fprintf(stderr, "%s: no X server with shared memory to present to\n", argv[0]);
        return 1;
    }
    SharedFrames* frames = drawing ? &shared : NULL;
    std::mutex mutex;
    std::condition_variable signal;
    std::unique_lock<std::mutex> guard(mutex);
    const long deadlines = std::lround(seconds * 1000);

    Clock::time_point nextFrame = Clock::now();
    Clock::time_point deadline = wake(signal, guard, Clock::now(), kWarmUp, frames, &nextFrame);
    Sample first = Sample::Take();
    long framesBefore = shared.Frames();
    wake(signal, guard, deadline, deadlines, frames, &nextFrame);
    Sample last = Sample::Take();

    const double span = std::chrono::duration<double>(last.time - first.time).count();
    const double cpu = 100 * (last.cpu - first.cpu) / span;
    const double wakes = static_cast<double>(last.wakes - first.wakes) / span;
    const char* key = drawing ? "floorB" : "floor";
    printf("Floor %s: a process woken on deadlines 1 ms apart%s (%.1f s):\n", drawing ? "B" : "A",
           drawing ? ", presenting 300 pixels 60 times a second" : "", span);
    bench::info("whole-process CPU of the floor", cpu, "%");
    bench::info("wakes of the floor per second", wakes, "/s");
    bench::info("deadlines reached per second (1000 asked)", static_cast<double>(deadlines) / span,
                "/s");
    bench::record((std::string(key) + ".cpu").c_str(), cpu);
    bench::record((std::string(key) + ".wakes").c_str(), wakes);
    if (drawing) {
        const double rate = static_cast<double>(shared.Frames() - framesBefore) / span;
        bench::info("frames presented per second", rate, "/s");
        bench::record("floorB.frames", rate);
    }
    return 0;
}
