/*
 * Builds a periodic tick from a single-shot timer and an elapsed-time clock. start() sets the due
 * time, arm() waits for it, and fire() runs onTick and plans the next tick from the old due time,
 * so a late tick does not delay those after it.
 */
#include "qt_periodic_timer.h"

#include <algorithm>
#include <chrono>

namespace tolvane::gui {

namespace {
constexpr qint64 kNsPerMs = 1'000'000;
}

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
    // Qt may wake a little early; the tick waits for its due time.
    if (clock_.nsecsElapsed() < dueNs_ - kNsPerMs / 2) {
        arm();
        return;
    }
    const qint64 due = dueNs_;
    inTick_ = true;
    restartedInTick_ = false;
    if (onTick) onTick();
    inTick_ = false;
    // A stop or restart made inside onTick has already settled what comes next.
    if (!running_ || restartedInTick_) return;
    dueNs_ = due + interval_ * kNsPerMs;
    arm();
}

void QtPeriodicTimer::arm() {
    const qint64 left = std::max<qint64>(0, dueNs_ - clock_.nsecsElapsed());
    // Rounds to the nearest millisecond: 7.4 ms left waits 7, and fire() accepts a wake up to half
    // a millisecond early.
    timer_.start(std::chrono::milliseconds((left + kNsPerMs / 2) / kNsPerMs));
}

}  // namespace tolvane::gui
