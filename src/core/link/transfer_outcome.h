#pragma once

#include <algorithm>
#include <chrono>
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
    // The program was held up in the middle of a frame for longer than the board waits.
    Interrupted,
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
    // Acknowledgements that came before their block could have arrived, taken for noise.
    int earlyAcks = 0;
    // How long the program was held up, when the outcome is Interrupted.
    std::chrono::milliseconds heldUp{0};

    // As the messages say it: whole seconds, at least one.
    long long heldUpSeconds() const { return std::max<long long>(1, (heldUp.count() + 500) / 1000); }

    bool succeeded() const {
        return outcome == TransferOutcome::Erased || outcome == TransferOutcome::Programmed ||
               outcome == TransferOutcome::Read;
    }
};

}  // namespace tolvane
