#pragma once

#include <QElapsedTimer>

#include "controls/periodic_timer.h"
#include "qt/precise_wake.h"

namespace tolvane::gui {

// A periodic timer that keeps time: each tick is due one interval after the
// due time of the one before, on a steady clock, so a late tick never delays
// the rest. An interval set from inside a tick applies from that tick's due
// time; set at any other time, or a start, it counts from now.
class QtPeriodicTimer : public PeriodicTimer {
public:
    QtPeriodicTimer();
    void setInterval(std::int32_t milliseconds) override;
    std::int32_t interval() const override { return interval_; }
    void start() override;
    void stop() override;
    bool running() const override { return running_; }

private:
    void fire();
    void arm();

    // Woken at the due time itself, so the window's thread neither spins nor
    // sleeps through the events (the line's among them) before a tick.
    PreciseWake wake_;
    std::int32_t interval_ = 0;
    bool running_ = false;
    bool inTick_ = false;
    bool restartedInTick_ = false;
    std::chrono::steady_clock::time_point due_{};
};

}  // namespace tolvane::gui
