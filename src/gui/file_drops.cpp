#include "gui/file_drops.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "qt/file_names.h"

namespace tolvane::gui {

namespace {

// The first local file the drag carries, or nothing.
QString droppedFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        // The path's bytes as the URL carries them, percent-encoded, not decoded as UTF-8.
        if (url.host().isEmpty())
            return nameText(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
        return url.toLocalFile();
    }
    return {};
}

}  // namespace

FileDrops::FileDrops(QWidget* window, std::function<bool()> taking, std::function<void(const QString&)> load)
    : QObject(window), window_(window), taking_(std::move(taking)), load_(std::move(load)) {
    window_->setAcceptDrops(true);
    // Drops go to the widget under the pointer first; the application sees them all.
    qApp->installEventFilter(this);
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QString file = droppedFile(drop->mimeData());
    if (file.isEmpty()) return false;
    if (!taking_ || !taking_()) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    // The load may ask with a message box; the dragging program waits for the drop to end first.
    if (type == QEvent::Drop) QTimer::singleShot(0, this, [this, file] { load_(file); });
    return true;
}

}  // namespace tolvane::gui
