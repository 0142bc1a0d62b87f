#pragma once

#include <cstdint>

#include "controls/list_box.h"
#include "controls/message_boxes.h"
#include "controls/periodic_timer.h"
#include "controls/toggle.h"
#include "editor/navigation.h"
#include "editor/step_entry.h"
#include "link/board_link.h"
#include "model/sequence_data.h"

namespace tolvane {

// Plays the step list from the PC: each step shown for its duration, the
// sliders (and through them the board) following, stopping at breakpoints.
class PcEmulator {
public:
    struct Controls {
        Toggle& CWButtonEmuPC;
        Toggle& CWButtonRealEmu;
        ListBox& ListSequence;
    };

    PcEmulator(Controls ui, SequenceData& data, PeriodicTimer& timer, Navigation& navigation,
               StepEntry& entry, BoardLink& link, MessageBoxes& messages)
        : ui_(ui),
          data_(data),
          HiTimer1(timer),
          navigation_(navigation),
          entry_(entry),
          link_(link),
          messages_(messages) {}

    void CWButtonEmuPC_ValueChanged(bool Value);
    void HiTimer1_Timer();
    void CommandContinue_Click();
    void CommandRepeat_Click();

    // A step of 0 ms (from a file or the board) would make the timer spin.
    static constexpr std::int32_t kMinInterval = 20;

private:
    void holdCurrentStep();

    Controls ui_;
    SequenceData& data_;
    PeriodicTimer& HiTimer1;
    Navigation& navigation_;
    StepEntry& entry_;
    BoardLink& link_;
    MessageBoxes& messages_;
};

}  // namespace tolvane
