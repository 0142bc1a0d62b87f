#pragma once

#include <cstdint>
#include <functional>

namespace tolvane {

// A periodic timer whose ticks arrive on the window's thread.
class PeriodicTimer {
public:
    virtual ~PeriodicTimer() = default;
    virtual void setInterval(std::int32_t milliseconds) = 0;
    virtual std::int32_t interval() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;

    std::function<void()> onTick;
};

}  // namespace tolvane
