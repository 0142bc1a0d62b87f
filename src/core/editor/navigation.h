#pragma once

#include "editor/editor_controls.h"
#include "editor/sequence_transfer.h"
#include "editor/step_entry.h"
#include "emu/breakpoints.h"
#include "link/flash_image.h"

namespace tolvane {

// Stepping through the steps, switching and clearing sequences.
class Navigation {
public:
    Navigation(EditorControls& ui, SequenceData& data, SequenceTransfer& transfer, Breakpoints& breaks,
               StepEntry& entry)
        : ui_(ui), data_(data), transfer_(transfer), breaks_(breaks), entry_(entry) {}

    void CommandUp_Click();
    void CommandDwn_Click();
    void CommandLessSeq_Click() { changeSequence(-1); }
    void CommandMoreSeq_Click() { changeSequence(+1); }
    void CommandClear_Click();
    void CommandClearAll_Click();

    // Puts a whole new store in place of the user's (a load, a read-back, a
    // program run from the console): breakpoints and steps shown go, sequence
    // 0 is shown. A read-back keeps the offsets and total of the board's
    // table; otherwise they are worked out as for an edit.
    void replaceStore(const SequenceStore& store, const SequenceTable* asRead = nullptr);

private:
    void select(int line);
    void changeSequence(int by);

    EditorControls& ui_;
    SequenceData& data_;
    SequenceTransfer& transfer_;
    Breakpoints& breaks_;
    StepEntry& entry_;
};

}  // namespace tolvane
