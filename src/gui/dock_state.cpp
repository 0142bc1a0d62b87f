#include "gui/dock_state.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>

#include "gui/window_place.h"

namespace tolvane::gui {

namespace {

// Changes when what the window docks changes, so that an old arrangement is not forced on a new one.
constexpr int kVersion = 1;

}  // namespace

DockState::DockState(QMainWindow* window, QSettings& settings)
    : QObject(window), window_(window), settings_(settings) {
    // Every way out of the program leaves the event loop; the docks are still there then.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &DockState::keep);
}

bool DockState::restore() {
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens()) screens << s->geometry();
    return restore(screens);
}

bool DockState::restore(const QList<QRect>& screens) {
    const QByteArray state = settings_.value(QLatin1String(kKey)).toByteArray();
    if (state.isEmpty() || !window_->restoreState(state, kVersion)) return false;
    for (QDockWidget* dock : window_->findChildren<QDockWidget*>())
        if (dock->isFloating() && !WindowPlace::onScreens(dock->frameGeometry(), screens))
            dock->setFloating(false);
    return true;
}

void DockState::keep() {
    const QByteArray state = window_->saveState(kVersion);
    // Unchanged, nothing is set: QSettings would write its file again at every end.
    if (settings_.value(QLatin1String(kKey)).toByteArray() != state)
        settings_.setValue(QLatin1String(kKey), state);
}

}  // namespace tolvane::gui
