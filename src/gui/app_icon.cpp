#include "gui/app_icon.h"

#include <QDir>

namespace tolvane::gui {

QIcon appIcon() {
    // Every size the build drew is taken, each at the size read from its file.
    const QDir icons(QStringLiteral(":/icons"));
    QIcon icon;
    for (const QString& name : icons.entryList({QStringLiteral("tolvane-*.png")}, QDir::Files))
        icon.addFile(icons.filePath(name));
    return icon;
}

}  // namespace tolvane::gui
