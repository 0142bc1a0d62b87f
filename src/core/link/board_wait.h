#pragma once

#include <chrono>

#include "controls/event_pump.h"
#include "link/board_link.h"
#include "link/transfer_state.h"

namespace tolvane {

enum class WaitEnd {
    Reply,
    Abort,
    LinkLost,
    // Nothing that moves the transfer on came for the silence limit.
    Silent,
    // The window is closing.
    Closing,
};

// The one wait for the board: sleeps in the event loop until the reply is in,
// the user aborts, the port closes under it (the device went away), the board
// stays silent too long, or the window closes.
// The caller clears BoardAck before it sends, so no reply is missed.
class BoardWait {
public:
    BoardWait(TransferState& transfer, EventPump& pump, BoardLink& link)
        : transfer_(transfer), pump_(pump), link_(link) {}

    static constexpr std::chrono::milliseconds kDefaultSilenceLimit{10'000};
    // A board that goes on sending after an aborted reply has stopped once the line is this quiet.
    static constexpr std::chrono::milliseconds kQuietTime{100};

    WaitEnd waitForBoard();
    // The same wait for any condition the receive side sets. `progress` gives
    // a value that changes whenever something moves the transfer on; only
    // that holds off the silence limit.
    template <typename Done, typename Progress>
    WaitEnd waitUntil(Done done, Progress progress) {
        lastProgress_ = pump_.now();
        auto seen = progress();
        for (;;) {
            if (done()) return WaitEnd::Reply;
            pump_.PumpEvents();
            if (!link_.PortOpen()) return WaitEnd::LinkLost;
            if (transfer_.AbortRequested) return WaitEnd::Abort;
            if (transfer_.closing) return WaitEnd::Closing;
            if (const auto p = progress(); p != seen) {
                seen = p;
                lastProgress_ = pump_.now();
            } else if (pump_.now() - lastProgress_ >= silenceLimit_) {
                // A program that was stopped or suspended meanwhile finds the
                // answer waiting: what this pass took, and one look more, come first.
                if (done()) return WaitEnd::Reply;
                pump_.PumpEvents();
                if (done()) return WaitEnd::Reply;
                if (!link_.PortOpen()) return WaitEnd::LinkLost;
                if (progress() == seen) return WaitEnd::Silent;
            }
        }
    }
    template <typename Done>
    WaitEnd waitUntil(Done done) {
        return waitUntil(done, [] { return 0; });
    }
    // Waits, taking and dropping what arrives, until the line has been quiet.
    WaitEnd waitForQuiet();

    void setSilenceLimit(std::chrono::milliseconds limit) { silenceLimit_ = limit; }
    EventPump::Clock::time_point now() const { return pump_.now(); }

private:
    TransferState& transfer_;
    EventPump& pump_;
    BoardLink& link_;
    std::chrono::milliseconds silenceLimit_ = kDefaultSilenceLimit;
    // Nested waits share it, so an inner wait's progress counts for the outer one.
    EventPump::Clock::time_point lastProgress_{};
};

}  // namespace tolvane
