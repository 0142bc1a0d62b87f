#include "link/board_link.h"

namespace tolvane {

bool BoardLink::sendFrame(std::initializer_list<std::uint8_t> frame) {
    if (!port_.portOpen() || transferRunning()) return false;
    for (std::uint8_t b : frame) sendByte(b);
    return true;
}

void BoardLink::sendTransferByte(std::uint8_t byte) {
    if (port_.portOpen()) sendByte(byte);
}

void BoardLink::sendByte(std::uint8_t byte) {
    TxBuffer[0] = byte;
    port_.output({TxBuffer.begin(), TxBuffer.end()});
}

}  // namespace tolvane
