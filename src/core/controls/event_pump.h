#pragma once

#include <chrono>

namespace tolvane {

// One pass of the window's event processing, for waits that must not block.
class EventPump {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~EventPump() = default;
    // Returns after at least one event, or after a short while without any,
    // so a wait can look at the time.
    virtual void PumpEvents() = 0;
    // The time waits measure their deadlines by.
    virtual Clock::time_point now() const { return Clock::now(); }
};

}  // namespace tolvane
