#include "emu/pc_emulator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/user_texts.h"

namespace tolvane {

void PcEmulator::holdCurrentStep() {
    const int i = ui_.ListSequence.ListIndex();
    if (i < 0 || i >= kSteps) return;
    const std::int32_t hold = holdFor(data_.EditBuffer[i][kDurationRow]);
    if (options_.speed == 1) {
        HiTimer1.setInterval(hold);
        return;
    }
    HiTimer1.setInterval(
        std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(hold / options_.speed))));
}

void PcEmulator::setPlayOptions(PlayOptions options) {
    options.speed = std::clamp(options.speed, kSlowest, kFastest);
    options_ = options;
}

void PcEmulator::tellHold() {
    if (onHold) onHold({ui_.CWButtonEmuPC.value(), HiTimer1.running(), HiTimer1.interval()});
}

void PcEmulator::CWButtonEmuPC_ValueChanged(bool Value) {
    if (!link_.PortOpen()) {
        // Setting it back off runs this handler again; the message shows once.
        if (Value) messages_.information(texts::kProgram, texts::kNoConnection);
        ui_.CWButtonEmuPC.setValue(false);
        HiTimer1.stop();
        // Switched off after the link was lost: the other emulator is free again.
        if (!ui_.CWButtonRealEmu.value()) ui_.CWButtonRealEmu.setEnabled(true);
        tellHold();
        return;
    }
    ui_.CWButtonRealEmu.setEnabled(false);
    if (!Value) {
        // Switched off, the robot stops: the poses still waiting for the line stay unsent.
        link_.discardPositions();
        ui_.CWButtonRealEmu.setEnabled(true);
        ui_.CWButtonEmuPC.setEnabled(true);
    }
    if (ui_.ListSequence.ListIndex() < 0 && ui_.ListSequence.ListCount() > 0)
        ui_.ListSequence.setListIndex(0);
    if (ui_.ListSequence.ListIndex() < 0) {
        if (!Value) HiTimer1.stop();
        tellHold();
        return;
    }
    if (Value && options_.fromSelected && hooks_.showStep)
        hooks_.showStep(static_cast<std::int16_t>(ui_.ListSequence.ListIndex()));
    holdCurrentStep();
    if (Value)
        HiTimer1.start();
    else
        HiTimer1.stop();
    tellHold();
}

void PcEmulator::HiTimer1_Timer() {
    // Once through: the last step has been held, the walk ends on it.
    const int last = ui_.ListSequence.ListCount() - 1;
    const bool goRound = std::exchange(goRound_, false);
    if (!options_.loop && !goRound && ui_.CWButtonEmuPC.value() && last >= 0 &&
        ui_.ListSequence.ListIndex() == last) {
        HiTimer1.stop();
        tellHold();
        return;
    }
    if (hooks_.nextStep) hooks_.nextStep();
    const int i = ui_.ListSequence.ListIndex();
    if (ui_.CWButtonEmuPC.value() && i >= 0) {
        holdCurrentStep();
        if (data_.EditBuffer[i][kBreakRow] > 0) HiTimer1.stop();
        tellHold();
    }
}

void PcEmulator::CommandContinue_Click() {
    if (!ui_.CWButtonEmuPC.value() || ui_.ListSequence.ListIndex() < 0) return;
    // At the end of a walk once through, "Continue" starts it again from the first step.
    goRound_ = ui_.ListSequence.ListIndex() == ui_.ListSequence.ListCount() - 1;
    holdCurrentStep();
    HiTimer1.start();
    tellHold();
}

void PcEmulator::CommandRepeat_Click() {
    if (!ui_.CWButtonEmuPC.value() || ui_.ListSequence.ListIndex() < 0) return;
    int i = ui_.ListSequence.ListIndex();
    while (i > 0) {
        --i;
        if (data_.EditBuffer[i][kBreakRow] == 1) break;
    }
    ui_.ListSequence.setListIndex(i);
    if (hooks_.showStep) hooks_.showStep(static_cast<std::int16_t>(i));
    holdCurrentStep();
    HiTimer1.start();
    tellHold();
}

}  // namespace tolvane
