/*
 * Converts the current sequence between its three forms: text lines in the list, numeric rows in
 * the edit buffer and compact values in the store. Edits travel from list to buffer to store,
 * loads from store to buffer to list. The number of steps stored comes from the list while their
 * values come from the buffer, so the buffer must be up to date before BufferToData().
 */
#include "editor/sequence_transfer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/editor_controls.h"
#include "model/numbers.h"
#include "model/step_line.h"
#include "model/user_texts.h"

namespace tolvane {

namespace {

// Writes all kSteps rows, not just the counted ones. CurrentSeq selects the sequence that is
// overwritten.
void storeBuffer(const SequenceData& data, int lines, SequenceStore& store) {
    const int seq = data.CurrentSeq;
    store.SeqStepCount[seq] = static_cast<std::int16_t>(lines);
    StoredSequence& stored = store.SeqData[seq];
    for (int step = 0; step < kSteps; ++step) {
        const StepRows& rows = data.EditBuffer[step];
        // Values the store cannot hold are kept at its limits rather than wrapped.
        for (int c = 0; c < kChannels; ++c)
            stored.Positions[step][c] = static_cast<std::uint8_t>(std::clamp(rows[c], 0, kMaxPosition));
        stored.Durations[step] =
            static_cast<std::int16_t>(std::clamp<std::int32_t>(rows[kDurationRow], INT16_MIN, INT16_MAX));
    }
}

}  // namespace

void SequenceTransfer::BufferToData() {
    storeBuffer(data_, ListSequence.ListCount(), data_.store);
    OffsetCalc();
}

// Works on a copy and skips OffsetCalc(), so no label changes and no message appears.
SequenceStore SequenceTransfer::storeAsShown() const {
    SequenceStore store = data_.store;
    storeBuffer(data_, ListSequence.ListCount(), store);
    return store;
}

void SequenceTransfer::DataToBuffer() {
    const int seq = data_.CurrentSeq;
    // The clamp keeps the loops inside the buffer when a stored count is negative or too large.
    const int n = std::clamp<int>(data_.store.SeqStepCount[seq], 0, kSteps);
    const StoredSequence& stored = data_.store.SeqData[seq];
    for (int step = 0; step < n; ++step) {
        StepRows& rows = data_.EditBuffer[step];
        for (int c = 0; c < kChannels; ++c) rows[c] = stored.Positions[step][c];
        rows[kDurationRow] = stored.Durations[step];
    }
    const std::string sep = regional_.decimalSeparator();
    // Lines are added after those already there; callers clear the list first.
    for (int step = 0; step < n; ++step)
        ListSequence.AddItem(storedStepLine(data_.EditBuffer[step], sep), ListSequence.ListCount());
}

// Sequences lie one after another, and an empty one gets offset 0. Counts of 2, 0 and 3 give
// offsets of 0, 0 and 2 * kBytesPerStep, and a total of 5 * kBytesPerStep.
void SequenceTransfer::OffsetCalc() {
    std::int32_t total = 0;
    for (int s = 0; s < kSequences; ++s) total += data_.store.SeqStepCount[s] * kBytesPerStep;
    data_.TotalBytes = total;
    std::int32_t below = 0;
    for (int s = 0; s < kSequences; ++s) {
        data_.SeqOffset[s] = data_.store.SeqStepCount[s] == 0 ? 0 : below;
        below += data_.store.SeqStepCount[s] * kBytesPerStep;
    }
    showDataLabels();
    // Exceeding the flash only informs the user; the store, offsets and total stay as computed.
    if (data_.TotalBytes > kFlashBytes) messages_.information(texts::kProgram, texts::outOfMemory());
}

void SequenceTransfer::showDataLabels() {
    const std::string seq = std::to_string(data_.CurrentSeq);
    labels_.LabelSeq.setCaption(kSequenceCaption + seq);
    labels_.LabelSeqEmu.setCaption(kSequenceCaption + seq);
    labels_.CommandOffset.setCaption(kOffsetCaption + seq);
    labels_.LabelOffset.setCaption(std::to_string(data_.SeqOffset[data_.CurrentSeq]) + " bytes");
    labels_.LabelByte.setCaption(std::to_string(data_.TotalBytes) + " bytes");
}

void SequenceTransfer::ListToBuffer() { linesToBuffer(0, ListSequence.ListCount()); }

void SequenceTransfer::linesToBuffer(int first, int end) {
    const std::string sep = regional_.decimalSeparator();
    // `end` is exclusive and may exceed the list or the buffer.
    const int n = std::min({end, ListSequence.ListCount(), kSteps});
    for (int i = std::max(first, 0); i < n; ++i) {
        // A line that holds no step cannot come from the program; its row keeps its values.
        const auto step = readStepLine(ListSequence.List(i), sep);
        if (!step) continue;
        StepRows& rows = data_.EditBuffer[i];
        for (int c = 0; c < kChannels; ++c) rows[c] = positionFromAngle(step->angles[c]);
        // Clamped while still a double, because converting an out-of-range double to an integer is
        // undefined. Halves go to the even neighbour: 2.5 becomes 2.
        rows[kDurationRow] = static_cast<std::int32_t>(
            std::clamp(roundHalfEven(step->duration), double{INT32_MIN}, double{INT32_MAX}));
    }
}

}  // namespace tolvane
