#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

class QMainWindow;
class QMenu;

namespace tolvane::gui {

// The menu "Help" of the main window: a window listing every key, the manual,
// and what Tolvane is. Its windows belong to the main window.
class HelpMenu : public QObject {
public:
    // Appends "Help" to the window's menu bar.
    explicit HelpMenu(QMainWindow* window);

    QMenu* menu() const { return menu_; }
    // Each opens its window, or raises it when it is open.
    void showShortcuts();
    void showManual();
    void showAbout();

    QDialog* shortcutsWindow() const { return shortcuts_; }
    QDialog* manualWindow() const { return manual_; }

    static constexpr const char* kManual = "qrc:/help/manual.html";

private:
    QMainWindow* window_;
    QMenu* menu_ = nullptr;
    QPointer<QDialog> shortcuts_;
    QPointer<QDialog> manual_;
};

}  // namespace tolvane::gui
