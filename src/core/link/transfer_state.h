#pragma once

#include <cstdint>

namespace tolvane {

// The transfer that owns the line. Programming opens with an erase, during
// which it is Erase; both take acknowledgements, the read takes the reply.
enum class Transfer { None, Erase, Program, Read };

struct TransferState {
    Transfer running = Transfer::None;
    bool BoardAck = false;
    bool AbortRequested = false;
    std::int32_t ReadByteCount = 0;
    // The reply announced more than the flash holds; what arrives of it is kept.
    bool readOverflow = false;

    bool takesAcknowledgements() const { return running == Transfer::Erase || running == Transfer::Program; }
};

}  // namespace tolvane
