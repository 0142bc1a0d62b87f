#pragma once

#include <functional>

#include "controls/event_pump.h"
#include "controls/serial_port.h"
#include "controls/text_box.h"
#include "link/transfer_state.h"

namespace tolvane {

// Everything the board sends arrives here; what a byte means depends on the
// transfer under way.
class ReceiveHandler {
public:
    ReceiveHandler(SerialPort& port, TransferState& transfer, TextBox& echo, const EventPump& clock)
        : MSComm1(port), transfer_(transfer), Echo(echo), clock_(clock) {}

    void MSComm1_OnComm();

    // The read-back's side of the handler, owned by the flash transfers.
    std::function<void()> readBranch;

private:
    void acknowledgement();
    // Drops what a board left talking still sends; false once the line was quiet long enough.
    bool drained();

    SerialPort& MSComm1;
    TransferState& transfer_;
    TextBox& Echo;
    const EventPump& clock_;
};

}  // namespace tolvane
