#pragma once

#include <QList>
#include <QObject>
#include <QRect>

class QMainWindow;
class QSettings;

namespace tolvane::gui {

// Keeps how a main window's docks are arranged (docked or floating, where,
// open or closed) in the settings when the program ends, and arranges them so
// at the next start.
class DockState : public QObject {
public:
    DockState(QMainWindow* window, QSettings& settings);

    // Arranges the docks as they were last, if anything was kept; a floating
    // dock whose place lies on no screen there is now is docked instead.
    bool restore();
    // The same with the screens given by their geometries.
    bool restore(const QList<QRect>& screens);
    void keep();

    static constexpr const char* kKey = "windows/MainWindow/docks";

private:
    QMainWindow* window_;
    QSettings& settings_;
};

}  // namespace tolvane::gui
