#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

    // The result can be dropped because addStep itself tells the user about a refusal.
    void CommandAdd_Click() { addStep(); }
    void CommandRem_Click();
    void CommandReplace_Click();
    // Takes a row of the edit buffer; one outside 0 to kSteps - 1 is ignored.
    void ShowStep(std::int16_t step);
    void ListSequence_DblClick();

    // The step at `at` with these positions and duration, left as "Replace"
    // leaves it with them on the sliders and in the step-time box: its line
    // written as "Add" writes it, selected, the sequence stored, every
    // breakpoint cleared. The number of steps stays, so a full list is no refusal.
    void setStep(int at, const StepRows& rows);

    // Steps put in at `at` as "Add" puts one in, the last of them selected;
    // those past 256 lines are refused with "Add"'s message. False when none went in.
    bool insertSteps(int at, const std::vector<StepRows>& steps);

    // Sets LabelStep, CommandOffset and LabelOffset after a change of the list.
    void showListLabels();

private:
    // Returns false when the step was refused.
    bool addStep();
    bool durationRefused(double duration);
    std::string poseLine(const std::array<std::string, kChannels>& angles, double duration) const;

    EditorControls& ui_;
    SequenceData& data_;
    SequenceTransfer& transfer_;
    Breakpoints& breaks_;
    MessageBoxes& messages_;
    RegionalSettings& regional_;
};

}  // namespace tolvane
