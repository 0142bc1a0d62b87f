#include "link/receive_handler.h"

#include <string>

#include "link/board_protocol.h"

namespace tolvane {

void ReceiveHandler::MSComm1_OnComm() {
    if (MSComm1.commEvent() != SerialPort::kCommEventReceive) return;
    if (transfer_.takesAcknowledgements()) {
        acknowledgement();
    } else if (transfer_.running == Transfer::Read) {
        if (readBranch) readBranch();
    } else {
        const auto bytes = MSComm1.input();
        if (!bytes.empty()) Echo.setText(std::to_string(bytes.front()));
    }
}

void ReceiveHandler::acknowledgement() {
    const auto bytes = MSComm1.input();
    if (bytes.empty()) return;
    if (bytes.front() == board::kAckByte)
        transfer_.BoardAck = true;
    else
        Echo.setText("Error!");
}

}  // namespace tolvane
