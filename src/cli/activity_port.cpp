#include "cli/activity_port.h"

namespace tolvane::cli {

ActivityPort::ActivityPort(SerialPort& port) : port_(port) {
    port_.onComm = [this] {
        noteActivity();
        if (onComm) onComm();
    };
    port_.onLinkLost = [this] {
        if (onLinkLost) onLinkLost();
    };
}

std::vector<std::uint8_t> ActivityPort::input() {
    auto bytes = port_.input();
    if (!bytes.empty()) noteActivity();
    lastCount_ = port_.inBufferCount();
    return bytes;
}

int ActivityPort::inBufferCount() const {
    // A read collects its image with no receive events; a growing count is life.
    const int count = port_.inBufferCount();
    if (count != lastCount_) {
        lastCount_ = count;
        noteActivity();
    }
    return count;
}

void ActivityPort::output(const std::vector<std::uint8_t>& bytes) {
    port_.output(bytes);
    noteActivity();
}

}  // namespace tolvane::cli
