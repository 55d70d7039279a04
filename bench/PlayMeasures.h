// What the programs that measure play need around the games: a clock in nanoseconds, a
// fresh window shown and an old one closed, the end of a game for the driving thread to
// sleep on, and percentiles of what was recorded.
#ifndef PLAY_MEASURES_H
#define PLAY_MEASURES_H

#include <Messenger.h>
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

// A window of the measuring program's, shown and given time to reach the screen, and
// reached through a messenger from then on: the application may quit it at any moment.
template <class MeasuredWindow> BMessenger show_window(bool counted) {
    MeasuredWindow* window = new MeasuredWindow(counted);
    BMessenger messenger(window);
    window->Show();
    std::this_thread::sleep_for(kSettle);
    return messenger;
}

// Hidden first, and given time to leave the screen: quitting a shown window from a thread
// other than the application's races with the display, which may post the window's
// deactivation after its looper is gone. Given `teardown` to be torn down too, so that the
// next game does not pay for the display letting go of this window. Reached through a
// messenger: a window the application has already quit is left alone.
inline void close_window(const BMessenger& window, std::chrono::milliseconds teardown = kSettle) {
    BLooper* looper = NULL;
    if (window.LockTarget()) {
        window.Target(&looper);
        static_cast<BWindow*>(looper)->Hide();
        looper->Unlock();
    }
    std::this_thread::sleep_for(kSettle);
    if (window.LockTarget()) {
        window.Target(&looper);
        looper->Quit();
    }
    std::this_thread::sleep_for(teardown);
}

// Games never overlap: the window's thread signals the end of one, and the thread that
// drives the games waits for it without costing anything meanwhile. The application's end
// ends every wait: no game is coming any more.
class GameEnd {
public:
    void Signal() {
        std::lock_guard<std::mutex> guard(fMutex);
        fOver = true;
        fSignal.notify_one();
    }
    void ApplicationEnded() {
        std::lock_guard<std::mutex> guard(fMutex);
        fEnded = true;
        fSignal.notify_one();
    }
    bool Ended() {
        std::lock_guard<std::mutex> guard(fMutex);
        return fEnded;
    }
    // Sleeps for `time`, or until the application ends; false if it has.
    bool Sleep(std::chrono::duration<double> time) {
        std::unique_lock<std::mutex> guard(fMutex);
        fSignal.wait_for(guard, time, [this] { return fEnded; });
        return !fEnded;
    }
    // False once the application has ended.
    bool Wait() {
        std::unique_lock<std::mutex> guard(fMutex);
        fSignal.wait(guard, [this] { return fOver || fEnded; });
        fOver = false;
        return !fEnded;
    }

private:
    std::mutex fMutex;
    std::condition_variable fSignal;
    bool fOver = false;
    bool fEnded = false;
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
