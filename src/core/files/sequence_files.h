#pragma once

#include <cstdint>

#include "controls/file_dialog.h"
#include "controls/message_boxes.h"
#include "controls/regional_settings.h"
#include "editor/navigation.h"
#include "emu/breakpoints.h"
#include "model/sequence_data.h"
#include "editor/sequence_transfer.h"

namespace tolvane {

// "Save Buffer" and "Load Buffer": all 16 sequences to and from a sequence file.
class SequenceFiles {
public:
    SequenceFiles(std::int16_t& saveCounter, SequenceData& data, SequenceTransfer& transfer,
                  Breakpoints& breaks, Navigation& navigation, FileDialog& dialog, MessageBoxes& messages,
                  RegionalSettings& regional)
        : saveCounter_(saveCounter),
          data_(data),
          transfer_(transfer),
          breaks_(breaks),
          navigation_(navigation),
          CommonDialog1(dialog),
          messages_(messages),
          regional_(regional) {}

    // Each says whether its file was written or loaded.
    bool SaveBuffer_Click();
    bool LoadBuffer_Click();

private:
    std::int16_t& saveCounter_;
    SequenceData& data_;
    SequenceTransfer& transfer_;
    Breakpoints& breaks_;
    Navigation& navigation_;
    FileDialog& CommonDialog1;
    MessageBoxes& messages_;
    RegionalSettings& regional_;
};

}  // namespace tolvane
