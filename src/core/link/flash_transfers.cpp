#include "link/flash_transfers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "link/receive_setup.h"
#include "model/user_texts.h"

namespace tolvane {

namespace {
constexpr const char* kMayBeErased = " The flash may be erased.";
constexpr const char* kMayBePartlyWritten = " The flash may be erased and partly written.";
constexpr const char* kEarlyAckNote = " An acknowledgement came before its block could have arrived.";
// With an acknowledgement that came too soon and nothing since, how long after
// its block has crossed the line it is taken after all: the line is faster than
// its settings say (a pseudo-terminal, a board on USB).
constexpr std::chrono::milliseconds kLoneEarlyAck{500};

using Clock = EventPump::Clock;

// How long the program looked away from the frame it was sending, once its
// bytes had crossed the line. Stopped, suspended or held in a nested dialog,
// it cannot tell when its bytes arrived; it can tell how long it did not write
// or look at the line, and the line's time for what was still on its way.
class FrameWatch {
public:
    explicit FrameWatch(Clock::time_point now) : attendedAt_(now), busyUntil_(now) {}
    // A byte is handed to the line now.
    void wrote(Clock::time_point now) {
        attend(now);
        busyUntil_ = std::max(busyUntil_, now) + board::kByteTime;
    }
    // A pass of the wait, with what the port says is still on its way.
    void looked(Clock::time_point now, int bytesOnTheWay) {
        attend(now);
        busyUntil_ = now + board::kByteTime * bytesOnTheWay;
    }
    // The board has answered all that was sent.
    void answered(Clock::time_point now) { busyUntil_ = std::min(busyUntil_, now); }
    // The longest the board can have waited for the program so far; measured up to `now`.
    Clock::duration heldUp(Clock::time_point now) {
        attend(now);
        return longest_;
    }

private:
    void attend(Clock::time_point now) {
        const auto idleFrom = std::max(attendedAt_, busyUntil_);
        if (now > idleFrom) longest_ = std::max(longest_, now - idleFrom);
        attendedAt_ = now;
    }

    Clock::time_point attendedAt_;
    Clock::time_point busyUntil_;
    Clock::duration longest_{};
};
}  // namespace

void FlashTransfers::tell(const std::string& text) { io_.messages.information(texts::kProgram, text); }

void FlashTransfers::finish(TransferOutcome outcome, bool flashChanged) {
    lastEnd_ = {outcome, flashChanged, transfer_.wrongAnswer, transfer_.earlyAcks, heldUp_};
}

std::optional<TransferOutcome> FlashTransfers::startTransfer(Transfer first) {
    if (io_.link.transferRunning()) return TransferOutcome::Busy;
    // What waits for the line goes out first: the transfer's bytes follow it.
    io_.link.flush();
    transfer_.running = first;
    for (CommandButton* b : {&ui_.CommandFlash, &ui_.CommandRead, &ui_.CommandErase}) b->setEnabled(false);
    for (Control* c : ui_.senders) c->setHeld(true);
    transfer_.wrongAnswer.reset();
    transfer_.earlyAcks = 0;
    heldUp_ = {};
    if (transfer_.openedAt) {
        if (io_.wait.now() - *transfer_.openedAt < BoardWait::kQuietTime) {
            transfer_.draining = true;
            transfer_.lastNoiseAt = std::max(transfer_.lastNoiseAt, *transfer_.openedAt);
        }
        transfer_.openedAt.reset();
    }
    if (!transfer_.draining) return std::nullopt;
    transfer_.AbortRequested = false;
    ui_.Command1.setEnabled(true);
    const WaitEnd end = io_.wait.waitForQuiet();
    if (end == WaitEnd::Reply) return std::nullopt;
    endTransfer(true);
    if (end == WaitEnd::Silent) {
        tell(texts::kBoardNotReady);
        return TransferOutcome::NoAnswer;
    }
    if (end == WaitEnd::Abort) tell(texts::kOperationAborted);
    return end == WaitEnd::LinkLost ? TransferOutcome::LinkLost : TransferOutcome::Aborted;
}

// Every ending of every transfer comes here, so the next one starts clean.
void FlashTransfers::endTransfer(bool dropWaiting) {
    transfer_.running = Transfer::None;
    transfer_.AbortRequested = false;
    transfer_.BoardAck = false;
    transfer_.ackAfterLine = false;
    transfer_.readOverflow = false;
    if (dropWaiting)
        discardWaiting(io_.port);
    else
        io_.port.setInputLen(0);
    normalReceive(io_.port);
    ui_.Command1.setEnabled(false);
    for (CommandButton* b : {&ui_.CommandFlash, &ui_.CommandRead, &ui_.CommandErase}) b->setEnabled(true);
    for (Control* c : ui_.senders) c->setHeld(false);
}

TransferOutcome FlashTransfers::endedEarly(WaitEnd end, const std::string& abortedText,
                                           const char* flashNote) {
    switch (end) {
        case WaitEnd::Reply:
            break;
        case WaitEnd::LinkLost:
            // A lost link has told the user already.
            return TransferOutcome::LinkLost;
        case WaitEnd::Closing:
            return TransferOutcome::Aborted;
        case WaitEnd::Abort:
            tell(abortedText);
            return TransferOutcome::Aborted;
        case WaitEnd::Silent: {
            std::string text = texts::kNoAnswer;
            if (transfer_.wrongAnswer) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02X", *transfer_.wrongAnswer);
                text += std::string(" It answered ") + hex + " instead of the acknowledgement.";
            }
            if (transfer_.earlyAcks > 0) text += kEarlyAckNote;
            tell(text + flashNote);
            return TransferOutcome::NoAnswer;
        }
    }
    return TransferOutcome::Aborted;
}

void FlashTransfers::Command1_Click() {
    // Only a flag is set: the running wait sees it after its next round of events and unwinds from
    // there.
    transfer_.AbortRequested = true;
    ui_.Command1.setEnabled(false);
}

void FlashTransfers::CommandErase_Click() {
    if (!io_.link.PortOpen()) {
        tell(texts::kNoConnection);
        return finish(TransferOutcome::NoConnection);
    }
    if (const auto refused = startTransfer(Transfer::Erase)) return finish(*refused);
    const TransferOutcome outcome = erase();
    endTransfer(false);
    finish(outcome, outcome != TransferOutcome::Aborted);
}

TransferOutcome FlashTransfers::erase() {
    transfer_.running = Transfer::Erase;
    transfer_.AbortRequested = false;
    transfer_.BoardAck = false;
    // Whatever came unasked (noise, a reset banner) is no acknowledgement.
    discardWaiting(io_.port);
    normalReceive(io_.port);
    io_.link.sendTransferByte(board::kEraseFrame);
    ui_.Command1.setEnabled(true);
    const WaitEnd end = io_.wait.waitForBoard();
    transfer_.BoardAck = false;
    transfer_.AbortRequested = false;
    if (end == WaitEnd::Reply) {
        ui_.Command1.setEnabled(false);
        tell(texts::kDataFlashErased);
        return TransferOutcome::Erased;
    }
    ui_.ProgressBarFlash.setVisible(false);
    return endedEarly(end, texts::kOperationAborted, kMayBeErased);
}

void FlashTransfers::CommandFlash_Click() {
    if (!io_.link.PortOpen()) {
        tell(texts::kNoConnection);
        return finish(TransferOutcome::NoConnection);
    }
    if (io_.link.transferRunning()) return finish(TransferOutcome::Busy);
    // The board gets what the list shows, and storing it shows the budget message when over.
    if (hooks_.storeShownSequence) hooks_.storeShownSequence();
    if (data_.TotalBytes > kFlashBytes) return finish(TransferOutcome::OverBudget);
    if (const auto refused = startTransfer(Transfer::Erase)) return finish(*refused);
    ui_.Echo.setText("");
    // No image goes to a flash that was not erased.
    const TransferOutcome erased = erase();
    if (erased != TransferOutcome::Erased) {
        endTransfer(false);
        // The erase frame went out: the board may have erased before it fell silent.
        return finish(erased, erased != TransferOutcome::Aborted);
    }
    transfer_.running = Transfer::Program;
    const TransferOutcome outcome = program();
    endTransfer(false);
    finish(outcome, true);
}

TransferOutcome FlashTransfers::program() {
    transfer_.AbortRequested = false;
    ui_.Command1.setEnabled(true);
    ui_.ProgressBarFlash.setValue(0);
    ui_.ProgressBarFlash.setVisible(true);
    const std::int32_t total = data_.TotalBytes;
    ui_.ProgressBarFlash.setMaximum(total - 1);

    const std::vector<std::uint8_t> stream = imageStream(data_.store);
    const std::span<std::uint8_t> image(FlashImage.data(), std::min(stream.size(), FlashImage.size()));
    std::copy_n(stream.begin(), image.size(), image.begin());

    SequenceTable table;
    for (int s = 0; s < kSequences; ++s) {
        table.counts[s] = data_.store.SeqStepCount[s];
        table.offsets[s] = data_.SeqOffset[s];
    }
    table.totalBytes = total;
    transfer_.BoardAck = false;
    discardWaiting(io_.port);
    normalReceive(io_.port);
    // Header and image are one frame to the board, which gives it up when the program falls silent.
    FrameWatch watch(io_.wait.now());
    for (std::uint8_t b : programHeader(table)) {
        io_.link.sendTransferByte(b);
        watch.wrote(io_.wait.now());
    }
    WaitEnd end = io_.wait.waitUntil([&] {
        watch.looked(io_.wait.now(), io_.port.outBufferCount());
        return transfer_.BoardAck;
    });
    // Whether the board's answers come as late as the line's speed says: an answer
    // to the header before it can have crossed the line says they do not.
    enum class Pace { Unknown, Line, Faster } pace = Pace::Unknown;
    auto answered = [&] {
        io_.port.lineCaughtUp();
        watch.answered(io_.wait.now());
    };
    if (end == WaitEnd::Reply) {
        if (io_.port.outBufferCount() > board::kAckEarlyBytes) pace = Pace::Faster;
        answered();
    }
    std::string abortedAt;
    bool interrupted = false;
    if (end == WaitEnd::Reply) {
        const int p = std::max(1, static_cast<int>(std::floor((total - 1) / 100.0 + 1)));
        int m = 0;
        for (std::size_t i = 0; i < image.size(); ++i) {
            // Held up too long, the board has taken the frame as ended, and would
            // read the rest of the image as commands.
            if (const auto held = watch.heldUp(io_.wait.now()); held > board::kFrameSilence) {
                heldUp_ = std::chrono::duration_cast<std::chrono::milliseconds>(held);
                interrupted = true;
                break;
            }
            transfer_.BoardAck = false;
            io_.link.sendTransferByte(image[i]);
            watch.wrote(io_.wait.now());
            ++m;
            if (i % p == 0) ui_.ProgressBarFlash.setValue(static_cast<int>(i));
            if (m % board::kBlockBytes != 0) continue;
            transfer_.ackAfterLine = pace != Pace::Faster;
            const int earlyBefore = transfer_.earlyAcks;
            std::optional<Clock::time_point> crossedAt;
            end = io_.wait.waitUntil([&] {
                const auto now = io_.wait.now();
                const int onTheWay = io_.port.outBufferCount();
                watch.looked(now, onTheWay);
                if (transfer_.BoardAck) return true;
                if (pace != Pace::Unknown || transfer_.earlyAcks == earlyBefore ||
                    onTheWay > board::kAckEarlyBytes)
                    return false;
                if (!crossedAt) crossedAt = now;
                return now - *crossedAt >= kLoneEarlyAck;
            });
            transfer_.ackAfterLine = false;
            if (end != WaitEnd::Reply) {
                abortedAt = std::to_string(i);
                break;
            }
            if (!transfer_.BoardAck) {
                // The one that came too soon was the answer: this line is faster than its settings.
                pace = Pace::Faster;
                --transfer_.earlyAcks;
            } else if (pace == Pace::Unknown) {
                pace = Pace::Line;
            }
            answered();
        }
    }
    // Programmed means on the board: the last bytes, which no acknowledgement
    // covers, must have left the PC and crossed the line with the link still up.
    if (end == WaitEnd::Reply && !interrupted) {
        end = io_.wait.waitUntil([this] { return io_.port.outBufferCount() == 0; },
                                 [this] { return io_.port.outBufferCount(); });
        if (end == WaitEnd::Reply && !io_.link.PortOpen()) end = WaitEnd::LinkLost;
        if (end != WaitEnd::Reply) abortedAt = std::to_string(std::max(0, total - 1));
    }
    if (interrupted) {
        ui_.ProgressBarFlash.setVisible(false);
        TransferEnd held;
        held.heldUp = heldUp_;
        tell("Transfer Interrupted for " + std::to_string(held.heldUpSeconds()) +
             " s! The board gave the frame up." + kMayBePartlyWritten);
        return TransferOutcome::Interrupted;
    }
    ui_.ProgressBarFlash.setVisible(false);
    if (end == WaitEnd::Reply) {
        ui_.Command1.setEnabled(false);
        const std::string details = hooks_.programmedDetails ? hooks_.programmedDetails() : std::string();
        if (details.empty())
            tell(texts::kDataFlashProgrammed);
        else
            io_.messages.informationWithDetails(texts::kProgram, texts::kDataFlashProgrammed, details);
        return TransferOutcome::Programmed;
    }
    return endedEarly(end, texts::kOperationAborted + abortedAt, kMayBePartlyWritten);
}

void FlashTransfers::CommandRead_Click() {
    ui_.Echo.setText("");
    // Nothing of the user's work changes before the board has answered in full.
    if (!io_.link.PortOpen()) {
        tell(texts::kNoConnection);
        return finish(TransferOutcome::NoConnection);
    }
    if (const auto refused = startTransfer(Transfer::Read)) return finish(*refused);
    finish(readBack());
}

TransferOutcome FlashTransfers::readBack() {
    discardWaiting(io_.port);
    readReplyReceive(io_.port, board::kReadHeaderBytes);
    ui_.ProgressBarFlash.setValue(0);
    ui_.ProgressBarFlash.setVisible(true);
    readTable_ = {};
    readReceived_ = 0;
    readCorrupted_ = false;
    transfer_.readOverflow = false;
    transfer_.running = Transfer::Read;
    transfer_.BoardAck = false;
    transfer_.AbortRequested = false;
    ui_.Command1.setEnabled(true);
    io_.link.sendTransferByte(board::kReadFrame);

    const WaitEnd end = io_.wait.waitUntil([this] { return transfer_.BoardAck; },
                                           [this] { return io_.port.inBufferCount(); });
    if (end == WaitEnd::Reply && readCorrupted_) {
        // The rest of such a reply means nothing, and the board may still be sending it.
        ui_.ProgressBarFlash.setVisible(false);
        endTransfer(true);
        drainFromNow();
        return TransferOutcome::FlashCorrupted;
    }
    if (end == WaitEnd::Reply) return readEnded(false);
    if (end == WaitEnd::Abort && transfer_.readOverflow) return readEnded(true);
    ui_.ProgressBarFlash.setVisible(false);
    endTransfer(true);
    if (end != WaitEnd::LinkLost) drainFromNow();
    return endedEarly(end, texts::kReadingError, "");
}

void FlashTransfers::drainFromNow() {
    transfer_.draining = true;
    transfer_.lastNoiseAt = io_.wait.now();
}

void FlashTransfers::readBranch() {
    const std::vector<std::uint8_t> header = io_.port.input();
    if (header.size() < static_cast<std::size_t>(board::kReadHeaderBytes)) return;
    io_.port.setRThreshold(0);
    transfer_.ReadByteCount = header[0] * 256 + header[1];
    ui_.ProgressBarFlash.setMaximum(transfer_.ReadByteCount - 1);
    if (transfer_.ReadByteCount > kFlashBytes) {
        transfer_.ReadByteCount = kFlashBytes;
        transfer_.readOverflow = true;
        ui_.Echo.setText(texts::kEchoOverflow);
    }
    const auto table = decodeReadHeader(header.data());
    if (!table || !isProgramLayout(*table, keepOverflow_)) {
        // Nothing of a reply without a sound table can be kept, however long it said it was.
        transfer_.readOverflow = false;
        readCorrupted_ = true;
        tell(texts::kFlashCorrupted);
        ui_.Echo.setText(texts::kEchoError);
        // Nothing more is to come that could mend it: the read ends here.
        transfer_.BoardAck = true;
        return;
    }
    readTable_ = *table;
    readTable_.totalBytes = transfer_.ReadByteCount;
    io_.port.setInputLen(0);
    if (transfer_.ReadByteCount == 0) {
        transfer_.BoardAck = true;
        return;
    }
    const WaitEnd end = io_.wait.waitUntil(
        [this] {
            ui_.ProgressBarFlash.setValue(io_.port.inBufferCount());
            return io_.port.inBufferCount() >= transfer_.ReadByteCount;
        },
        [this] { return io_.port.inBufferCount(); });
    if (end == WaitEnd::LinkLost || end == WaitEnd::Silent || end == WaitEnd::Closing) return;
    if (end == WaitEnd::Abort) {
        if (!transfer_.readOverflow) return;
        transfer_.ReadByteCount = io_.port.inBufferCount();
    }
    const std::vector<std::uint8_t> bytes = io_.port.input();
    readReceived_ = std::min({transfer_.ReadByteCount, static_cast<std::int32_t>(bytes.size()),
                              static_cast<std::int32_t>(FlashImage.size())});
    std::copy_n(bytes.begin(), readReceived_, FlashImage.begin());
    transfer_.BoardAck = true;
}

TransferOutcome FlashTransfers::readEnded(bool salvage) {
    const bool overflowed = transfer_.readOverflow;
    ui_.ProgressBarFlash.setVisible(false);
    endTransfer(true);
    if (transfer_.ReadByteCount / kBytesPerStep - 1 < 0) {
        tell(texts::kNothingToRead);
        return TransferOutcome::NothingToRead;
    }
    SequenceTable table = readTable_;
    const auto store =
        convertImage(table, std::span<const std::uint8_t>(FlashImage.data(), readReceived_), salvage);
    if (!store) {
        tell(texts::kReadingError);
        return TransferOutcome::ReadingError;
    }
    // The announced total was not the table's: what was stored is what counts.
    if (overflowed) table = tableOf(*store);
    if (hooks_.replaceStore) hooks_.replaceStore(*store, table);
    tell(texts::kDataFlashRead);
    return TransferOutcome::Read;
}

}  // namespace tolvane
