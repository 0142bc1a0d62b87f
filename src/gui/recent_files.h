#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "app/form1.h"

class QAction;
class QMenu;
class QSettings;

namespace tolvane::gui {

class QtFileDialog;

// "Recent Files" in the "File" menu: the last files loaded or saved, newest
// first, and the folder the file dialogs open in, both kept in the settings.
class RecentFiles : public QObject {
public:
    // Adds its submenu to `fileMenu` before `before` (or at its end).
    RecentFiles(Form1& form, QMenu* fileMenu, QAction* before, QSettings& settings, MessageBoxes& messages,
                QtFileDialog& dialog);
    ~RecentFiles() override;

    // Newest first.
    QStringList files() const { return files_; }
    QMenu* menu() const { return menu_; }

    // Loads a file named outside the dialogs (the command line, a drop), the
    // way "Load Buffer" loads the one its dialog chose; says whether it did.
    bool load(const QString& path);
    // The file named on the command line: says so when it is not loaded because
    // the unsaved work it would replace is kept.
    bool loadAtStart(const QString& path);

    static constexpr int kMost = 8;
    static constexpr const char* kFilesKey = "files/recent";
    static constexpr const char* kFolderKey = "files/folder";

private:
    void used(const QString& path);
    void choose(const QString& path);
    void refreshMenu();
    void keep();

    Form1& form_;
    QSettings& settings_;
    MessageBoxes& messages_;
    QtFileDialog& dialog_;
    QMenu* menu_ = nullptr;
    QStringList files_;
};

}  // namespace tolvane::gui
