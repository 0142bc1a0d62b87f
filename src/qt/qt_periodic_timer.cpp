#include "qt/qt_periodic_timer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tolvane::gui {

namespace {
// Waking from idle takes the system about a tenth of a millisecond: the wake
// comes that much early and the rest is waited out on the spot, a pause of
// the window's thread too short to matter to anything else.
constexpr std::chrono::microseconds kWakeEarly{120};
}  // namespace

QtPeriodicTimer::QtPeriodicTimer() {
    wake_.onWake = [this] { fire(); };
}

void QtPeriodicTimer::setInterval(std::int32_t milliseconds) {
    interval_ = std::max<std::int32_t>(milliseconds, 0);
    if (running_ && !inTick_) start();
}

void QtPeriodicTimer::start() {
    running_ = true;
    due_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval_);
    if (inTick_) restartedInTick_ = true;
    arm();
}

void QtPeriodicTimer::stop() {
    running_ = false;
    wake_.cancel();
}

void QtPeriodicTimer::fire() {
    if (!running_) return;
    const auto now = std::chrono::steady_clock::now();
    if (due_ - now > kWakeEarly) {
        // A wake-up on a timer that counts whole milliseconds may come earlier still.
        arm();
        return;
    }
    while (std::chrono::steady_clock::now() < due_) std::this_thread::yield();
    const auto due = due_;
    inTick_ = true;
    restartedInTick_ = false;
    if (onTick) onTick();
    inTick_ = false;
    if (!running_ || restartedInTick_) return;
    due_ = due + std::chrono::milliseconds(interval_);
    arm();
}

void QtPeriodicTimer::arm() { wake_.wakeAt(due_ - kWakeEarly); }

}  // namespace tolvane::gui
