#include "WakeSignal.h"

#include <chrono>

namespace BPrivate {

WakeSignal::WakeSignal() = default;

WakeSignal::~WakeSignal() = default;

void WakeSignal::Notify() {
    fCondition.notify_one();
}

void WakeSignal::Wait(std::unique_lock<std::mutex>& guard, bigtime_t deadline) {
    if (deadline == B_INFINITE_TIMEOUT) {
        fCondition.wait(guard);
        return;
    }
    std::chrono::steady_clock::time_point until{std::chrono::microseconds(deadline)};
    fCondition.wait_until(guard, until);
}

} // namespace BPrivate
