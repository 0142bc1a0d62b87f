#pragma once

#include <array>
#include <string>

#include "model/sequence_data.h"

namespace tolvane {

// A C header for firmware: the table and the image exactly as programming
// sends them, clean under C99 and C++ with all warnings on.
// A name as a C identifier's tail: "left knee" is "LEFT_KNEE"; empty when nothing of it is left.
std::string identifierOf(const std::string& name);

// With a robot's channel names, a comment and a TOLVANE_CH_ name for each named channel.
std::string writeCHeader(const SequenceStore& store, const std::array<std::string, kChannels>& names = {});

}  // namespace tolvane
