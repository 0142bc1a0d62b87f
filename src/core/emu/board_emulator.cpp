#include "emu/board_emulator.h"

#include "link/board_protocol.h"
#include "model/user_texts.h"

namespace tolvane {

void BoardEmulator::CWButtonRealEmu_ValueChanged(bool Value) {
    if (!link_.PortOpen()) {
        // Setting it back off runs this handler again; the message shows once.
        if (Value) messages_.information(texts::kProgram, texts::kNoConnection);
        CWButtonRealEmu.setValue(false);
        setPlaying(std::nullopt);
        // Switched off after the link was lost: the other emulator is free again.
        if (!CWButtonEmuPC.value()) CWButtonEmuPC.setEnabled(true);
        return;
    }
    CWButtonEmuPC.setEnabled(false);
    if (Value) {
        const std::uint8_t seq = data_.CurrentSeq;
        setPlaying(link_.sendFrame({board::kEmuStartFrame, seq}) ? std::optional(seq) : std::nullopt);
    } else {
        CWButtonRealEmu.setEnabled(true);
        CWButtonEmuPC.setEnabled(true);
        link_.sendFrame({board::kEmuStopFrame});
        setPlaying(std::nullopt);
    }
}

void BoardEmulator::setPlaying(std::optional<std::uint8_t> sequence) {
    if (sequence == playing_) return;
    playing_ = sequence;
    if (onPlayingChanged) onPlayingChanged();
}

}  // namespace tolvane
