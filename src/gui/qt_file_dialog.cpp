#include "gui/qt_file_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "gui/bindings.h"
#include "qt/file_names.h"

namespace tolvane::gui {

QStringList QtFileDialog::nameFilters(const std::string& filter) {
    const QStringList parts = qs(filter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        // Qt reads the patterns from the parentheses, separated by spaces.
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << (description.endsWith('(' + patterns + ')') ? description
                                                               : description + " (" + patterns + ')');
    }
    return filters;
}

std::optional<std::string> QtFileDialog::showSave(const FileDialogRequest& request) {
    return show(request, true);
}

std::optional<std::string> QtFileDialog::showOpen(const FileDialogRequest& request) {
    return show(request, false);
}

std::optional<std::string> QtFileDialog::show(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(parent_);
    if (!folder_.isEmpty()) dialog.setDirectory(folder_);
    // Qt's own dialog everywhere, so the suffix and the filters behave alike on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt's own question comes before a save replaces an existing file.
    const QStringList filters = nameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
    QString suffix = qs(request.defaultExtension);
    if (suffix.startsWith('.')) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!request.proposedName.empty()) dialog.selectFile(qs(request.proposedName));
    // QFileDialog has no read-only check box, so hideReadOnly needs nothing here.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    folder_ = QFileInfo(chosen.front()).absolutePath();
    if (onFolderChosen) onFolderChosen(folder_);
    return nameBytes(chosen.front()).toStdString();
}

}  // namespace tolvane::gui
