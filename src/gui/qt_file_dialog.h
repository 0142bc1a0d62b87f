#pragma once

#include <QStringList>

#include "controls/file_dialog.h"

class QWidget;

namespace tolvane::gui {

// The open and save dialogs on QFileDialog.
class QtFileDialog : public FileDialog {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    std::optional<std::string> showSave(const FileDialogRequest& request) override;
    std::optional<std::string> showOpen(const FileDialogRequest& request) override;

    // "Description|pattern|..." as Qt's name filters, one per pair.
    static QStringList nameFilters(const std::string& filter);

private:
    std::optional<std::string> show(const FileDialogRequest& request, bool save);

    QWidget* parent_ = nullptr;
};

}  // namespace tolvane::gui
