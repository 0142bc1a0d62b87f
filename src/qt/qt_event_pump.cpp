#include "qt/qt_event_pump.h"

#include <QCoreApplication>

namespace tolvane::gui {

void QtEventPump::PumpEvents() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

}  // namespace tolvane::gui
