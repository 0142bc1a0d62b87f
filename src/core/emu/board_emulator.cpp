#include "emu/board_emulator.h"

#include "link/board_protocol.h"

namespace tolvane {

void BoardEmulator::CWButtonRealEmu_ValueChanged(bool Value) {
    if (!link_.PortOpen()) {
        // Setting it back off runs this handler again; the message shows once.
        if (Value) messages_.information("Program", "No Connection Available!");
        CWButtonRealEmu.setValue(false);
        // Switched off after the link was lost: the other emulator is free again.
        if (!CWButtonEmuPC.value()) CWButtonEmuPC.setEnabled(true);
        return;
    }
    CWButtonEmuPC.setEnabled(false);
    if (Value) {
        link_.sendFrame({board::kEmuStartFrame, data_.CurrentSeq});
    } else {
        CWButtonRealEmu.setEnabled(true);
        CWButtonEmuPC.setEnabled(true);
        link_.sendFrame({board::kEmuStopFrame});
    }
}

}  // namespace tolvane
