#pragma once

#include <QString>

#include "robot/robot_profile.h"

class QWidget;

namespace tolvane::gui {

// Gives every control of the window (found by its name) and every item of its
// menus the tooltip that says what it does, with its key where it has one.
// Safe to call again once more items are there.
void giveToolTips(QWidget* window);

// The key of a control of the window that acts without a menu item, by the
// control's name: empty for none.
QString keysOf(const QString& name);

// A slider's tooltip: the channel's position, offset and angle; with a robot
// profile, its name and limits too.
QString sliderToolTip(int channel, int position, const ChannelProfile& profile = {});
// The step time's tooltip: `tip`, and what the board plays of a time it cannot hold exactly.
QString stepTimeToolTip(const QString& tip, int milliseconds);

}  // namespace tolvane::gui
