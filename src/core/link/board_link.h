#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>

#include "controls/serial_port.h"
#include "link/transfer_state.h"

namespace tolvane {

// The one gate to the line: every byte for the board goes through here, one
// byte per send, and only while the port is open. While a transfer runs, the
// other senders are held back here, so nothing slips between its bytes.
//
// The line carries about 870 bytes a second, less than the sliders and the
// emulator can ask for. Frames therefore wait here until the line can take
// them, a byte at a time, and a position for a channel that is still waiting
// (its value not yet handed over) is replaced by the newer one in its place:
// the board is never more than about one pose behind.
// Control frames wait in order and are never merged or dropped, and nothing
// is merged across them.
class BoardLink {
public:
    BoardLink(SerialPort& port, const TransferState& transfer);
    ~BoardLink();
    BoardLink(const BoardLink&) = delete;
    BoardLink& operator=(const BoardLink&) = delete;

    bool PortOpen() const { return port_.portOpen(); }
    // Sends the frame if the port is open and no transfer runs; returns whether it was sent
    // (handed to the line, or waiting for it).
    bool sendFrame(std::initializer_list<std::uint8_t> frame);
    // The positions not yet handed to the line are dropped: what comes next
    // (PC control off, the end of the emulator, the goodbye) is the board's
    // next word, so the robot stops where it is.
    void discardPositions();
    // Hands up to `bytes` more than the line needs now: called as the
    // emulator's step has queued its frames, whose values are the newest
    // until the next step, so the line stays busy while the window is drawn.
    void handAhead(int bytes) { handOver(SerialPort::kLineReadyBytes + bytes); }
    // Hands every waiting frame to the port now, as at the end of the program,
    // when nothing will wait for the line any more.
    void flush() { handOverAll(); }
    // Frames waiting for the line, not yet handed to the port.
    std::size_t framesWaiting() const { return waiting_.size(); }

    // A transfer owns the line from its start to its ending; what waits goes out before it
    // starts (flush()).
    bool transferRunning() const { return transfer_.running != Transfer::None; }
    // A byte of the running transfer; sent only while the port is open.
    void sendTransferByte(std::uint8_t byte);

private:
    struct Frame {
        std::array<std::uint8_t, 2> bytes{};
        std::uint8_t size = 0;
        // Bytes already handed to the port; a position whose code has gone
        // still takes a newer value, and is no longer dropped.
        std::uint8_t sent = 0;
        // -1 for a control frame.
        int channel = -1;
    };

    // Hands waiting frames over while no more than `ahead` bytes are still to go out.
    void handOver(int ahead = SerialPort::kLineReadyBytes);
    void handOverAll();
    void sendByte(std::uint8_t byte);

    SerialPort& port_;
    const TransferState& transfer_;
    std::array<std::uint8_t, 1> TxBuffer{};
    std::deque<Frame> waiting_;
};

}  // namespace tolvane
