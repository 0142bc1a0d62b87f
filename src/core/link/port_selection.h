#pragma once

#include <string>

#include "controls/combo_box.h"
#include "controls/message_boxes.h"
#include "controls/serial_port.h"
#include "link/board_protocol.h"
#include "model/constants.h"

namespace tolvane {

// Choosing the port in ComboPort opens it once; a failed open or a lost
// device gives the choice back to the user.
class PortSelection {
public:
    PortSelection(ComboBox& combo, SerialPort& port, MessageBoxes& messages)
        : ComboPort(combo), MSComm1(port), messages_(messages) {}

    void ComboPort_Click();
    // Looks the devices up again as the list opens.
    void ComboPort_DropDown();
    // The open port failed under us.
    void linkLost();

    // A whole read reply fits, not only 20000 bytes.
    static constexpr int kInBufferSize = board::kReadHeaderBytes + kFlashBytes;

private:
    void OpenCommPort();
    std::string entryName() const;

    ComboBox& ComboPort;
    SerialPort& MSComm1;
    MessageBoxes& messages_;
    std::string openDevice_;
};

}  // namespace tolvane
