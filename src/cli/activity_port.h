/*
 * Wraps another SerialPort and keeps a steady-clock time that a waiting caller can compare with
 * now. A comm event, a read that returned bytes, a changed input count and an output move that
 * time; the plain settings calls do not.
 */
#pragma once

#include <chrono>

#include "controls/serial_port.h"

namespace tolvane::cli {

// Passes everything to the real port and notes when a byte last moved either
// way, so a wait can have a deadline that counts from the last sign of life.
class ActivityPort : public SerialPort {
public:
    using Clock = std::chrono::steady_clock;

    // Takes over the port's onComm and onLinkLost with handlers that hold this object's address.
    explicit ActivityPort(SerialPort& port);

    Clock::time_point lastActivity() const { return last_; }
    // Const because inBufferCount() const calls it.
    void noteActivity() const { last_ = Clock::now(); }

    void setCommPort(std::int16_t port) override { port_.setCommPort(port); }
    std::int16_t commPort() const override { return port_.commPort(); }
    std::string deviceFor(std::int16_t port) const override { return port_.deviceFor(port); }
    void setInBufferSize(int bytes) override { port_.setInBufferSize(bytes); }
    void setSettings(const std::string& settings) override { port_.setSettings(settings); }
    bool portOpen() const override { return port_.portOpen(); }
    void setPortOpen(bool open) override { port_.setPortOpen(open); }
    PortFailure lastFailure() const override { return port_.lastFailure(); }
    void setInputMode(int mode) override { port_.setInputMode(mode); }
    void setInputLen(int bytes) override { port_.setInputLen(bytes); }
    std::vector<std::uint8_t> input() override;
    int inBufferCount() const override;
    int outBufferCount() const override { return port_.outBufferCount(); }
    void setInBufferCount(int count) override { port_.setInBufferCount(count); }
    void setRThreshold(int bytes) override { port_.setRThreshold(bytes); }
    void output(const std::vector<std::uint8_t>& bytes) override;
    int commEvent() const override { return port_.commEvent(); }

private:
    // Not owned: the real port has to outlive this object.
    SerialPort& port_;
    mutable Clock::time_point last_ = Clock::now();
    // Refreshed by input() too, so the drop a read causes is not counted again.
    mutable int lastCount_ = 0;
};

}  // namespace tolvane::cli
