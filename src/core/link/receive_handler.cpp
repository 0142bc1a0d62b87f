/*
 * Routes each receive event by the state of the transfer: leftover noise is dropped first, then
 * the input goes to the acknowledgement check, the read-back hook or the echo box.
 */
#include "link/receive_handler.h"

#include <string>

#include "link/board_protocol.h"
#include "link/board_wait.h"
#include "model/user_texts.h"

namespace tolvane {

void ReceiveHandler::MSComm1_OnComm() {
    if (drained()) return;
    if (transfer_.takesAcknowledgements()) {
        acknowledgement();
    } else if (transfer_.running == Transfer::Read) {
        if (readBranch) readBranch();
    } else {
        const auto bytes = MSComm1.input();
        if (!bytes.empty()) Echo.setText(std::to_string(bytes.front()));
    }
}

bool ReceiveHandler::drained() {
    if (!transfer_.draining) return false;
    const auto now = clock_.now();
    // Each dropped event restarts the quiet period, and draining cannot end while a transfer runs.
    // The event that arrives after enough quiet is handled normally.
    if (transfer_.running == Transfer::None && now - transfer_.lastNoiseAt >= BoardWait::kQuietTime) {
        transfer_.draining = false;
        return false;
    }
    MSComm1.input();
    transfer_.lastNoiseAt = now;
    return true;
}

void ReceiveHandler::acknowledgement() {
    const auto bytes = MSComm1.input();
    if (bytes.empty()) return;
    if (bytes.front() == board::kAckByte) {
        // An acknowledgement that comes with more than kAckEarlyBytes still unsent is counted but
        // not accepted.
        if (transfer_.ackAfterLine && MSComm1.outBufferCount() > board::kAckEarlyBytes) {
            ++transfer_.earlyAcks;
            return;
        }
        transfer_.BoardAck = true;
    } else {
        transfer_.wrongAnswer = bytes.front();
        Echo.setText(texts::kEchoError);
    }
}

}  // namespace tolvane
