#pragma once

#include "controls/serial_port.h"

namespace tolvane::gui {

// One port number goes to the simulated board, every other to the real line.
// The port number at the time of opening decides, and until the next open the
// calls go where that open went. Settings reach both, so either opens ready.
class RoutingPort : public SerialPort {
public:
    RoutingPort(SerialPort& real, SerialPort& simulated, std::int16_t simulatedPort);

    void setCommPort(std::int16_t port) override;
    std::int16_t commPort() const override { return commPort_; }
    std::string deviceFor(std::int16_t port) const override { return route(port).deviceFor(port); }
    void setInBufferSize(int bytes) override;
    void setSettings(const std::string& settings) override;
    bool portOpen() const override { return active().portOpen(); }
    void setPortOpen(bool open) override;
    PortFailure lastFailure() const override { return active().lastFailure(); }
    void setInputLen(int bytes) override;
    std::vector<std::uint8_t> input() override { return active().input(); }
    int inBufferCount() const override { return active().inBufferCount(); }
    int outBufferCount() const override { return active().outBufferCount(); }
    void lineCaughtUp() override { active().lineCaughtUp(); }
    void setInBufferCount(int count) override { active().setInBufferCount(count); }
    void setRThreshold(int bytes) override;
    void output(const std::vector<std::uint8_t>& bytes) override { active().output(bytes); }

private:
    SerialPort& route(std::int16_t port) const { return port == simulatedPort_ ? simulated_ : real_; }
    SerialPort& active() const { return active_ ? *active_ : route(commPort_); }

    SerialPort& real_;
    SerialPort& simulated_;
    std::int16_t simulatedPort_ = 1;
    std::int16_t commPort_ = 1;
    // The port the last open went to; none before the first.
    SerialPort* active_ = nullptr;
};

}  // namespace tolvane::gui
