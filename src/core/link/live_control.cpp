#include "link/live_control.h"

#include <string>

#include "link/board_protocol.h"
#include "model/numbers.h"
#include "model/step_line.h"

namespace tolvane {

void LiveControl::CWSlide1_ValueChanged(int Index, int Value) {
    if (link_.PortOpen()) link_.sendFrame({board::positionCode(Index), static_cast<std::uint8_t>(Value)});
    const std::string sep = regional_.decimalSeparator();
    const int offset = Value - kMiddlePosition;
    Text1[Index].setText(formatNumber(offset, sep));
    Text1[Index + kChannels].setText(formatNumber(offset * 64.0 / 128.0, sep) + std::string(kDegreeSuffix));
}

void LiveControl::CommandStart_Click() { link_.sendFrame({board::kControlOnFrame}); }

void LiveControl::CommandStop_Click() { link_.sendFrame({board::kControlOffFrame}); }

}  // namespace tolvane
