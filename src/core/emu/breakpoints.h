#pragma once

#include "controls/list_box.h"
#include "model/sequence_data.h"

namespace tolvane {

// Breakpoint flags live in row 13 of the edit buffer, markers at the end of the lines.
class Breakpoints {
public:
    Breakpoints(ListBox& list, SequenceData& data) : ListSequence(list), data_(data) {}

    void CommandBrk_Click();
    void CommandResBrk_Click() { ResetBreakPoints(); }
    void ResetBreakPoints();

    // A line moved from one index to another takes its flag along, so that
    // flag and marker never disagree.
    void moveFlag(int from, int to);
    // Line `line` gave way to `count` new lines without a marker: its flag goes
    // with it, and the flags of the lines after it move down with their markers.
    void replaceLineFlags(int line, int count);

private:
    ListBox& ListSequence;
    SequenceData& data_;
};

}  // namespace tolvane
