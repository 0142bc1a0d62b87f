#pragma once

#include <QTimer>

#include "controls/event_pump.h"

namespace tolvane::gui {

class QtEventPump : public EventPump {
public:
    QtEventPump();
    // Sleeps until something happens, so a wait does not spin, but never
    // longer than a wake-up interval, so a wait can look at its deadline.
    void PumpEvents() override;

    static constexpr int kWakeUpMs = 50;

private:
    QTimer wakeUp_;
};

}  // namespace tolvane::gui
