#pragma once

#include "controls/serial_port.h"
#include "controls/text_box.h"
#include "link/transfer_state.h"

namespace tolvane {

// The serial debug panel: what waits in the receive buffer, and a way to drop it.
class DebugPanel {
public:
    DebugPanel(SerialPort& port, TextBox& echo, TransferState& transfer)
        : MSComm1(port), Echo(echo), transfer_(transfer) {}

    void CommandInBuff_Click();
    void Echo_Click();

private:
    SerialPort& MSComm1;
    TextBox& Echo;
    TransferState& transfer_;
};

}  // namespace tolvane
