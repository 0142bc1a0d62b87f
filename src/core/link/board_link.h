#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "controls/serial_port.h"

namespace tolvane {

// Every byte for the board goes through here, one byte per send, and only
// while the port is open.
class BoardLink {
public:
    explicit BoardLink(SerialPort& port) : port_(port) {}

    bool PortOpen() const { return port_.portOpen(); }
    // Sends the frame if the port is open; returns whether it was sent.
    bool sendFrame(std::initializer_list<std::uint8_t> frame);
    void sendByte(std::uint8_t byte);

private:
    SerialPort& port_;
    std::array<std::uint8_t, 1> TxBuffer{};
};

}  // namespace tolvane
