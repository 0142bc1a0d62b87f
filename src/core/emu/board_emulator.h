#pragma once

#include <cstdint>
#include <functional>
#include <optional>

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

    // The sequence the board was asked to play, while it plays one; changing
    // the current sequence afterwards does not change what the board plays.
    std::optional<std::uint8_t> playing() const { return playing_; }
    std::function<void()> onPlayingChanged;

private:
    void setPlaying(std::optional<std::uint8_t> sequence);

    Toggle& CWButtonRealEmu;
    Toggle& CWButtonEmuPC;
    SequenceData& data_;
    BoardLink& link_;
    MessageBoxes& messages_;
    std::optional<std::uint8_t> playing_;
};

}  // namespace tolvane
