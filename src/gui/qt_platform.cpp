#include "qt_platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>

#include "bindings.h"

namespace tolvane::gui {

void QtMessageBoxes::information(const std::string& title, const std::string& text) {
    QMessageBox::information(parent_, qs(title), qs(text), QMessageBox::Ok);
}

std::string QtRegionalSettings::decimalSeparator() const {
    return QLocale::system().decimalPoint().toStdString();
}

void QtEventPump::PumpEvents() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

QtPeriodicTimer::QtPeriodicTimer() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (onTick) onTick();
    });
}

void QtPeriodicTimer::setInterval(std::int32_t milliseconds) {
    interval_ = milliseconds;
    timer_.setInterval(std::max<std::int32_t>(milliseconds, 0));
}

QtSerialPort::QtSerialPort() {
    QObject::connect(&port_, &QSerialPort::readyRead, [this] { raiseReceiveEvents(); });
    // A vanished device floods read errors while the port still looks open.
    QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError) port_.close();
    });
}

QString QtSerialPort::deviceForPort(int port) {
    const QString usb = QStringLiteral("/dev/ttyUSB%1").arg(port - 1);
    if (QFileInfo::exists(usb)) return usb;
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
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
        port_.close();
        return;
    }
    port_.setPortName(deviceOverride_.isEmpty() ? deviceForPort(commPort_) : deviceOverride_);
    if (port_.open(QIODevice::ReadWrite)) port_.clear();
}

std::vector<std::uint8_t> QtSerialPort::input() {
    const QByteArray bytes = inputLen_ == 0 ? port_.readAll() : port_.read(inputLen_);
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
}

void QtSerialPort::raiseReceiveEvents() {
    // A handler that waits pumps events itself; the outer call keeps raising.
    if (raising_) return;
    raising_ = true;
    while (rThreshold_ > 0 && port_.isOpen() && port_.bytesAvailable() >= rThreshold_ && onComm) {
        const qint64 before = port_.bytesAvailable();
        commEvent_ = kCommEventReceive;
        onComm();
        if (port_.bytesAvailable() >= before) break;
    }
    raising_ = false;
}

}  // namespace tolvane::gui
