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

// Moves the main window to make room for a window of these sizes (without
// frames) beside it: the pair is centred where both fit, else the main window
// goes to the screen's left edge when that leaves room for the other.
void makeRoomBeside(QWidget* mainWindow, QSize preferred, QSize smallest);

// Sizes and moves `window` (sizes without its frame) to its place beside the
// main window on the main window's screen. Best once the main window shows,
// when its decorations are known.
void placeBesideMain(QWidget* window, QSize preferred, QSize smallest, const QWidget* mainWindow);

// The main window's port list, "PC Control Enable" and "Flash Program" panel,
// in screen coordinates: what a window beside it must never cover.
QRect controlsToKeepInSight(const QWidget* mainWindow);

}  // namespace tolvane::gui
