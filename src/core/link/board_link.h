#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "controls/serial_port.h"
#include "link/transfer_state.h"

namespace tolvane {

// The one gate to the line: every byte for the board goes through here, one
// byte per send, and only while the port is open. While a transfer runs, the
// other senders are held back here, so nothing slips between its bytes.
class BoardLink {
public:
    BoardLink(SerialPort& port, const TransferState& transfer) : port_(port), transfer_(transfer) {}

    bool PortOpen() const { return port_.portOpen(); }
    // Sends the frame if the port is open and no transfer runs; returns whether it was sent.
    bool sendFrame(std::initializer_list<std::uint8_t> frame);

    // A transfer owns the line from its start to its ending.
    bool transferRunning() const { return transfer_.running != Transfer::None; }
    // A byte of the running transfer; sent only while the port is open.
    void sendTransferByte(std::uint8_t byte);

private:
    void sendByte(std::uint8_t byte);

    SerialPort& port_;
    const TransferState& transfer_;
    std::array<std::uint8_t, 1> TxBuffer{};
};

}  // namespace tolvane
