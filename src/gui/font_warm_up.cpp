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
    if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"))) thread_ = std::thread(init);
}

void FontWarmUp::fillDatabase() {
    if (!thread_.joinable()) return;
    thread_.join();
    // Filled under Qt's own lock, which holds back a widget that needs a font meanwhile;
    // one that comes first fills it itself, and this finds it full.
    thread_ = std::thread([] { QFontDatabase::families(); });
}

void FontWarmUp::finish() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace tolvane::gui
