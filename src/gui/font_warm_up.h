#pragma once

#include <thread>

namespace tolvane::gui {

// Reads the system's font configuration on a thread of its own while the
// application connects to the display, which is mostly waiting, and then
// fills Qt's font database while the window is built: the first text laid out
// would otherwise wait for both. The fonts found are the same either way.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp() { finish(); }
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Once the application exists: returns when the configuration is read, and
    // a thread goes on to fill the font database. Call it before the first widget.
    void fillDatabase();
    // Returns once the thread is done.
    void finish();

private:
    std::thread thread_;
};

}  // namespace tolvane::gui
