#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controls/clipboard.h"
#include "controls/message_boxes.h"
#include "controls/regional_settings.h"
#include "editor/editor_controls.h"
#include "editor/sequence_transfer.h"
#include "editor/step_entry.h"
#include "emu/breakpoints.h"

namespace tolvane {

// Cut, copy, paste and duplicate of step lines, and copy and paste of a whole
// sequence, through the system clipboard. Steps go there as the sequence file
// writes them; what comes back is stored as "Add" stores a step.
class StepClipboard {
public:
    StepClipboard(EditorControls& ui, SequenceData& data, SequenceTransfer& transfer, Breakpoints& breaks,
                  StepEntry& entry, Clipboard& clipboard, MessageBoxes& messages, RegionalSettings& regional)
        : ui_(ui),
          data_(data),
          transfer_(transfer),
          breaks_(breaks),
          entry_(entry),
          clipboard_(clipboard),
          messages_(messages),
          regional_(regional) {}

    void Cut_Click();
    void Copy_Click();
    // After the selected line, or at the end when none is selected.
    void Paste_Click();
    void Duplicate_Click();
    // Cut, Copy, Duplicate and Delete take every selected line; Paste goes after the current one.
    void Delete_Click();
    void CopySequence_Click();
    // Over the current sequence.
    void PasteSequence_Click();

private:
    // The steps on the clipboard, or nothing after telling the user why not.
    std::optional<std::vector<StepRows>> stepsToPaste(int room);
    // Inserts the lines at `at`, stores the sequence as "Add" does and selects `select`.
    void insertLines(const std::vector<std::string>& lines, int at, int select);

    EditorControls& ui_;
    SequenceData& data_;
    SequenceTransfer& transfer_;
    Breakpoints& breaks_;
    StepEntry& entry_;
    Clipboard& clipboard_;
    MessageBoxes& messages_;
    RegionalSettings& regional_;
};

}  // namespace tolvane
