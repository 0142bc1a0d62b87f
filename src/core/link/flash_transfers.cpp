#include "link/flash_transfers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/editor_controls.h"

namespace tolvane {

namespace {
constexpr const char* kOverflow = "Overflow!";
}

void FlashTransfers::tell(const std::string& text) { io_.messages.information("Program", text); }

bool FlashTransfers::startTransfer() {
    if (io_.link.transferRunning()) return false;
    io_.link.beginTransfer();
    for (CommandButton* b : {&ui_.CommandFlash, &ui_.CommandRead, &ui_.CommandErase}) b->setEnabled(false);
    return true;
}

void FlashTransfers::normalReceive(bool dropWaiting) {
    io_.port.setInputLen(0);
    if (dropWaiting && io_.port.portOpen()) io_.port.input();
    io_.port.setInputLen(1);
    io_.port.setRThreshold(1);
    io_.port.setInputMode(1);
}

// Every ending of every transfer comes here, so the next one starts clean.
void FlashTransfers::endTransfer(bool dropWaiting) {
    transfer_.EraseInProgress = 0;
    transfer_.ProgramInProgress = 0;
    transfer_.ReadInProgress = 0;
    transfer_.AbortRequested = 0;
    transfer_.BoardAck = 0;
    normalReceive(dropWaiting);
    ui_.Command1.setEnabled(false);
    io_.link.endTransfer();
    for (CommandButton* b : {&ui_.CommandFlash, &ui_.CommandRead, &ui_.CommandErase}) b->setEnabled(true);
}

void FlashTransfers::Command1_Click() {
    transfer_.AbortRequested = -1;
    ui_.Command1.setEnabled(false);
}

void FlashTransfers::CommandErase_Click() {
    if (!io_.link.PortOpen()) {
        tell("No Connection Available!");
        return;
    }
    if (!startTransfer()) return;
    erase();
    endTransfer(false);
}

FlashTransfers::Ending FlashTransfers::erase() {
    transfer_.EraseInProgress = -1;
    transfer_.AbortRequested = 0;
    transfer_.BoardAck = 0;
    io_.link.sendTransferByte(board::kEraseFrame);
    ui_.Command1.setEnabled(true);
    const WaitEnd end = io_.wait.waitForBoard();
    transfer_.EraseInProgress = 0;
    transfer_.BoardAck = 0;
    transfer_.AbortRequested = 0;
    if (end == WaitEnd::Reply) {
        ui_.Command1.setEnabled(false);
        tell("Data Flash Erased");
        return Ending::Done;
    }
    ui_.ProgressBarFlash.setVisible(false);
    // A lost link has told the user already.
    if (end == WaitEnd::LinkLost) return Ending::Lost;
    tell("Operation Aborted!");
    return Ending::Aborted;
}

void FlashTransfers::CommandFlash_Click() {
    if (!io_.link.PortOpen()) {
        tell("No Connection Available!");
        return;
    }
    if (io_.link.transferRunning()) return;
    // The board gets what the list shows, and storing it shows the budget message when over.
    sequences_.ListToBuffer();
    sequences_.BufferToData();
    if (data_.TotalBytes > kFlashBytes) return;
    startTransfer();
    transfer_.ProgramInProgress = -1;
    ui_.Echo.setText("");
    // No image goes to a flash that was not erased.
    if (erase() != Ending::Done) {
        endTransfer(false);
        return;
    }
    program();
    endTransfer(false);
}

void FlashTransfers::program() {
    transfer_.AbortRequested = 0;
    ui_.Command1.setEnabled(true);
    ui_.ProgressBarFlash.setValue(0);
    ui_.ProgressBarFlash.setVisible(true);
    const std::int32_t total = data_.TotalBytes;
    ui_.ProgressBarFlash.setMaximum(total - 1);

    const std::vector<std::uint8_t> stream = imageStream(data_);
    std::uint8_t* image = FlashImage.data()->data();
    std::copy(stream.begin(), stream.end(), image);

    SequenceTable table;
    for (int s = 0; s < kSequences; ++s) {
        table.counts[s] = data_.SeqStepCount[s];
        table.offsets[s] = data_.SeqOffset[s];
    }
    table.totalBytes = total;
    transfer_.BoardAck = 0;
    for (std::uint8_t b : programHeader(table)) io_.link.sendTransferByte(b);
    WaitEnd end = io_.wait.waitForBoard();
    std::string abortedAt;
    if (end == WaitEnd::Reply) {
        const int p = std::max(1, static_cast<int>(std::floor((total - 1) / 100.0 + 1)));
        int m = 0;
        for (std::int32_t i = 0; i < total; ++i) {
            transfer_.BoardAck = 0;
            io_.link.sendTransferByte(image[i]);
            ++m;
            if (i % p == 0) ui_.ProgressBarFlash.setValue(i);
            if (m % board::kBlockBytes == 0) {
                end = io_.wait.waitForBoard();
                if (end != WaitEnd::Reply) {
                    abortedAt = std::to_string(i);
                    break;
                }
            }
        }
    }
    // Programmed means on the board: the last bytes must have left the PC first.
    if (end == WaitEnd::Reply) {
        end = io_.wait.waitUntil([this] { return io_.port.outBufferCount() == 0; });
        if (end == WaitEnd::Abort) abortedAt = std::to_string(std::max(0, total - 1));
    }
    ui_.ProgressBarFlash.setVisible(false);
    if (end == WaitEnd::Reply) {
        ui_.Command1.setEnabled(false);
        tell("Data Flash Programmed!");
    } else if (end == WaitEnd::Abort) {
        tell("Operation Aborted!" + abortedAt);
    }
}

void FlashTransfers::CommandRead_Click() {
    ui_.Echo.setText("");
    // Nothing of the user's work changes before the board has answered in full.
    if (!io_.link.PortOpen()) {
        tell("No Connection Available!");
        return;
    }
    if (!startTransfer()) return;
    io_.port.setInputLen(0);
    io_.port.input();
    io_.port.setInputLen(board::kReadHeaderBytes);
    io_.port.setRThreshold(board::kReadHeaderBytes);
    io_.port.setInputMode(1);
    ui_.ProgressBarFlash.setValue(0);
    ui_.ProgressBarFlash.setVisible(true);
    readTable_ = {};
    readReceived_ = 0;
    transfer_.ReadInProgress = -1;
    transfer_.BoardAck = 0;
    transfer_.AbortRequested = 0;
    ui_.Command1.setEnabled(true);
    io_.link.sendTransferByte(board::kReadFrame);

    const WaitEnd end = io_.wait.waitForBoard();
    if (end == WaitEnd::Reply) {
        readEnded(false);
        return;
    }
    if (end == WaitEnd::Abort && ui_.Echo.text() == kOverflow) {
        readEnded(true);
        return;
    }
    ui_.ProgressBarFlash.setVisible(false);
    endTransfer(true);
    if (end == WaitEnd::Abort) tell("Reading Error!");
}

void FlashTransfers::readBranch() {
    const std::vector<std::uint8_t> header = io_.port.input();
    if (header.size() < static_cast<std::size_t>(board::kReadHeaderBytes)) return;
    io_.port.setRThreshold(0);
    transfer_.ReadByteCount = header[0] * 256 + header[1];
    ui_.ProgressBarFlash.setMaximum(transfer_.ReadByteCount - 1);
    if (transfer_.ReadByteCount > kFlashBytes) {
        transfer_.ReadByteCount = kFlashBytes;
        ui_.Echo.setText(kOverflow);
    }
    const auto table = decodeReadHeader(header.data());
    if (!table) {
        tell("Impossible to Load Sequences! Flash memory corrupted.");
        ui_.Echo.setText("Error!");
        return;
    }
    readTable_ = *table;
    readTable_.totalBytes = transfer_.ReadByteCount;
    io_.port.setInputLen(0);
    if (transfer_.ReadByteCount == 0) {
        transfer_.BoardAck = -1;
        return;
    }
    const WaitEnd end = io_.wait.waitUntil([this] {
        ui_.ProgressBarFlash.setValue(io_.port.inBufferCount());
        return io_.port.inBufferCount() >= transfer_.ReadByteCount;
    });
    if (end == WaitEnd::LinkLost) return;
    if (end == WaitEnd::Abort) {
        if (ui_.Echo.text() != kOverflow) return;
        transfer_.ReadByteCount = io_.port.inBufferCount();
    }
    const std::vector<std::uint8_t> bytes = io_.port.input();
    readReceived_ = std::min<int>(transfer_.ReadByteCount, static_cast<int>(bytes.size()));
    std::copy_n(bytes.begin(), readReceived_, FlashImage.data()->data());
    transfer_.BoardAck = -1;
}

void FlashTransfers::readEnded(bool salvage) {
    ui_.ProgressBarFlash.setVisible(false);
    endTransfer(true);
    if (transfer_.ReadByteCount / kBytesPerStep - 1 < 0) {
        tell("Nothing to Read!");
        return;
    }
    SequenceTable table = readTable_;
    const auto store = convertImage(table, FlashImage.data()->data(), readReceived_, salvage);
    if (!store) {
        tell("Reading Error!");
        return;
    }
    navigation_.CommandClearAll_Click();
    static_cast<SequenceStore&>(data_) = *store;
    data_.SeqOffset = table.offsets;
    data_.TotalBytes = table.totalBytes;
    data_.CurrentSeq = 0;
    sequences_.DataToBuffer();
    ui_.LabelSeq.setCaption(std::string(kSequenceCaption) + std::to_string(data_.CurrentSeq));
    tell("Data Flash Read!");
}

}  // namespace tolvane
