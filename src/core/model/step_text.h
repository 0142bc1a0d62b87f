#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/sequence_data.h"

namespace tolvane {

// Steps as text in the sequence file's step-line format (the twelve positions
// and the duration, each followed by a tab, one line a step), so they move
// through the clipboard between two copies of the program or a text editor.
// Positions and durations are written as the store would keep them.
std::string stepLinesText(std::span<const StepRows> steps);

struct StepLinesRead {
    enum class Outcome {
        Read,
        // Some line is not a step line, or there is none.
        NotStepLines,
        // A step lasts longer than the store can keep.
        DurationTooLong,
    };
    Outcome outcome = Outcome::NotStepLines;
    // Rows 0 to 12 of each step read; no breakpoint.
    std::vector<StepRows> steps;
};

// Reads step lines the way the file loader reads them: positions cut down,
// durations rounded, fields after the duration ignored; lines may end in CR LF.
StepLinesRead readStepLinesText(std::string_view text, std::string_view decimalSeparator);

}  // namespace tolvane
