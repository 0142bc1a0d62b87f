#include "qt/qt_periodic_timer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tolvane::gui {

namespace {
constexpr qint64 kNsPerMs = 1'000'000;
// Qt's timers count whole milliseconds and may wake up to one late, so Qt is
// asked to wake one to two milliseconds early and the rest is slept here: a
// short pause of the window's thread, not a spin.
constexpr qint64 kWakeEarlyNs = kNsPerMs;
constexpr qint64 kFinalSleepNs = 2 * kNsPerMs + kNsPerMs / 2;
}  // namespace

QtPeriodicTimer::QtPeriodicTimer() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
}

void QtPeriodicTimer::setInterval(std::int32_t milliseconds) {
    interval_ = std::max<std::int32_t>(milliseconds, 0);
    if (running_ && !inTick_) start();
}

void QtPeriodicTimer::start() {
    running_ = true;
    dueNs_ = clock_.nsecsElapsed() + interval_ * kNsPerMs;
    if (inTick_) restartedInTick_ = true;
    arm();
}

void QtPeriodicTimer::stop() {
    running_ = false;
    timer_.stop();
}

void QtPeriodicTimer::fire() {
    if (!running_) return;
    const qint64 left = dueNs_ - clock_.nsecsElapsed();
    if (left > kFinalSleepNs) {
        arm();
        return;
    }
    if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    const qint64 due = dueNs_;
    inTick_ = true;
    restartedInTick_ = false;
    if (onTick) onTick();
    inTick_ = false;
    if (!running_ || restartedInTick_) return;
    dueNs_ = due + interval_ * kNsPerMs;
    arm();
}

void QtPeriodicTimer::arm() {
    const qint64 left = std::max<qint64>(0, dueNs_ - clock_.nsecsElapsed() - kWakeEarlyNs);
    timer_.start(std::chrono::milliseconds(left / kNsPerMs));
}

}  // namespace tolvane::gui
