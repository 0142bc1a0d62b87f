/*
 * Keeps a newest-first list of absolute file paths and the folder for the dialogs, stores both in
 * the settings and rebuilds a submenu after each change of the list. A path enters the list
 * through the form's onFileUsed callback; the load methods only forward to the form. The callbacks
 * set in the form and the dialog capture this object, so both must outlive it, and the destructor
 * clears them.
 */
#include "gui/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "gui/qt_file_dialog.h"
#include "qt/file_names.h"

namespace tolvane::gui {

namespace {

std::string pathBytes(const QString& path) { return nameBytes(path).toStdString(); }

}  // namespace

RecentFiles::RecentFiles(Form1& form, QMenu* fileMenu, QAction* before, QSettings& settings,
                         MessageBoxes& messages, QtFileDialog& dialog)
    : QObject(fileMenu), form_(form), settings_(settings), messages_(messages), dialog_(dialog) {
    files_ = settings_.value(kFilesKey).toStringList();
    files_.removeAll(QString());
    if (files_.size() > kMost) files_.erase(files_.begin() + kMost, files_.end());
    const QString folder = settings_.value(kFolderKey).toString();
    // A folder that has since been deleted is passed over, and the dialog keeps the one it had.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog_.setFolder(folder);
    dialog_.onFolderChosen = [this](const QString& chosen) { settings_.setValue(kFolderKey, chosen); };

    menu_ = new QMenu(QStringLiteral("Recent Files"), fileMenu);
    menu_->setObjectName(QStringLiteral("RecentFiles"));
    menu_->setToolTipsVisible(true);
    fileMenu->insertMenu(before, menu_);
    if (before) fileMenu->insertSeparator(before);
    refreshMenu();

    form_.onFileUsed = [this](const std::string& path) { used(nameText(QByteArray::fromStdString(path))); };
}

RecentFiles::~RecentFiles() {
    form_.onFileUsed = nullptr;
    dialog_.onFolderChosen = nullptr;
}

bool RecentFiles::load(const QString& path) {
    // A relative name means the working folder, which the list cannot keep.
    return form_.LoadFile(pathBytes(QFileInfo(path).absoluteFilePath()));
}

bool RecentFiles::loadAtStart(const QString& path) {
    return form_.LoadStartFile(pathBytes(QFileInfo(path).absoluteFilePath()));
}

void RecentFiles::used(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removing the path first moves a reused file to the front instead of listing it twice: with
    // A, B, C, using C gives C, A, B.
    files_.removeAll(absolute);
    files_.prepend(absolute);
    if (files_.size() > kMost) files_.erase(files_.begin() + kMost, files_.end());
    const QString folder = QFileInfo(absolute).absolutePath();
    dialog_.setFolder(folder);
    // Setting the dialog's folder does not fire onFolderChosen, so the folder is stored here as
    // well.
    settings_.setValue(kFolderKey, folder);
    keep();
}

void RecentFiles::choose(const QString& path) {
    // Tested first, so while loading is disabled a missing file is not dropped from the list
    // either.
    if (!form_.LoadBuffer.enabled()) return;
    if (!QFileInfo::exists(path)) {
        files_.removeAll(path);
        keep();
        messages_.informationWithDetails("Load", "File Not Found! Removed from Recent Files.",
                                         pathBytes(path));
        return;
    }
    form_.LoadFile(pathBytes(path));
}

void RecentFiles::keep() {
    settings_.setValue(kFilesKey, files_);
    refreshMenu();
}

void RecentFiles::refreshMenu() {
    menu_->clear();
    for (int i = 0; i < files_.size(); ++i) {
        const QString path = files_[i];
        const QFileInfo info(path);
        // The name first, so files of one name in two folders tell apart by what follows.
        const QString text =
            QStringLiteral("&%1  %2  (%3)")
                .arg(i + 1)
                .arg(info.fileName().replace('&', QStringLiteral("&&")),
                     QDir::toNativeSeparators(info.absolutePath()).replace('&', QStringLiteral("&&")));
        // The single ampersand makes the number the entry's mnemonic; doubled ones show as one.
        // Name and folder are filled in by one arg call, so a "%3" within a file name is not taken
        // for a placeholder.
        QAction* a = menu_->addAction(text);
        a->setToolTip(QDir::toNativeSeparators(path));
        connect(a, &QAction::triggered, this, [this, path] { choose(path); });
    }
    menu_->setEnabled(!files_.isEmpty());
}

}  // namespace tolvane::gui
