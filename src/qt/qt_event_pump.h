#pragma once

#include "controls/event_pump.h"
#include "controls/regional_settings.h"

namespace tolvane::gui {

class QtEventPump : public EventPump {
public:
    // Sleeps until something happens, so a wait does not spin.
    void PumpEvents() override;
};

}  // namespace tolvane::gui
