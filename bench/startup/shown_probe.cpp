#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

// Loaded into any Qt program through QT_QPA_GENERIC_PLUGINS: once as many
// windows (TOLVANE_SHOWN_WINDOWS, 1 unless set) and docks (TOLVANE_SHOWN_DOCKS,
// 0 unless set) have been painted for the first time, writes the monotonic
// clock, the peak resident memory and the number of threads to the descriptor
// named in TOLVANE_SHOWN_FD, with the size of the largest window, and ends the
// process at once, so a run measures start-up alone and the program itself
// needs no hook.
class ShownProbe : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Paint) {
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                if (qobject_cast<QDockWidget*>(w))
                    docks_.insert(w);
                else if (w->isWindow() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
                    windows_.insert(w);
                // Looked at once the painting under way is done and its pixels are sent: the timer
                // is queued before any the program queues from its own paint events, so what the
                // program does after its first paint is not counted.
                if (!checking_) {
                    checking_ = true;
                    QTimer::singleShot(0, [this] { check(); });
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void check() {
        checking_ = false;
        if (windows_.size() >= wanted("TOLVANE_SHOWN_WINDOWS", 1) &&
            docks_.size() >= wanted("TOLVANE_SHOWN_DOCKS", 0)) {
            reported_ = true;
            QSize largest;
            for (QObject* o : std::as_const(windows_)) {
                const QSize size = static_cast<QWidget*>(o)->size();
                if (size.width() * size.height() > largest.width() * largest.height()) largest = size;
            }
            report(largest);
        }
    }

    static qsizetype wanted(const char* name, int otherwise) {
        const char* text = std::getenv(name);
        return text ? std::atoi(text) : otherwise;
    }

    // A field of /proc/self/status, as a number.
    static long status(const char* field) {
        QFile file(QStringLiteral("/proc/self/status"));
        if (!file.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').front().toLong();
        return -1;
    }

    static void report(QSize window) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const char* fdText = std::getenv("TOLVANE_SHOWN_FD");
        const int fd = fdText ? std::atoi(fdText) : 2;
        char line[128];
        const int n = std::snprintf(line, sizeof line, "%lld %ld %ld %ld %d %d\n",
                                    static_cast<long long>(now.tv_sec), static_cast<long>(now.tv_nsec),
                                    status("VmHWM:"), status("Threads:"), window.width(), window.height());
        if (n > 0 && write(fd, line, static_cast<size_t>(n)) < 0) _exit(3);
        _exit(0);
    }

    bool reported_ = false;
    bool checking_ = false;
    QSet<QObject*> windows_;
    QSet<QObject*> docks_;
};

class ShownProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "shown_probe.json")

public:
    QObject* create(const QString&, const QString&) override {
        auto* probe = new ShownProbe(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(probe);
        return probe;
    }
};

#include "shown_probe.moc"
