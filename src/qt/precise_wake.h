#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tolvane::gui {

// One wake-up at a point on the steady clock, to the tenth of a millisecond
// where the system allows (a timer descriptor in the event loop), else to the
// millisecond Qt's timers count. The window's thread sleeps until then:
// nothing spins and nothing blocks the events in between.
class PreciseWake {
public:
    PreciseWake();
    ~PreciseWake();
    PreciseWake(const PreciseWake&) = delete;
    PreciseWake& operator=(const PreciseWake&) = delete;

    // Replaces any wake-up set before.
    void wakeAt(std::chrono::steady_clock::time_point at);
    void cancel();
    bool armed() const { return armed_; }

    std::function<void()> onWake;

private:
    void fire();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer fallback_;
    bool armed_ = false;
};

}  // namespace tolvane::gui
