#pragma once

#include <cstdint>
#include <vector>

#include "controls/list_box.h"
#include "editor/sequence_transfer.h"
#include "emu/breakpoints.h"

namespace tolvane {

// Dragging a step line to another place in the list.
class Reordering {
public:
    Reordering(ListBox& list, SequenceTransfer& transfer, Breakpoints& breaks)
        : ListSequence(list), transfer_(transfer), breaks_(breaks) {}

    void ListSequence_MouseDown() { DragSource = static_cast<std::int16_t>(ListSequence.ListIndex()); }
    void ListSequence_MouseUp();
    // Several lines dragged as one (from the chart): each moves as a drag of
    // its line would move it, the lines before `to` ending at it, those after
    // starting at it; they stay selected. A target inside them moves nothing.
    void moveLines(const std::vector<int>& lines, int to);

    std::int16_t DragSource = -1;

private:
    // One line from s to t, as the drag moves it, without reading the buffer again.
    void moveLine(int s, int t);

    ListBox& ListSequence;
    SequenceTransfer& transfer_;
    Breakpoints& breaks_;
};

}  // namespace tolvane
