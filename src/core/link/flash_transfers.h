#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "controls/command_button.h"
#include "controls/message_boxes.h"
#include "controls/serial_port.h"
#include "controls/slider.h"
#include "controls/text_box.h"
#include "link/board_link.h"
#include "link/board_wait.h"
#include "link/flash_image.h"
#include "link/transfer_outcome.h"
#include "link/transfer_state.h"
#include "model/sequence_data.h"

namespace tolvane {

// Erase, programming and read-back of the board's flash, with "Abort".
class FlashTransfers {
public:
    struct Controls {
        CommandButton& CommandFlash;
        CommandButton& CommandRead;
        CommandButton& CommandErase;
        CommandButton& Command1;
        Slider& ProgressBarFlash;
        TextBox& Echo;
        // What the user drives the board with besides the transfers: disabled
        // while one runs, since the line would drop whatever they send.
        std::vector<Control*> senders;
    };
    struct Services {
        BoardLink& link;
        BoardWait& wait;
        SerialPort& port;
        MessageBoxes& messages;
    };
    // What the transfers need of the editor, which they do not know.
    struct Hooks {
        // Stores what the step list shows, so the board gets what the user sees.
        std::function<void()> storeShownSequence;
        // Puts a store read from the board in place of the user's, with the table it came with.
        std::function<void(const SequenceStore&, const SequenceTable&)> replaceStore;
        // Details for "Data Flash Programmed!" (what the board rounds); empty for none.
        std::function<std::string()> programmedDetails;
    };

    FlashTransfers(Controls ui, SequenceData& data, TransferState& transfer, Services services, Hooks hooks)
        : ui_(ui), data_(data), transfer_(transfer), io_(services), hooks_(std::move(hooks)) {}

    void CommandErase_Click();
    void CommandFlash_Click();
    void CommandRead_Click();
    void Command1_Click();
    // The read-back's side of the receive handler.
    void readBranch();

    // Whether a reply that announces more than the flash holds is read as far as
    // it goes ("Overflow!", then "Abort" keeps what came) or refused at once as
    // corrupted, for a caller that has no "Abort" to end it with.
    void keepOverflowingReplies(bool keep) { keepOverflow_ = keep; }

    // How the last transfer ended.
    TransferEnd lastEnd() const { return lastEnd_; }

    // Image bytes in the order they go to the board and come back from it.
    std::array<std::uint8_t, kFlashBytes> FlashImage{};

private:
    TransferOutcome erase();
    TransferOutcome program();
    TransferOutcome readBack();
    // Takes the line for `first`, the transfer's opening stage; a board left
    // talking by an aborted reply is waited out first.
    std::optional<TransferOutcome> startTransfer(Transfer first);
    // A wait that ended otherwise than by its reply: the outcome, with its message.
    TransferOutcome endedEarly(WaitEnd end, const std::string& abortedText, const char* flashNote);
    void endTransfer(bool dropWaiting);
    TransferOutcome readEnded(bool salvage);
    // From now on the board is not listened to until it has been quiet.
    void drainFromNow();
    void tell(const std::string& text);
    // Ends a click's transfer with its outcome.
    void finish(TransferOutcome outcome, bool flashChanged = false);

    Controls ui_;
    SequenceData& data_;
    TransferState& transfer_;
    Services io_;
    Hooks hooks_;
    TransferEnd lastEnd_;
    // What the header of the reply under way announced, and the bytes that arrived.
    SequenceTable readTable_;
    int readReceived_ = 0;
    bool readCorrupted_ = false;
    bool keepOverflow_ = true;
    // How long the last programming was held up in the middle of its frame, when that ended it.
    std::chrono::milliseconds heldUp_{0};
};

}  // namespace tolvane
