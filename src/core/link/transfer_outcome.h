#pragma once

#include <cstdint>
#include <optional>

namespace tolvane {

// How the last erase, programming or read-back ended; the window says it in
// a message box, tolvane-cli in its line and exit code.
enum class TransferOutcome {
    None,
    Erased,
    Programmed,
    Read,
    // The board's reply held fewer bytes than one step.
    NothingToRead,
    Aborted,
    // The board sent nothing useful in time.
    NoAnswer,
    // The reply was cut short or its steps could not be taken.
    ReadingError,
    // The reply's header cannot describe a flash.
    FlashCorrupted,
    LinkLost,
    // The store does not fit the flash; nothing was sent.
    OverBudget,
    // No port is open.
    NoConnection,
    // Another transfer owns the line.
    Busy,
};

struct TransferEnd {
    TransferOutcome outcome = TransferOutcome::None;
    // The board's flash was erased (and maybe partly written) on the way.
    bool flashChanged = false;
    // What the board sent where an acknowledgement was due, when it was something else.
    std::optional<std::uint8_t> wrongAnswer;

    bool succeeded() const {
        return outcome == TransferOutcome::Erased || outcome == TransferOutcome::Programmed ||
               outcome == TransferOutcome::Read;
    }
};

}  // namespace tolvane
