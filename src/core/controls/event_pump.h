#pragma once

namespace tolvane {

// One pass of the window's event processing, for waits that must not block.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void PumpEvents() = 0;
};

}  // namespace tolvane
