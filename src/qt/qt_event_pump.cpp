#include "qt/qt_event_pump.h"

#include <QCoreApplication>

namespace tolvane::gui {

QtEventPump::QtEventPump() {
    wakeUp_.setSingleShot(true);
    wakeUp_.setInterval(kWakeUpMs);
}

void QtEventPump::PumpEvents() {
    // Only waits run it, so an idle program is not woken.
    if (!wakeUp_.isActive()) wakeUp_.start();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace tolvane::gui
