#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "controls/file_dialog.h"
#include "controls/message_boxes.h"
#include "controls/regional_settings.h"
#include "editor/navigation.h"
#include "editor/sequence_transfer.h"
#include "emu/breakpoints.h"
#include "model/sequence_data.h"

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
    // What "Load Buffer" does with the file its dialog chose, for a file chosen
    // elsewhere (the command line, a drop, Recent Files); says whether it loaded.
    bool loadFile(const std::string& path);
    // The two halves of loadFile, so that what the load would replace can be
    // asked about once the file is known to be good.
    std::optional<std::string> chooseFileToLoad();
    // Says what went wrong itself; nothing when the file is no sequence file.
    std::optional<SequenceStore> readFile(const std::string& path);
    void showLoaded(const SequenceStore& store, const std::string& path);

    // A file was loaded or saved, with the path it was chosen by.
    std::function<void(const std::string& path)> onFileUsed;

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
