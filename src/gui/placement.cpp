/*
 * Finds four controls by object name and unites their screen rectangles into one bounding box.
 */
#include "gui/placement.h"

#include <QWidget>

namespace tolvane::gui {

QRect controlsToKeepInSight(const QWidget* mainWindow) {
    QRect clear;
    // A name not found is skipped; if none is found, the result stays null.
    for (const char* name : {"Label2", "ComboPort", "CWButtonMainOnOff", "FrameFlash"})
        if (const auto* w = mainWindow->findChild<const QWidget*>(QLatin1String(name)))
            clear |= QRect(w->parentWidget()->mapToGlobal(w->geometry().topLeft()), w->size());
    return clear;
}

}  // namespace tolvane::gui
