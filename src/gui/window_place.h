#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

class QSettings;
class QWidget;

namespace tolvane::gui {

// Keeps where a window is in the settings, under its own key, whenever it
// moves or changes size, and puts it back there at the next start.
class WindowPlace : public QObject {
public:
    WindowPlace(QWidget* window, QSettings& settings, const QString& key);
    ~WindowPlace() override;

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
    // How long the window stays where it is before that is kept; a quit keeps it at once.
    static constexpr int kKeepAfterMs = 1000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keep();
    // What waits to be kept, now.
    void keepNow();

    QWidget* window_;
    QSettings& settings_;
    QString key_;
    QTimer keepLater_;
};

}  // namespace tolvane::gui
