#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/sequence_data.h"

namespace tolvane {

// What the board holds after programming: durations in whole units of 20 ms.
SequenceStore asProgrammed(SequenceStore store);

// The durations of one sequence that the board cannot keep as they are:
// how many, and the first of them with what the board keeps of it.
struct RoundedDurations {
    int sequence = 0;
    int firstStep = 0;
    int milliseconds = 0;
    int stored = 0;
    int count = 0;
};
std::vector<RoundedDurations> roundedDurations(const SequenceStore& store);
// One line for each sequence with rounded durations, as tolvane-cli notes them; empty for none.
std::string roundingNotes(const SequenceStore& store);

// The first place where what was read differs from what was sent, in words.
std::optional<std::string> firstMismatch(const SequenceStore& sent, const SequenceStore& read);

}  // namespace tolvane
