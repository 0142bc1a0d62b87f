#pragma once

#include <QIcon>

namespace tolvane::gui {

// The program's icon in every size drawn for it, from PNGs built into the
// program (no SVG plugin needed). Needs the QGuiApplication to exist.
QIcon appIcon();

}  // namespace tolvane::gui
