#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "controls/file_dialog.h"

class QWidget;

namespace tolvane::gui {

// The open and save dialogs on QFileDialog.
class QtFileDialog : public FileDialog {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    // The folder both dialogs open in; empty for the working folder.
    void setFolder(const QString& folder) { folder_ = folder; }
    const QString& folder() const { return folder_; }
    // A file was chosen in a dialog, in this folder.
    std::function<void(const QString& folder)> onFolderChosen;
    std::optional<std::string> showSave(const FileDialogRequest& request) override;
    std::optional<std::string> showOpen(const FileDialogRequest& request) override;

    // "Description|pattern|..." as Qt's name filters, one per pair.
    static QStringList nameFilters(const std::string& filter);

private:
    std::optional<std::string> show(const FileDialogRequest& request, bool save);

    QWidget* parent_ = nullptr;
    QString folder_;
};

}  // namespace tolvane::gui
