#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tolvane::gui {

// Reads the system's font configuration on a thread of its own while the
// application connects to the display, which is mostly waiting, and then
// fills Qt's font database while the window is built: the first text laid out
// would otherwise wait for both. The fonts found are the same either way.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Once the application exists: returns when the configuration is read, and
    // the thread goes on to fill the font database. Call it before the first widget.
    void fillDatabase();
    // Returns once the thread is done, or stops it before it fills the database.
    void finish();

private:
    enum class Next { Wait, Fill, Stop };
    void run(int (*init)());

    std::mutex mutex_;
    std::condition_variable changed_;
    bool configurationRead_ = false;
    Next next_ = Next::Wait;
    std::thread thread_;
};

}  // namespace tolvane::gui
