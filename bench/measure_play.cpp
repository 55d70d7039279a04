// Plays on the real screen, or sits idle, and measures what a player's machine pays: the
// pace of the ticks, the CPU and the wakes of the whole process and of its threads, the
// frames presented and its peak memory.
//
//   measure_play play SECONDS    games one after another until SECONDS of play are measured
//   measure_play idle SECONDS    the window is shown and no game runs
//
// Needs a display (bench/run starts an X server). Every game gets a fresh game window: the
// game never clears its arena, and after a few dozen games on one arena every game ends at
// its first tick, which would measure explosions and menu redraws instead of play. Only
// the games themselves are measured, from their first tick to their end, never the swap of
// windows between them; the first game warms up and is not counted. Besides the figures,
// play prints them as records ("= play.KEY VALUE") for bench/run's medians.
#include "Figures.h"
#include "GameWindow.h"
#include "PlayMeasures.h"
#include "PlayTargets.h"
#include "ProcessStats.h"
#include "display/sdl/PresentCount.h"

#include <Application.h>
#include <Message.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace {

const BRect kFrame(20, 30, 620, 470);
const double kIdleWarmUp = 1.0;

long os_thread_id() {
    return static_cast<long>(syscall(SYS_gettid));
}

struct Snapshot {
    int64_t time = 0;
    double cpu = 0;
    std::map<long, double> threads;
    double wakes = 0, mainWakes = 0, windowWakes = 0;
    double frames = 0, updates = 0;

    // The reads of /proc cost a quarter of a millisecond: they come before the clocks of
    // a span's first snapshot and after those of its last, so no span pays for them.
    static Snapshot Opening(long windowThread) {
        Snapshot s;
        s.ReadProc(windowThread);
        s.ReadClocks();
        return s;
    }
    static Snapshot Closing(long windowThread) {
        Snapshot s;
        s.ReadClocks();
        s.ReadProc(windowThread);
        return s;
    }

private:
    void ReadProc(long windowThread) {
        threads = bench::thread_cpu_seconds();
        mainWakes = static_cast<double>(bench::thread_wakes(getpid()));
        windowWakes = static_cast<double>(bench::thread_wakes(windowThread));
    }
    void ReadClocks() {
        time = bench::now_ns();
        cpu = bench::process_cpu_seconds();
        wakes = static_cast<double>(bench::process_wakes());
        frames = static_cast<double>(BPrivate::present_count().frames.load());
        updates = static_cast<double>(BPrivate::present_count().updates.load());
    }
};

// CPU used and wakes between snapshots, by kind of thread, and the frames presented.
struct Usage {
    double span = 0, process = 0, main = 0, window = 0, others = 0;
    double wakes = 0, mainWakes = 0, windowWakes = 0, frames = 0, updates = 0;

    void Add(const Snapshot& a, const Snapshot& b, long windowThread, long controlThread) {
        span += static_cast<double>(b.time - a.time) * 1e-9;
        process += b.cpu - a.cpu;
        wakes += b.wakes - a.wakes;
        mainWakes += b.mainWakes - a.mainWakes;
        windowWakes += b.windowWakes - a.windowWakes;
        frames += b.frames - a.frames;
        updates += b.updates - a.updates;
        for (const auto& entry : b.threads) {
            auto before = a.threads.find(entry.first);
            double used = entry.second - (before != a.threads.end() ? before->second : 0);
            if (entry.first == static_cast<long>(getpid()))
                main += used;
            else if (entry.first == windowThread)
                window += used;
            else if (entry.first != controlThread)
                others += used;
        }
    }
    void Print() const {
        bench::info("  main thread (application loop, display)", 100 * main / span, "%");
        bench::info("  game window thread (pulses, ticks, copies)", 100 * window / span, "%");
        bench::info("  other threads (the measuring one aside)", 100 * others / span, "%");
    }
    double PerSecond(double count) const { return count / span; }
    double UpdatesPerFrame() const { return frames > 0 ? updates / frames : 0; }
};

// Everything the game windows' threads record. Games never overlap: one window's game is
// over before the next window's starts, and the application has ended before the
// figures are read.
struct PlayLog {
    std::vector<double> intervalsMs;
    std::vector<double> tickCostsUs;
    // Ticks delivered after each game's first one, and the time from its first to its last.
    int64_t ticks = 0;
    double tickSpan = 0;
    Usage use;
    long controlThread = 0;
    // The thread of the game window shown last.
    std::atomic<long> windowThread{0};
    // The measuring thread sleeps on this until a game ends, so it costs nothing meanwhile.
    bench::GameEnd end;
};
PlayLog gLog;

class MeasuredWindow : public GameWindow {
public:
    MeasuredWindow(bool counted) : GameWindow(kFrame), fCounted(counted) {}

    void MessageReceived(BMessage* message) override {
        switch (message->what) {
        case 'rfsc': {
            int64_t start = bench::now_ns();
            // Taken after the tick's start: reading it must not make the first tick late.
            if (fTicks == 0)
                fFirst = Snapshot::Opening(os_thread_id());
            int64_t handled = bench::now_ns();
            GameWindow::MessageReceived(message);
            int64_t end = bench::now_ns();
            // Only the ticks of a running game count.
            if (fCounted && !fOver) {
                if (fTicks > 0)
                    gLog.intervalsMs.push_back(static_cast<double>(start - fLastTick) * 1e-6);
                else
                    fFirstTick = start;
                gLog.tickCostsUs.push_back(static_cast<double>(end - handled) * 1e-3);
            }
            fTicks++;
            fLastTick = start;
            break;
        }
        case 'endg':
            GameWindow::MessageReceived(message);
            if (fCounted && !fOver && fTicks > 1) {
                gLog.use.Add(fFirst, Snapshot::Closing(os_thread_id()), os_thread_id(),
                             gLog.controlThread);
                gLog.ticks += fTicks - 1;
                gLog.tickSpan += static_cast<double>(fLastTick - fFirstTick) * 1e-9;
            }
            fOver = true;
            gLog.end.Signal();
            break;
        default:
            GameWindow::MessageReceived(message);
            break;
        }
    }

    void WindowActivated(bool active) override {
        GameWindow::WindowActivated(active);
        gLog.windowThread.store(os_thread_id());
    }

private:
    bool fCounted;
    bool fOver = false;
    int64_t fTicks = 0;
    int64_t fFirstTick = 0;
    int64_t fLastTick = 0;
    Snapshot fFirst;
};

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// Runs on its own thread while the application runs on the main one; false if the
// application ended first.
bool play(double seconds, int* games) {
    BMessenger window;
    for (int game = 0; game == 0 || gLog.tickSpan < seconds; game++) {
        if (gLog.end.Ended())
            return false;
        // The next window first: the application has a window at every moment.
        BMessenger next = bench::show_window<MeasuredWindow>(game > 0);
        if (window.IsValid())
            bench::close_window(window);
        window = next;
        window.SendMessage('nwgm');
        if (!gLog.end.Wait())
            return false;
        *games = game;
    }
    bench::close_window(window);
    return true;
}

bool idle(double seconds, Usage* use) {
    BMessenger window = bench::show_window<MeasuredWindow>(false);
    if (!gLog.end.Sleep(std::chrono::duration<double>(kIdleWarmUp)))
        return false;
    Snapshot first = Snapshot::Opening(gLog.windowThread.load());
    if (!gLog.end.Sleep(std::chrono::duration<double>(seconds)))
        return false;
    Snapshot last = Snapshot::Closing(gLog.windowThread.load());
    use->Add(first, last, gLog.windowThread.load(), gLog.controlThread);
    bench::close_window(window);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (strcmp(argv[1], "play") != 0 && strcmp(argv[1], "idle") != 0)) {
        fprintf(stderr, "usage: %s play|idle SECONDS\n", argv[0]);
        return 2;
    }
    const bool playing = strcmp(argv[1], "play") == 0;
    const double seconds = atof(argv[2]);
    gLog.intervalsMs.reserve(static_cast<size_t>(seconds * 2000) + 10000);
    gLog.tickCostsUs.reserve(static_cast<size_t>(seconds * 2000) + 10000);

    BApplication application("application/x-vnd.varnok-bench-play");
    Usage idleUse;
    int games = 0;
    bool finished = false;
    std::thread control([&] {
        gLog.controlThread = os_thread_id();
        finished = playing ? play(seconds, &games) : idle(seconds, &idleUse);
        if (finished)
            be_app->PostMessage(B_QUIT_REQUESTED);
    });
    application.Run();
    gLog.end.ApplicationEnded();
    control.join();
    if (!finished) {
        fprintf(stderr, "%s: the application ended before the measure did\n", argv[0]);
        return 1;
    }
    double peakMb = static_cast<double>(bench::status_kb("VmHWM")) * 1024 / 1e6;

    if (!playing) {
        printf("Idle on the real screen, the game window shown, no game (%.1f s):\n", idleUse.span);
        bench::figure("whole-process CPU when idle", 100 * idleUse.process / idleUse.span, "%", 0.5,
                      bench::kUnder);
        idleUse.Print();
        bench::info("wakes of the whole process per second, idle", idleUse.PerSecond(idleUse.wakes),
                    "/s");
        bench::info("  of the main thread", idleUse.PerSecond(idleUse.mainWakes), "/s");
        bench::info("  of the game window thread", idleUse.PerSecond(idleUse.windowWakes), "/s");
        bench::info("peak resident memory, idle", peakMb, "MB");
        return 0;
    }

    const Usage& use = gLog.use;
    const double pulses = static_cast<double>(gLog.ticks) / gLog.tickSpan;
    const double p99 = bench::percentile(gLog.intervalsMs, 0.99);
    const double cpu = 100 * use.process / use.span;
    const double frames = use.PerSecond(use.frames);
    printf("Play on the real screen, %d games on fresh arenas (%.1f s of play measured):\n", games,
           gLog.tickSpan);
    bench::figure("pulses delivered per second (1000 asked)", pulses, "/s", bench::kPulsesPerSecond,
                  bench::kAtLeast);
    bench::info("interval between ticks, p50", bench::percentile(gLog.intervalsMs, 0.5), "ms");
    bench::figure("interval between ticks, p99", p99, "ms", bench::kIntervalP99Ms, bench::kAtMost);
    bench::info("interval between ticks, max", bench::percentile(gLog.intervalsMs, 1.0), "ms");
    bench::figure("whole-process CPU per second of play", cpu, "%", bench::kPlayCpuPercent,
                  bench::kAtMost);
    use.Print();
    bench::info("one tick on the window thread, mean", mean(gLog.tickCostsUs), "us");
    bench::info("one tick on the window thread, p99", bench::percentile(gLog.tickCostsUs, 0.99),
                "us");
    bench::info("wakes of the whole process per second", use.PerSecond(use.wakes), "/s");
    bench::figure("wakes of the game window thread per second", use.PerSecond(use.windowWakes),
                  "/s", bench::kWindowWakesPerSecond, bench::kAtMost);
    bench::info("frames presented per second", frames, "/s");
    bench::info("window updates per frame", use.UpdatesPerFrame(), "");
    bench::figure("wakes of the main thread per second (frames + 5 %)",
                  use.PerSecond(use.mainWakes), "/s", frames * bench::kMainWakesPerFrame,
                  bench::kAtMost);
    bench::figure("peak resident memory", peakMb, "MB", bench::kPeakMemoryMb, bench::kAtMost);

    bench::record("play.pulses", pulses);
    bench::record("play.p99", p99);
    bench::record("play.cpu", cpu);
    bench::record("play.cpu_main", 100 * use.main / use.span);
    bench::record("play.cpu_window", 100 * use.window / use.span);
    bench::record("play.wakes", use.PerSecond(use.wakes));
    bench::record("play.wakes_main", use.PerSecond(use.mainWakes));
    bench::record("play.wakes_window", use.PerSecond(use.windowWakes));
    bench::record("play.frames", frames);
    bench::record("play.updates_per_frame", use.UpdatesPerFrame());
    bench::record("play.memory", peakMb);
    return 0;
}
