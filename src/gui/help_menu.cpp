/*
 * Adds the Help menu to the main window and builds the windows behind its items. The shortcut list
 * and the manual are made on demand by the same steps: helpWindow() gives a dialog with a Close
 * button, the content goes in above that button, and present() brings it to the front. While such
 * a window is open, a pointer to it is kept and a second request only raises it. The shortcut list
 * joins keys read from the live menus and window actions with a fixed table for the keys that have
 * no action.
 */
#include "gui/help_menu.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/version.h"

namespace tolvane::gui {

namespace {

// Keys that belong to no menu item.
struct OtherKey {
    const char* where;
    const char* command;
    const char* keys;
};
// Display text only: a key handled elsewhere that changes has to be changed here by hand as well.
constexpr OtherKey kOtherKeys[] = {
    {"Offset boxes", "Moves the slider to the offset typed", "Enter"},
    {"Step list", "Shows the selected step on the sliders", "Enter"},
    {"Step list", "Selects several steps", "Shift+click, Ctrl+click"},
    {"Interpolation", "OK", "Enter"},
    {"Interpolation", "Annulla", "Esc"},
    {"Sequence Chart", "Selects the step before or after", "Left, Right"},
    {"Sequence Chart", "Selects the first or the last step", "Home, End"},
    {"Sequence Chart", "Shows the selected step on the servos", "Enter"},
    {"Sequence Chart", "Starts or stops \"PC Emu\"", "Space"},
    {"Sequence Chart", "Zooms in, zooms out, shows all of the sequence", "Ctrl++, Ctrl+-, Ctrl+0"},
    {"Sequence Chart", "Zooms about the pointer, scrolls in time", "Ctrl+wheel, wheel"},
    {"Sequence Chart", "Selects several steps", "Shift+click, Ctrl+click, a drag along the numbers"},
    {"Sequence Chart", "While dragging a level: every shown level; an edge: exact ms", "Shift"},
    {"Sequence Chart", "Lets go of a drag", "Esc"},
    {"Every window", "The next and the previous control", "Tab, Shift+Tab"},
};

QDialog* helpWindow(QMainWindow* parent, const QString& title, const char* name) {
    auto* dialog = new QDialog(parent, Qt::Window);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    // Closing deletes the dialog, which clears the QPointer its caller keeps; the next request
    // then builds a new one, so the shortcut list is read afresh.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // It goes with the main window and keeps nothing running.
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button has the reject role, so its click arrives as rejected().
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    return dialog;
}

void addAbove(QDialog* dialog, QWidget* content) {
    // The cast relies on the QVBoxLayout that helpWindow() sets. Index 0 puts the content over the
    // buttons, and stretch 1 gives it the spare height.
    static_cast<QVBoxLayout*>(dialog->layout())->insertWidget(0, content, 1);
}

void present(QDialog* dialog) {
    // For a window already open, show() changes nothing; raising and activating bring it out from
    // behind others.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace

// The menu is appended to the bar as it stands, so menus meant to come before Help must be added
// earlier.
HelpMenu::HelpMenu(QMainWindow* window) : QObject(window), window_(window) {
    menu_ = window->menuBar()->addMenu(QStringLiteral("&Help"));
    menu_->setObjectName(QStringLiteral("Help"));
    QAction* keys = menu_->addAction(QStringLiteral("Keyboard Shortcuts"));
    QAction* manual = menu_->addAction(QStringLiteral("Manual"));
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    menu_->addSeparator();
    QAction* about = menu_->addAction(QStringLiteral("About Tolvane"));
    // With the default context F1 would work only while the main window is active; this way it
    // also answers from the program's other windows.
    for (QAction* a : {keys, manual, about}) a->setShortcutContext(Qt::ApplicationShortcut);
    connect(keys, &QAction::triggered, this, &HelpMenu::showShortcuts);
    connect(manual, &QAction::triggered, this, &HelpMenu::showManual);
    connect(about, &QAction::triggered, this, &HelpMenu::showAbout);
}

void HelpMenu::showShortcuts() {
    if (shortcuts_) return present(shortcuts_);
    shortcuts_ = helpWindow(window_, QStringLiteral("Keyboard Shortcuts"), "KeyboardShortcuts");
    auto* list = new QTreeWidget(shortcuts_);
    list->setObjectName(QStringLiteral("Shortcuts"));
    list->setAccessibleName(QStringLiteral("Keyboard Shortcuts"));
    list->setHeaderLabels({QStringLiteral("Command"), QStringLiteral("Keys")});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Read from the menus as they are now, so every item that has keys is there.
    for (QAction* top : window_->menuBar()->actions()) {
        // A bar entry without a menu has no items to list.
        if (!top->menu()) continue;
        for (QAction* a : top->menu()->actions()) {
            if (a->shortcuts().isEmpty()) continue;
            QStringList keys;
            for (const QKeySequence& k : a->shortcuts()) keys << k.toString(QKeySequence::NativeText);
            // The item joins the list through its parent argument, and the list owns it. Mnemonic
            // marks are dropped, so "&Help" and "Manual" give the row "Help › Manual" with F1
            // beside it; several shortcuts of one action share a row, separated by commas.
            new QTreeWidgetItem(list,
                                {top->text().remove('&') + QStringLiteral(" \u203A ") + a->text().remove('&'),
                                 keys.join(QStringLiteral(", "))});
        }
    }
    // The window's own keys for its buttons, named "panel › button".
    for (QAction* a : window_->actions()) {
        if (a->shortcuts().isEmpty()) continue;
        new QTreeWidgetItem(list, {a->text(), a->shortcut().toString(QKeySequence::NativeText)});
    }
    for (const OtherKey& k : kOtherKeys)
        new QTreeWidgetItem(list, {QStringLiteral("%1 \u203A %2").arg(k.where, k.command), k.keys});
    // The command column follows its longest text, so no command is cut.
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    addAbove(shortcuts_, list);
    shortcuts_->resize(520, 360);
    present(shortcuts_);
}

void HelpMenu::showManual() {
    if (manual_) return present(manual_);
    manual_ = helpWindow(window_, QStringLiteral("Tolvane Manual"), "Manual");
    auto* text = new QTextBrowser(manual_);
    text->setObjectName(QStringLiteral("ManualText"));
    text->setAccessibleName(QStringLiteral("Manual"));
    // Links that lead outside the manual are not handed to the desktop's browser.
    text->setOpenExternalLinks(false);
    // A qrc address is read from the resources built into the program, so the manual needs no file
    // on disk.
    text->setSource(QUrl(QString::fromLatin1(kManual)));
    addAbove(manual_, text);
    manual_->resize(640, 720);
    present(manual_);
}

// The message box is modal and returns once it is closed, so no pointer is kept for raising it. It
// shows two Qt versions because the one compiled against is fixed at build time, while qVersion()
// reports the library loaded now, and a shared Qt may be newer.
void HelpMenu::showAbout() {
    QMessageBox::about(
        window_, QStringLiteral("About Tolvane"),
        QStringLiteral("<h3>Tolvane %1</h3>"
                       "<p>Composes motion sequences for a twelve-channel servo board on a serial "
                       "line, drives the servos live and programs the board's flash.</p>"
                       "<p>MIT License. Copyright (c) 2026 The Tolvane developers.</p>"
                       "<p>Built with Qt %2, running on Qt %3.</p>")
            .arg(QString::fromLatin1(kVersion), QStringLiteral(QT_VERSION_STR),
                 QString::fromLatin1(qVersion())));
}

}  // namespace tolvane::gui
