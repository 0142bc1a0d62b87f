/*
 * Moves the selection through the step list and changes which sequence or store the editor shows.
 * DataToBuffer() appends to the list, so the list is emptied before each load, and the breakpoints
 * are reset along with it.
 */
#include "editor/navigation.h"

#include <string>

namespace tolvane {

void Navigation::select(int line) {
    ui_.ListSequence.setListIndex(line);
    entry_.ShowStep(static_cast<std::int16_t>(line));
}

void Navigation::CommandUp_Click() {
    const int i = ui_.ListSequence.ListIndex();
    const int n = ui_.ListSequence.ListCount();
    if (i == n - 1) {
        // In an empty list the index -1 equals n - 1 as well, so the count is checked before
        // wrapping to the first line.
        if (n > 0) select(0);
    } else if (i < n - 1) {
        select(i + 1);
    }
}

void Navigation::CommandDwn_Click() {
    const int i = ui_.ListSequence.ListIndex();
    const int n = ui_.ListSequence.ListCount();
    if (i == 0)
        select(n - 1);
    else if (i > 0)
        select(i - 1);
}

void Navigation::changeSequence(int by) {
    const int next = data_.CurrentSeq + by;
    if (next >= 0 && next < kSequences) {
        // Must come before the list is cleared and CurrentSeq changes, since it stores under
        // CurrentSeq and takes the step count from the list.
        transfer_.BufferToData();
        ui_.ListSequence.Clear();
        breaks_.ResetBreakPoints();
        data_.CurrentSeq = static_cast<std::uint8_t>(next);
        transfer_.DataToBuffer();
    }
    transfer_.showDataLabels();
    ui_.LabelStep.setCaption(kNoStepCaption);
}

void Navigation::CommandClear_Click() {
    ui_.ListSequence.Clear();
    breaks_.ResetBreakPoints();
    ui_.LabelStep.setCaption(kNoStepCaption);
}

void Navigation::CommandClearAll_Click() {
    ui_.ListSequence.Clear();
    breaks_.ResetBreakPoints();
    data_.DataInit();
    data_.CurrentSeq = 0;
    transfer_.showDataLabels();
    ui_.LabelStep.setCaption(kNoStepCaption);
}

void Navigation::replaceStore(const SequenceStore& store, const SequenceTable* asRead) {
    CommandClearAll_Click();
    data_.store = store;
    if (asRead) {
        data_.SeqOffset = asRead->offsets;
        data_.TotalBytes = asRead->totalBytes;
    } else {
        transfer_.OffsetCalc();
    }
    transfer_.DataToBuffer();
    transfer_.showDataLabels();
}

}  // namespace tolvane
