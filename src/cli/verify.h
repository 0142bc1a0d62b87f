#pragma once

#include <QString>
#include <optional>

#include "model/sequence_data.h"

namespace tolvane::cli {

// What the board holds after programming: durations in whole 20 ms units.
SequenceStore asProgrammed(SequenceStore store);

// The first place where what was read differs from what was sent, in words.
std::optional<QString> firstDifference(const SequenceStore& sent, const SequenceStore& read);

}  // namespace tolvane::cli
