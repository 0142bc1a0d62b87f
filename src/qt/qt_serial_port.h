#pragma once

#include <QElapsedTimer>
#include <QSerialPort>
#include <QString>
#include <chrono>
#include <map>

#include "controls/receive_events.h"
#include "controls/serial_port.h"
#include "qt/comm_port_map.h"
#include "qt/precise_wake.h"

namespace tolvane::gui {

// The board's serial line on QSerialPort, with the receive event raised
// whenever enough bytes wait.
class QtSerialPort : public SerialPort {
public:
    QtSerialPort();
    // What is still queued goes out first, as long as the line takes it.
    ~QtSerialPort() override;
    QtSerialPort(const QtSerialPort&) = delete;
    QtSerialPort& operator=(const QtSerialPort&) = delete;
    // The most an ending waits for a line that takes nothing.
    static constexpr int kGoodbyeMs = 1000;
    void setCommPort(std::int16_t port) override { commPort_ = port; }
    std::int16_t commPort() const override { return commPort_; }
    std::string deviceFor(std::int16_t port) const override { return deviceForPort(port).toStdString(); }
    PortFailure lastFailure() const override { return failure_; }
    void setInBufferSize(int bytes) override { port_.setReadBufferSize(bytes); }
    void setSettings(const std::string& settings) override;
    bool portOpen() const override { return port_.isOpen(); }
    void setPortOpen(bool open) override;
    void setInputLen(int bytes) override { inputLen_ = bytes; }
    std::vector<std::uint8_t> input() override;
    int inBufferCount() const override { return static_cast<int>(port_.bytesAvailable()); }
    // What Qt still holds, what the driver holds where it tells, and what is
    // still crossing the line at its speed: where the driver tells nothing
    // (pseudo-terminals, many USB adapters) only the line's time says when
    // the last byte arrived.
    int outBufferCount() const override;
    void lineCaughtUp() override;
    void setInBufferCount(int count) override;
    void setRThreshold(int bytes) override;
    void output(const std::vector<std::uint8_t>& bytes) override;

    // CommN opens this device for the rest of the run, whatever the system
    // lists; a pseudo-terminal, which is never listed, can stand in this way.
    void bindPort(int n, const QString& device) { boundPorts_[n] = device; }
    // Waits until every byte handed over has gone to the device.
    bool waitForWritten(int milliseconds);

private:
    QString deviceForPort(int port) const;
    // `device` as it was named, `path` what it was opened as.
    void recordOpenFailure(const QString& device, const QString& path);
    void loseLink();
    void raiseReceiveEvents();
    std::chrono::nanoseconds byteTime() const;
    void armLineReady();
    void lineReadyDue();

    QSerialPort port_;
    std::map<int, QString> boundPorts_;
    PortFailure failure_;
    std::int16_t commPort_ = 1;
    int inputLen_ = 0;
    int rThreshold_ = 0;
    ReceiveEvents receive_;
    // When the line has carried every byte handed over so far.
    std::chrono::steady_clock::time_point lineFreeAt_{};
    // Tells when the line is about to take the last byte handed over.
    PreciseWake lineReady_;
    static constexpr qint64 kListedPortsMs = 500;
    mutable QList<ListedPort> listed_;
    mutable QElapsedTimer listedAt_;
};

}  // namespace tolvane::gui
