#pragma once

#include <QString>

class QWidget;

namespace tolvane::gui {

// Gives every control of the window (found by its name) and every item of its
// menus the tooltip that says what it does, with its key where it has one.
// Safe to call again once more items are there.
void giveToolTips(QWidget* window);

// A slider's tooltip: the channel's position, offset and angle.
QString sliderToolTip(int channel, int position);
// The step time's tooltip: `tip`, and what the board plays of a time it cannot hold exactly.
QString stepTimeToolTip(const QString& tip, int milliseconds);

}  // namespace tolvane::gui
