#pragma once

#include "controls/event_pump.h"
#include "link/board_link.h"
#include "link/transfer_state.h"

namespace tolvane {

enum class WaitEnd { Reply, Abort, LinkLost };

// The one wait for the board: sleeps in the event loop until the reply is in,
// the user aborts, or the port closes under it (the device went away).
// The caller clears BoardAck before it sends, so no reply is missed.
class BoardWait {
public:
    BoardWait(TransferState& transfer, EventPump& pump, BoardLink& link)
        : transfer_(transfer), pump_(pump), link_(link) {}

    WaitEnd waitForBoard();
    // The same wait for any condition the receive side sets.
    template <typename Done>
    WaitEnd waitUntil(Done done) {
        for (;;) {
            if (done()) return WaitEnd::Reply;
            pump_.PumpEvents();
            if (!link_.PortOpen()) return WaitEnd::LinkLost;
            if (transfer_.AbortRequested) return WaitEnd::Abort;
        }
    }

private:
    TransferState& transfer_;
    EventPump& pump_;
    BoardLink& link_;
};

}  // namespace tolvane
