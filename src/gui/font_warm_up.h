#pragma once

#include <thread>

namespace tolvane::gui {

// Reads the system's font configuration on a thread of its own while the
// application connects to the display, which is mostly waiting: the first text
// laid out would otherwise read it then, a quarter of the time to the first
// paint. The fonts found are the same either way.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp() { wait(); }
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Returns once the configuration is read; call it before the first widget.
    void wait();

private:
    std::thread thread_;
};

}  // namespace tolvane::gui
