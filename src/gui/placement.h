#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace tolvane::gui {

// Where a second window opens beside the main window. All rectangles are
// frames (with the window manager's decorations) in screen coordinates.
struct BesideRequest {
    // The screen's available area.
    QRect room;
    QRect main;
    // What of the main window stays in sight whatever happens.
    QRect keepClear;
    // The window at the size it wants, and the smallest at which it is still legible.
    QSize preferred;
    QSize smallest;
    int gap = 12;
};

// Beside the main window at its own size where the screen allows (right,
// else left), else beside it at the size that fits down to the smallest,
// else below it; covering nothing of the main window. On a screen too small
// for any of that it covers some of the main window, but never `keepClear`.
QRect placeBeside(const BesideRequest& request);

// The main window's port list, "PC Control Enable" and "Flash Program" panel,
// in screen coordinates: what a window beside it must never cover.
QRect controlsToKeepInSight(const QWidget* mainWindow);

}  // namespace tolvane::gui
