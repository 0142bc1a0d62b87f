#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace tolvane {

// The transfer that owns the line, from its start to its ending: the send gate,
// the window and the CLI all read it here. Programming opens with an erase,
// during which it is Erase; both take acknowledgements, the read takes the reply.
enum class Transfer { None, Erase, Program, Read };

struct TransferState {
    Transfer running = Transfer::None;
    bool BoardAck = false;
    bool AbortRequested = false;
    std::int32_t ReadByteCount = 0;
    // The reply announced more than the flash holds; what arrives of it is kept.
    bool readOverflow = false;
    // The last byte that came where an acknowledgement was due, when it was not one.
    std::optional<std::uint8_t> wrongAnswer;
    // A block's acknowledgement counts only once the block can have crossed the line;
    // one that comes sooner is noise (a stray byte, a board's greeting after a reset).
    bool ackAfterLine = false;
    // The acknowledgements taken for noise during this transfer.
    int earlyAcks = 0;
    // The window is going: every wait ends.
    bool closing = false;
    // A board left talking (an aborted reply) is not listened to until the line is quiet.
    bool draining = false;
    std::chrono::steady_clock::time_point lastNoiseAt{};
    // A board may greet an opened port (a reset banner): the first transfer waits that out.
    std::optional<std::chrono::steady_clock::time_point> openedAt;

    bool takesAcknowledgements() const { return running == Transfer::Erase || running == Transfer::Program; }
};

}  // namespace tolvane
