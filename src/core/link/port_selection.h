#pragma once

#include <functional>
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
    // After a loss, the lost device is there again: opens it as its entry did.
    // True once nothing is left to watch for (it is open, or the user chose otherwise).
    bool lostDeviceBack();

    // Asked at a loss to watch for the device's return; says whether it will.
    std::function<bool(const std::string& device)> watchFor;

    // A whole read reply fits, not only 20000 bytes.
    static constexpr int kInBufferSize = board::kReadHeaderBytes + kFlashBytes;

private:
    void OpenCommPort();
    std::string entryName() const;

    ComboBox& ComboPort;
    SerialPort& MSComm1;
    MessageBoxes& messages_;
    std::string openDevice_;
    // The entry whose device was lost, while it is watched for; -1 for none.
    int lostEntry_ = -1;
};

}  // namespace tolvane
