#include "qt/qt_periodic_timer.h"

#include <algorithm>
#include <chrono>

namespace tolvane::gui {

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
    // A wake-up on a timer that counts whole milliseconds may come early.
    if (std::chrono::steady_clock::now() < due_) {
        arm();
        return;
    }
    const auto due = due_;
    inTick_ = true;
    restartedInTick_ = false;
    if (onTick) onTick();
    inTick_ = false;
    if (!running_ || restartedInTick_) return;
    due_ = due + std::chrono::milliseconds(interval_);
    arm();
}

void QtPeriodicTimer::arm() { wake_.wakeAt(due_); }

}  // namespace tolvane::gui
