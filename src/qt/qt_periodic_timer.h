#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "controls/periodic_timer.h"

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

    QTimer timer_;
    QElapsedTimer clock_;
    std::int32_t interval_ = 0;
    bool running_ = false;
    bool inTick_ = false;
    bool restartedInTick_ = false;
    qint64 dueNs_ = 0;
};

}  // namespace tolvane::gui
