#include "link/debug_panel.h"

#include <cstdint>
#include <string>

namespace tolvane {

void DebugPanel::CommandInBuff_Click() {
    // A closed port has nothing waiting.
    const int waiting = MSComm1.portOpen() ? MSComm1.inBufferCount() : 0;
    Echo.setText(std::to_string(static_cast<std::int16_t>(waiting)));
}

void DebugPanel::Echo_Click() {
    Echo.setText("");
    // The receive buffer goes too: an overflowing read has nothing left to keep.
    transfer_.readOverflow = false;
    if (MSComm1.portOpen()) MSComm1.setInBufferCount(0);
}

}  // namespace tolvane
