#pragma once

#include <cstdint>

namespace tolvane {

// Booleans are 0 for false and -1 for true, as the rest of the program keeps them.
struct TransferState {
    std::int16_t EraseInProgress = 0;
    std::int16_t ProgramInProgress = 0;
    std::int16_t ReadInProgress = 0;
    std::int16_t BoardAck = 0;
    std::int16_t AbortRequested = 0;
    std::int32_t ReadByteCount = 0;
};

}  // namespace tolvane
