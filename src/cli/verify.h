#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "link/flash_verify.h"
#include "model/sequence_data.h"

namespace tolvane::cli {

// The window verifies as the CLI does; these are the core's, in the CLI's types.
using tolvane::asProgrammed;
using tolvane::roundedDurations;
using RoundedDurations = tolvane::RoundedDurations;

// The first place where what was read differs from what was sent, in words.
std::optional<QString> firstDifference(const SequenceStore& sent, const SequenceStore& read);

}  // namespace tolvane::cli
