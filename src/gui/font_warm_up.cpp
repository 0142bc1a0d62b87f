#include "gui/font_warm_up.h"

#include <dlfcn.h>

#include <QFontDatabase>
#include <QStringList>

namespace tolvane::gui {

FontWarmUp::FontWarmUp() {
    // Fontconfig as Qt's font database uses it, found among the libraries already loaded: where
    // Qt uses none there is nothing to read ahead. Reading it twice at once would be safe, only
    // slower, so the first widget waits for this one.
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        thread_ = std::thread([this, init] { run(init); });
}

FontWarmUp::~FontWarmUp() { finish(); }

void FontWarmUp::finish() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        if (next_ == Next::Wait) next_ = Next::Stop;
    }
    changed_.notify_all();
    thread_.join();
}

void FontWarmUp::run(int (*init)()) {
    init();
    std::unique_lock lock(mutex_);
    configurationRead_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return next_ != Next::Wait; });
    if (next_ != Next::Fill) return;
    lock.unlock();
    // Filled under Qt's own lock, which holds back a widget that needs a font meanwhile;
    // one that comes first fills it itself, and this finds it full.
    QFontDatabase::families();
}

void FontWarmUp::fillDatabase() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    next_ = Next::Fill;
    changed_.notify_all();
    changed_.wait(lock, [this] { return configurationRead_; });
}

}  // namespace tolvane::gui
