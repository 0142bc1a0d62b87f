#pragma once

#include <string>

#include "model/sequence_data.h"

namespace tolvane {

// A C header for firmware: the table and the image exactly as programming
// sends them, clean under C99 and C++ with all warnings on.
std::string writeCHeader(const SequenceStore& store);

}  // namespace tolvane
