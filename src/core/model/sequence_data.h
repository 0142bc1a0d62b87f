#pragma once

#include <array>
#include <cstdint>

#include "model/constants.h"

namespace tolvane {

struct StoredSequence {
    std::array<std::array<std::uint8_t, kChannels>, kSteps> Positions{};
    std::array<std::int16_t, kSteps> Durations{};
};

// The part of the data that files and the board fill: what a load replaces whole.
struct SequenceStore {
    std::array<StoredSequence, kSequences> SeqData{};
    std::array<std::int16_t, kSequences> SeqStepCount{};

    int totalSteps() const {
        int n = 0;
        for (auto c : SeqStepCount) n += c;
        return n;
    }
};

using StepRows = std::array<std::int32_t, kBufferRows>;

struct SequenceData {
    SequenceStore store;
    // [step][row]: rows 0-11 positions, 12 duration in ms, 13 breakpoint flag.
    std::array<StepRows, kSteps> EditBuffer{};
    // 16 x 256 x 14 bytes does not fit 16 bits, so offsets and the total are wider.
    std::array<std::int32_t, kSequences> SeqOffset{};
    std::int32_t TotalBytes = 0;
    std::uint8_t CurrentSeq = 0;

    void DataInit();
};

}  // namespace tolvane
