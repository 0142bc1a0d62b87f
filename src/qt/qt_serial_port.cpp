#include "qt/qt_serial_port.h"

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStringList>
#include <cerrno>

#include "qt/comm_port_map.h"

namespace tolvane::gui {

QtSerialPort::QtSerialPort() {
    // Bytes that arrive do not say the line has carried what was sent: a stray
    // byte comes at any time. Only an answer the transfer accepts says so (lineCaughtUp).
    QObject::connect(&port_, &QSerialPort::readyRead, [this] { raiseReceiveEvents(); });
    // A vanished device floods read errors while the port still looks open,
    // and a write to it ends in a resource error.
    QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError) loseLink();
    });
    lineReady_.onWake = [this] { lineReadyDue(); };
}

namespace {

// The device a name opens: a name with a slash, or one there is in the current
// folder, is a path; any other is one of the system's devices. Followed through
// its links, so that every name of one device takes the same lock.
QString devicePath(const QString& name) {
#ifdef Q_OS_UNIX
    const QFileInfo given(name);
    const bool isPath = name.contains('/') || given.exists() || given.isSymLink();
    const QFileInfo path(isPath ? given.absoluteFilePath() : QStringLiteral("/dev/") + name);
    const QString real = path.canonicalFilePath();
    return real.isEmpty() ? path.absoluteFilePath() : real;
#else
    return name;
#endif
}

}  // namespace

QString QtSerialPort::deviceForPort(int port) const {
    if (auto bound = boundPorts_.find(port); bound != boundPorts_.end()) return bound->second;
#ifdef Q_OS_WIN
    return port >= 1 && port <= kCommPorts ? QStringLiteral("COM%1").arg(port) : QString();
#else
    // Adapters come and go, so the list is read again, but once for all
    // eight entries of one look: each reading of it takes a while.
    if (!listedAt_.isValid() || listedAt_.elapsed() > kListedPortsMs) {
        listed_.clear();
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            listed_.push_back({info.portName(), info.systemLocation()});
        listedAt_.start();
    }
    return listedDeviceForComm(port, listed_);
#endif
}

void QtSerialPort::setSettings(const std::string& settings) {
    const QStringList parts = QString::fromStdString(settings).split(',');
    if (parts.size() != 4) return;
    port_.setBaudRate(parts[0].toInt());
    const QString parity = parts[1].toUpper();
    port_.setParity(parity == "E"   ? QSerialPort::EvenParity
                    : parity == "O" ? QSerialPort::OddParity
                                    : QSerialPort::NoParity);
    port_.setDataBits(static_cast<QSerialPort::DataBits>(parts[2].toInt()));
    port_.setStopBits(parts[3] == "2" ? QSerialPort::TwoStop : QSerialPort::OneStop);
}

void QtSerialPort::setPortOpen(bool open) {
    if (open == port_.isOpen()) return;
    if (!open) {
        // What waits for the event loop's turn (the frames that end the session among it) goes to
        // the driver first, which sends it on after the close.
        port_.flush();
        port_.close();
        return;
    }
    const QString device = deviceForPort(commPort_);
    if (device.isEmpty()) {
        failure_ = {};
        failure_.kind = PortFailure::Kind::NoPort;
        failure_.reason = "no serial device";
        return;
    }
    const QString path = devicePath(device);
    port_.setPortName(path);
    if (!port_.open(QIODevice::ReadWrite)) {
        recordOpenFailure(device, path);
        return;
    }
    failure_ = {};
    // Bytes sent before the open answer no request of ours.
    port_.clear();
    if (port_.isOpen()) port_.readAll();
}

void QtSerialPort::recordOpenFailure(const QString& device, const QString& path) {
    failure_ = {};
    failure_.device = device.toStdString();
    switch (port_.error()) {
        case QSerialPort::DeviceNotFoundError:
            failure_.kind = PortFailure::Kind::NoDevice;
            failure_.reason = "no such device";
            break;
        case QSerialPort::PermissionError:
#ifdef Q_OS_UNIX
            // Another program's lock on the device comes as a permission error
            // too, even for a device that is not there.
            if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0) {
                failure_.kind = PortFailure::Kind::Busy;
                failure_.reason = "the device is in use";
                break;
            }
            if (errno == ENOENT) {
                failure_.kind = PortFailure::Kind::NoDevice;
                failure_.reason = "no such device";
                break;
            }
#endif
            failure_.kind = PortFailure::Kind::Permission;
            failure_.reason = "permission denied";
            failure_.group = QFileInfo(path).group().toStdString();
            break;
        case QSerialPort::OpenError:
            failure_.kind = PortFailure::Kind::Busy;
            failure_.reason = "the device is in use";
            break;
        default:
            failure_.reason = port_.errorString().toStdString();
            break;
    }
}

void QtSerialPort::loseLink() {
    // Closed, the port reports nothing more until the next open: one loss, one event.
    if (!port_.isOpen()) return;
    port_.close();
    // Raised from the event loop, not from inside QSerialPort's error signal,
    // since the handler may show a modal message box.
    QMetaObject::invokeMethod(
        &port_,
        [this] {
            if (onLinkLost) onLinkLost();
        },
        Qt::QueuedConnection);
}

std::vector<std::uint8_t> QtSerialPort::input() {
    if (!port_.isOpen()) return {};
    const QByteArray bytes = inputLen_ == 0 ? port_.readAll() : port_.read(inputLen_);
    if (!bytes.isEmpty()) receive_.noteRead();
    return {bytes.begin(), bytes.end()};
}

void QtSerialPort::setInBufferCount(int count) {
    if (count == 0 && port_.isOpen()) {
        port_.readAll();
        port_.clear(QSerialPort::Input);
    }
}

void QtSerialPort::setRThreshold(int bytes) {
    rThreshold_ = bytes;
    if (bytes > 0 && port_.bytesAvailable() >= bytes) raiseReceiveEvents();
}

void QtSerialPort::output(const std::vector<std::uint8_t>& bytes) {
    if (!port_.isOpen()) return;
    port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    const auto now = std::chrono::steady_clock::now();
    // To an idle line now, not at the event loop's next turn, after whatever the handler still does.
    // Behind a byte still on its way they may wait for that turn, so that bytes handed in a row go
    // in one system call.
    if (lineFreeAt_ <= now + byteTime()) port_.flush();
    lineFreeAt_ = std::max(now, lineFreeAt_) + byteTime() * static_cast<long>(bytes.size());
    // A wake-up already set comes earlier and is set again then: bytes handed in a row cost no
    // system call each for it.
    if (!lineReady_.armed()) armLineReady();
}

void QtSerialPort::armLineReady() { lineReady_.wakeAt(lineFreeAt_ - kLineReadyAhead); }

void QtSerialPort::lineReadyDue() {
    if (!port_.isOpen()) return;
    if (outBufferCount() > kLineReadyBytes) {
        // Qt or the driver still holds bytes: looked at again a little later.
        lineReady_.wakeAt(std::max(lineFreeAt_ - kLineReadyAhead,
                                   std::chrono::steady_clock::now() + std::chrono::microseconds(200)));
        return;
    }
    if (onLineReady) onLineReady();
}

std::chrono::nanoseconds QtSerialPort::byteTime() const {
    const int bits = 1 + port_.dataBits() + (port_.parity() == QSerialPort::NoParity ? 0 : 1) +
                     (port_.stopBits() == QSerialPort::TwoStop ? 2 : 1);
    const qint32 baud = std::max<qint32>(port_.baudRate(), 1);
    return std::chrono::nanoseconds(1'000'000'000LL * bits / baud);
}

int QtSerialPort::outBufferCount() const {
    if (!port_.isOpen()) return 0;
    auto held = static_cast<long long>(port_.bytesToWrite());
#ifdef Q_OS_UNIX
    int queued = 0;
    if (::ioctl(static_cast<int>(port_.handle()), TIOCOUTQ, &queued) == 0) held += queued;
#endif
    const auto onLine = lineFreeAt_ - std::chrono::steady_clock::now();
    if (onLine > std::chrono::nanoseconds::zero()) held += onLine / byteTime() + 1;
    return static_cast<int>(std::min<long long>(held, INT32_MAX));
}

void QtSerialPort::lineCaughtUp() {
    if (port_.bytesToWrite() == 0) lineFreeAt_ = std::min(lineFreeAt_, std::chrono::steady_clock::now());
}

QtSerialPort::~QtSerialPort() {
    // QSerialPort drops what it still holds when it closes: the board would
    // never hear the goodbye that an ending has just queued.
    QDeadlineTimer deadline(kGoodbyeMs);
    while (port_.isOpen() && port_.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!port_.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) break;
}

bool QtSerialPort::waitForWritten(int milliseconds) {
    while (port_.isOpen() && port_.bytesToWrite() > 0)
        if (!port_.waitForBytesWritten(milliseconds)) return false;
    return true;
}

void QtSerialPort::raiseReceiveEvents() {
    receive_.raise([this] { return rThreshold_; },
                   [this] { return port_.isOpen() && onComm ? port_.bytesAvailable() : 0; },
                   [this] { onComm(); });
}

}  // namespace tolvane::gui
