#pragma once

#include <cstdint>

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

    std::int16_t DragSource = -1;

private:
    ListBox& ListSequence;
    SequenceTransfer& transfer_;
    Breakpoints& breaks_;
};

}  // namespace tolvane
