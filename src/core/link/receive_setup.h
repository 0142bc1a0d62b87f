#pragma once

#include "controls/serial_port.h"

namespace tolvane {

// Takes whatever waits on the line, so it is not taken for an answer.
inline void discardWaiting(SerialPort& port) {
    port.setInputLen(0);
    if (!port.portOpen()) return;
    port.input();
    // Also what the driver holds and has not handed over yet.
    port.setInBufferCount(0);
}

// Between transfers every byte raises the receive event on its own.
inline void normalReceive(SerialPort& port) {
    port.setInputLen(1);
    port.setRThreshold(1);
}

// The read reply raises the event once its header is in; the image is taken whole.
inline void readReplyReceive(SerialPort& port, int headerBytes) {
    port.setInputLen(headerBytes);
    port.setRThreshold(headerBytes);
}

}  // namespace tolvane
