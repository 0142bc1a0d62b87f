#pragma once

#include <QRect>

class QWidget;

namespace tolvane::gui {

// The main window's port list, "PC Control Enable" and "Flash Program" panel,
// in screen coordinates: what a dock must never cover.
QRect controlsToKeepInSight(const QWidget* mainWindow);

}  // namespace tolvane::gui
