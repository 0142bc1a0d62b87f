#pragma once

#include "controls/label.h"
#include "controls/list_box.h"
#include "controls/message_boxes.h"
#include "controls/regional_settings.h"
#include "model/sequence_data.h"

namespace tolvane {

// The labels that name the current sequence and the flash it takes.
struct DataLabels {
    Label& LabelSeq;
    Label& LabelSeqEmu;
    Label& CommandOffset;
    Label& LabelOffset;
    Label& LabelByte;
};

// Moves the current sequence between the step list, the edit buffer and the
// store, and keeps the flash offsets and the byte total.
class SequenceTransfer {
public:
    SequenceTransfer(ListBox& list, DataLabels labels, SequenceData& data, MessageBoxes& messages,
                     RegionalSettings& regional)
        : ListSequence(list), labels_(labels), data_(data), messages_(messages), regional_(regional) {}

    void BufferToData();
    void DataToBuffer();
    void OffsetCalc();
    void ListToBuffer();

    // The store as BufferToData would leave it, without changing anything.
    SequenceStore storeAsShown() const;
    // ListToBuffer for the lines from `first` up to `end` only.
    void linesToBuffer(int first, int end);
    // Shows CurrentSeq, its offset and the byte total; whatever changes one of them calls it.
    void showDataLabels();

private:
    ListBox& ListSequence;
    DataLabels labels_;
    SequenceData& data_;
    MessageBoxes& messages_;
    RegionalSettings& regional_;
};

}  // namespace tolvane
