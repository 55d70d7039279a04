// What the programs that measure play need around the games: a clock in nanoseconds, a
// fresh window shown and an old one closed, the end of a game for the driving thread to
// sleep on, and percentiles of what was recorded.
#ifndef PLAY_MEASURES_H
#define PLAY_MEASURES_H

#include <Window.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

inline int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Time for a new window to reach the screen, or an old one to leave it.
const std::chrono::milliseconds kSettle(100);

// A window of the measuring program's, shown and given time to reach the screen.
template <class MeasuredWindow> MeasuredWindow* show_window(bool counted) {
    MeasuredWindow* window = new MeasuredWindow(counted);
    window->Show();
    std::this_thread::sleep_for(kSettle);
    return window;
}

// Hidden first, and given time to leave the screen: quitting a shown window from a thread
// other than the application's races with the display, which may post the window's
// deactivation after its looper is gone. Given `teardown` to be torn down too, so that the
// next game does not pay for the display letting go of this window.
inline void close_window(BWindow* window, std::chrono::milliseconds teardown = kSettle) {
    window->Hide();
    std::this_thread::sleep_for(kSettle);
    if (window->Lock())
        window->Quit();
    std::this_thread::sleep_for(teardown);
}

// Games never overlap: the window's thread signals the end of one, and the thread that
// drives the games waits for it without costing anything meanwhile.
class GameEnd {
public:
    void Signal() {
        std::lock_guard<std::mutex> guard(fMutex);
        fOver = true;
        fSignal.notify_one();
    }
    void Wait() {
        std::unique_lock<std::mutex> guard(fMutex);
        fSignal.wait(guard, [this] { return fOver; });
        fOver = false;
    }

private:
    std::mutex fMutex;
    std::condition_variable fSignal;
    bool fOver = false;
};

// The value below which a share `p` of the values lie (0.5 the median, 1 the largest).
inline double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t i = static_cast<size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    return values[std::min(i, values.size() - 1)];
}

} // namespace bench

#endif
