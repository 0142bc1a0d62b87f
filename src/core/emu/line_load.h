#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/constants.h"
#include "model/sequence_data.h"

namespace tolvane {

// What a step played from the PC asks of the line: a position frame of two
// bytes for each channel it changes, at 9600 bit/s 8N2 (about 2.3 ms each).
// A step held for less than that asks more than the line carries: the board
// falls behind it (by at most about one pose, which the link keeps waiting).
struct LineLoad {
    int channels = 0;
    // The line's time for those frames, and how long the PC emulator holds the step.
    double lineMs = 0;
    std::int32_t holdMs = 0;

    bool overLine() const { return lineMs > holdMs; }
    bool operator==(const LineLoad&) const = default;
};

// Milliseconds the line takes for one position frame.
inline constexpr double kPositionFrameMs = 2.0 * 11.0 * 1000.0 / 9600.0;

template <typename Positions>
int changedChannels(const Positions& before, const Positions& after) {
    int n = 0;
    for (int c = 0; c < kChannels; ++c) n += before[c] != after[c] ? 1 : 0;
    return n;
}

inline LineLoad lineLoad(int changedChannels, std::int32_t holdMs) {
    return {changedChannels, changedChannels * kPositionFrameMs, holdMs};
}

// Of sequence `seq`, the steps that ask more than the line carries; each step
// against the one before it, the first against the last (playing wraps).
std::vector<int> stepsOverLine(const SequenceStore& store, int seq);

// "the line carries this pose in 28 ms; the step lasts 20 ms"
std::string overLineText(const LineLoad& load);

}  // namespace tolvane
