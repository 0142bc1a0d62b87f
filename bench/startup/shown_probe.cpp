#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

// Loaded into any Qt program through QT_QPA_GENERIC_PLUGINS: once the first
// window has been exposed and the event loop has painted it, writes the
// monotonic clock and the peak resident memory to the descriptor named in
// TOLVANE_SHOWN_FD and ends the process at once, so a run measures start-up
// alone and the program itself needs no hook.
class ShownProbe : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isVisible()) {
                reported_ = true;
                // The expose paints the window; the zero timer runs once that is done.
                QTimer::singleShot(0, [] { report(); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static long peakKiB() {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
        return -1;
    }

    static void report() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const char* fdText = std::getenv("TOLVANE_SHOWN_FD");
        const int fd = fdText ? std::atoi(fdText) : 2;
        char line[96];
        const int n = std::snprintf(line, sizeof line, "%lld %ld %ld\n", static_cast<long long>(now.tv_sec),
                                    static_cast<long>(now.tv_nsec), peakKiB());
        if (n > 0 && write(fd, line, static_cast<size_t>(n)) < 0) _exit(3);
        _exit(0);
    }

    bool reported_ = false;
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
