#pragma once

#include <cstdint>

#include "controls/message_boxes.h"
#include "controls/regional_settings.h"
#include "editor/editor_controls.h"
#include "editor/sequence_transfer.h"
#include "emu/breakpoints.h"

namespace tolvane {

class StepEntry {
public:
    StepEntry(EditorControls& ui, SequenceData& data, SequenceTransfer& transfer, Breakpoints& breaks,
              MessageBoxes& messages, RegionalSettings& regional)
        : ui_(ui),
          data_(data),
          transfer_(transfer),
          breaks_(breaks),
          messages_(messages),
          regional_(regional) {}

    void CommandAdd_Click() { addStep(); }
    void CommandRem_Click();
    void CommandReplace_Click();
    void ShowStep(std::int16_t step);
    void ListSequence_DblClick();

    // Sets LabelStep, CommandOffset and LabelOffset after a change of the list.
    void showListLabels();

private:
    // Returns false when the step was refused.
    bool addStep();

    EditorControls& ui_;
    SequenceData& data_;
    SequenceTransfer& transfer_;
    Breakpoints& breaks_;
    MessageBoxes& messages_;
    RegionalSettings& regional_;
};

}  // namespace tolvane
