#pragma once

#include "controls/message_boxes.h"
#include "controls/toggle.h"
#include "link/board_link.h"
#include "model/sequence_data.h"

namespace tolvane {

// "Real Emu": the board plays the current sequence from its own flash.
class BoardEmulator {
public:
    BoardEmulator(Toggle& realEmu, Toggle& emuPC, SequenceData& data, BoardLink& link, MessageBoxes& messages)
        : CWButtonRealEmu(realEmu), CWButtonEmuPC(emuPC), data_(data), link_(link), messages_(messages) {}

    void CWButtonRealEmu_ValueChanged(bool Value);

private:
    Toggle& CWButtonRealEmu;
    Toggle& CWButtonEmuPC;
    SequenceData& data_;
    BoardLink& link_;
    MessageBoxes& messages_;
};

}  // namespace tolvane
