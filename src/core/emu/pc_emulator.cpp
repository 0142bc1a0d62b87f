#include "emu/pc_emulator.h"

#include <algorithm>

namespace tolvane {

void PcEmulator::holdCurrentStep() {
    const int i = ui_.ListSequence.ListIndex();
    if (i < 0 || i >= kSteps) return;
    HiTimer1.setInterval(holdFor(data_.EditBuffer[i][kDurationRow]));
}

void PcEmulator::tellHold() {
    if (onHold) onHold({ui_.CWButtonEmuPC.value(), HiTimer1.running(), HiTimer1.interval()});
}

void PcEmulator::CWButtonEmuPC_ValueChanged(bool Value) {
    if (!link_.PortOpen()) {
        // Setting it back off runs this handler again; the message shows once.
        if (Value) messages_.information("Program", "No Connection Available!");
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
    holdCurrentStep();
    if (Value)
        HiTimer1.start();
    else
        HiTimer1.stop();
    tellHold();
}

void PcEmulator::HiTimer1_Timer() {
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
