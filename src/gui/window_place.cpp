#include "gui/window_place.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

namespace tolvane::gui {

namespace {

// A few pixels of a frame may hang over a screen's edge.
constexpr int kSlack = 16;
constexpr int kLargest = 1 << 20;

QString positionKey(const QString& key) { return QStringLiteral("windows/%1/position").arg(key); }
QString sizeKey(const QString& key) { return QStringLiteral("windows/%1/size").arg(key); }

}  // namespace

WindowPlace::WindowPlace(QWidget* window, QSettings& settings, const QString& key)
    : QObject(window), window_(window), settings_(settings), key_(key) {
    window_->installEventFilter(this);
    // Kept once the window has come to rest: a drag moves it many times, and showing it moves it
    // before its first paint, which is no time for writing the settings file.
    keepLater_.setSingleShot(true);
    keepLater_.setInterval(kKeepAfterMs);
    connect(&keepLater_, &QTimer::timeout, this, &WindowPlace::keep);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &WindowPlace::keepNow);
}

WindowPlace::~WindowPlace() { keepNow(); }

void WindowPlace::keepNow() {
    if (!keepLater_.isActive()) return;
    keepLater_.stop();
    keep();
}

bool WindowPlace::onScreens(const QRect& place, const QList<QRect>& screens) {
    if (!place.isValid()) return false;
    return onScreens(place.topLeft(), place.size(), screens);
}

bool WindowPlace::onScreens(QPoint topLeft, QSize size, const QList<QRect>& screens) {
    if (size.width() <= 0 || size.height() <= 0) return false;
    // The settings may hold any numbers: their sums are taken wider than int.
    const qint64 left = topLeft.x();
    const qint64 top = topLeft.y();
    const qint64 right = left + size.width();
    const qint64 bottom = top + size.height();
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        return left >= qint64{screen.left()} - kSlack && top >= qint64{screen.top()} - kSlack &&
               right <= qint64{screen.left()} + screen.width() + kSlack &&
               bottom <= qint64{screen.top()} + screen.height() + kSlack;
    });
}

bool WindowPlace::restore() {
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens()) screens << s->geometry();
    return restore(screens);
}

bool WindowPlace::restore(const QList<QRect>& screens) {
    const QPoint position = settings_.value(positionKey(key_)).toPoint();
    QSize size = settings_.value(sizeKey(key_)).toSize();
    if (!settings_.contains(positionKey(key_)) || !size.isValid()) return false;
    const bool sizable = window_->minimumSize() != window_->maximumSize();
    if (!sizable) size = window_->size();
    size = size.expandedTo(window_->minimumSize());
    // The decorations, as far as the window manager has told them yet.
    const QSize frame = window_->frameGeometry().size() - window_->size();
    // Larger than any screen is no place either, and would overflow below.
    if (size.width() > kLargest || size.height() > kLargest) return false;
    if (!onScreens(position, size + frame, screens)) return false;
    if (sizable) window_->resize(size);
    window_->move(position);
    return true;
}

void WindowPlace::keep() {
    // pos() is the frame's corner, which move() takes back; size() is without the frame.
    // Unchanged, nothing is set: QSettings would write its file again at every start.
    if (settings_.value(positionKey(key_)).toPoint() != window_->pos() ||
        !settings_.contains(positionKey(key_)))
        settings_.setValue(positionKey(key_), window_->pos());
    if (settings_.value(sizeKey(key_)).toSize() != window_->size())
        settings_.setValue(sizeKey(key_), window_->size());
}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        window_->isVisible())
        keepLater_.start();
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvane::gui
