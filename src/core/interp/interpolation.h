#pragma once

#include "controls/label.h"
#include "controls/list_box.h"
#include "controls/message_boxes.h"
#include "controls/regional_settings.h"
#include "editor/sequence_transfer.h"
#include "emu/breakpoints.h"
#include "interp/easing.h"

namespace tolvane {

// Replaces a step by a run of steps leading towards the next one.
class Interpolation {
public:
    enum class Outcome { Close, StayOpen };
    // The indexes of OptionINterp.
    static constexpr int kPrevious = 0;
    static constexpr int kNext = 1;

    Interpolation(ListBox& list, Label& labelStep, SequenceTransfer& transfer, Breakpoints& breaks,
                  MessageBoxes& messages, RegionalSettings& regional)
        : ListSequence(list),
          LabelStep(labelStep),
          transfer_(transfer),
          breaks_(breaks),
          messages_(messages),
          regional_(regional) {}

    // parts: the number of parts V; option: the chosen OptionINterp index, -1 for none;
    // easing: how the new steps' positions follow the curve (their durations do not).
    // Tells the dialog whether it closes.
    Outcome interpolate(double parts, int option, Easing easing = Easing::Linear);

private:
    ListBox& ListSequence;
    Label& LabelStep;
    SequenceTransfer& transfer_;
    Breakpoints& breaks_;
    MessageBoxes& messages_;
    RegionalSettings& regional_;
};

}  // namespace tolvane
