#include "link/board_link.h"

#include <algorithm>

#include "link/board_protocol.h"

namespace tolvane {

BoardLink::BoardLink(SerialPort& port, const TransferState& transfer) : port_(port), transfer_(transfer) {
    port_.onLineReady = [this] { handOver(); };
}

BoardLink::~BoardLink() { port_.onLineReady = nullptr; }

bool BoardLink::sendFrame(std::initializer_list<std::uint8_t> frame) {
    if (!port_.portOpen() || transferRunning()) return false;
    // Larger frames belong to the transfers, which send byte by byte.
    if (frame.size() == 0 || frame.size() > 2) return false;
    Frame f;
    f.size = static_cast<std::uint8_t>(frame.size());
    std::copy(frame.begin(), frame.end(), f.bytes.begin());
    if (f.size == 2) f.channel = board::channelOfCode(f.bytes[0]);
    if (f.channel >= 0) {
        // Only among the positions after the last control frame: the board
        // must see a position sent before a control frame before it.
        for (auto it = waiting_.rbegin(); it != waiting_.rend() && it->channel >= 0; ++it) {
            if (it->channel == f.channel) {
                it->bytes[1] = f.bytes[1];
                handOver();
                return true;
            }
        }
    }
    waiting_.push_back(f);
    handOver();
    return true;
}

void BoardLink::discardPositions() {
    // A frame begun on the line is finished, or the board would read the next frame's code as its value.
    std::erase_if(waiting_, [](const Frame& f) { return f.channel >= 0 && f.sent == 0; });
}

void BoardLink::sendTransferByte(std::uint8_t byte) {
    if (port_.portOpen()) sendByte(byte);
}

void BoardLink::handOver(int ahead) {
    if (!port_.portOpen()) {
        // Nothing waits for a line that has gone.
        waiting_.clear();
        return;
    }
    // A byte at a time, so that a value not yet handed over can still be replaced.
    while (!waiting_.empty() && port_.outBufferCount() <= ahead) {
        Frame& f = waiting_.front();
        sendByte(f.bytes[f.sent++]);
        if (f.sent == f.size) waiting_.pop_front();
    }
}

void BoardLink::handOverAll() {
    if (!port_.portOpen()) waiting_.clear();
    for (; !waiting_.empty(); waiting_.pop_front()) {
        Frame& f = waiting_.front();
        while (f.sent < f.size) sendByte(f.bytes[f.sent++]);
    }
}

void BoardLink::sendByte(std::uint8_t byte) {
    TxBuffer[0] = byte;
    port_.output({TxBuffer.begin(), TxBuffer.end()});
}

}  // namespace tolvane
