#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class QSettings;
class QWidget;

namespace tolvane::gui {

// Keeps where a window is in the settings, under its own key, whenever it
// moves or changes size, and puts it back there at the next start.
class WindowPlace : public QObject {
public:
    WindowPlace(QWidget* window, QSettings& settings, const QString& key);

    // Moves the window (and sizes it, when it can be sized) where it was
    // last, if that place lies on a screen there is now; says whether it did.
    bool restore();
    // The same with the screens given by their geometries.
    bool restore(const QList<QRect>& screens);

    // Whether the frame `place` lies on one of the screens, given by their geometries.
    static bool onScreens(const QRect& place, const QList<QRect>& screens);
    static bool onScreens(QPoint topLeft, QSize size, const QList<QRect>& screens);

    // The key the main window keeps its place under.
    static constexpr const char* kMainWindow = "MainWindow";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keep();

    QWidget* window_;
    QSettings& settings_;
    QString key_;
};

}  // namespace tolvane::gui
