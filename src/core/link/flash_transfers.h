#pragma once

#include "controls/command_button.h"
#include "controls/label.h"
#include "controls/message_boxes.h"
#include "controls/serial_port.h"
#include "controls/slider.h"
#include "controls/text_box.h"
#include "editor/navigation.h"
#include "link/board_link.h"
#include "link/board_wait.h"
#include "link/flash_image.h"
#include "link/transfer_state.h"
#include "model/sequence_transfer.h"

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
        Label& LabelSeq;
    };
    struct Services {
        BoardLink& link;
        BoardWait& wait;
        SerialPort& port;
        MessageBoxes& messages;
    };

    FlashTransfers(Controls ui, SequenceData& data, TransferState& transfer, SequenceTransfer& sequences,
                   Navigation& navigation, Services services)
        : ui_(ui),
          data_(data),
          transfer_(transfer),
          sequences_(sequences),
          navigation_(navigation),
          io_(services) {}

    void CommandErase_Click();
    void CommandFlash_Click();
    void CommandRead_Click();
    void Command1_Click();
    // The read-back's side of the receive handler.
    void readBranch();

    FlashImageTable FlashImage{};

private:
    enum class Ending { Done, Aborted, Lost };

    Ending erase();
    void program();
    bool startTransfer();
    void endTransfer(bool dropWaiting);
    void normalReceive(bool dropWaiting);
    void readEnded(bool salvage);
    void tell(const std::string& text);

    Controls ui_;
    SequenceData& data_;
    TransferState& transfer_;
    SequenceTransfer& sequences_;
    Navigation& navigation_;
    Services io_;
    // What the header of the reply under way announced, and the bytes that arrived.
    SequenceTable readTable_;
    int readReceived_ = 0;
};

}  // namespace tolvane
