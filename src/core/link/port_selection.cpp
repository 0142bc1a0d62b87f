/*
 * Opens the serial port the user picks, locks the list once that succeeds, and brings the port
 * back after a loss. A click and a returning device share the same opening steps, but only the
 * click reports a failure. openDevice_ carries the device name from a successful opening to the
 * loss message and the watch; lostEntry_ carries the lost entry from linkLost to lostDeviceBack.
 */
#include "link/port_selection.h"

#include "link/receive_setup.h"
#include "model/user_texts.h"

namespace tolvane {

namespace {
constexpr const char* kTitle = texts::kProgram;
}

// With no entry selected the name comes from the port number, such as Comm3 for port 3.
std::string PortSelection::entryName() const {
    const int i = ComboPort.listIndex();
    return i >= 0 ? ComboPort.item(i).text : "Comm" + std::to_string(MSComm1.commPort());
}

void PortSelection::ComboPort_Click() {
    if (ComboPort.listIndex() < 0) return;
    if (MSComm1.portOpen()) MSComm1.setPortOpen(false);
    MSComm1.setCommPort(static_cast<std::int16_t>(ComboPort.item(ComboPort.listIndex()).data));
    OpenCommPort();
    if (!MSComm1.portOpen()) {
        // The choice stays open, so another port (or the same, once plugged in) can be tried.
        const PortFailure why = MSComm1.lastFailure();
        std::string text = "Impossible to open " + entryName();
        if (why.kind == PortFailure::Kind::NoPort) {
            text += ": no serial port is connected for it!";
        } else {
            text += " (" + why.device + "): " + why.reason + "!";
            if (why.kind == PortFailure::Kind::Permission)
                text += why.group.empty()
                            ? " Your user must be in the group that owns the device (usually dialout)."
                            : " Your user must be in the group " + why.group + ", which owns the device.";
        }
        messages_.information(kTitle, text);
        return;
    }
    openDevice_ = MSComm1.deviceFor(MSComm1.commPort());
    ComboPort.setEnabled(false);
}

void PortSelection::OpenCommPort() {
    MSComm1.setInBufferSize(kInBufferSize);
    MSComm1.setSettings(board::kLineSettings);
    if (!MSComm1.portOpen()) MSComm1.setPortOpen(true);
    if (!MSComm1.portOpen()) return;
    // Discarding sets the input length to 0 to take everything at once, so the one-byte setting
    // must come after it, or later reads would not go byte by byte.
    discardWaiting(MSComm1);
    normalReceive(MSComm1);
}

void PortSelection::ComboPort_DropDown() {
    for (int i = 0; i < ComboPort.count(); ++i) {
        const std::string device = MSComm1.deviceFor(static_cast<std::int16_t>(ComboPort.item(i).data));
        ComboPort.setItemToolTip(i, device.empty() ? ComboPort.item(i).text + ": no serial port" : device);
    }
}

void PortSelection::linkLost() {
    ComboPort.setEnabled(true);
    std::string text = "Connection Lost! " + entryName();
    if (!openDevice_.empty()) text += " (" + openDevice_ + ")";
    // watchFor is asked only when it is set and a device name is known; a refusal leaves
    // lostEntry_ at -1 and the user is told to choose again.
    const bool watched = !openDevice_.empty() && watchFor && watchFor(openDevice_);
    lostEntry_ = watched ? ComboPort.listIndex() : -1;
    messages_.information(
        kTitle, text + (watched ? " is no longer available; it is opened again once it is back."
                                : " is no longer available; choose the port again once it is back."));
}

bool PortSelection::lostDeviceBack() {
    // The user chose another entry meanwhile, or it is open again already.
    if (lostEntry_ < 0 || ComboPort.listIndex() != lostEntry_ || MSComm1.portOpen() || !ComboPort.enabled()) {
        lostEntry_ = -1;
        return true;
    }
    MSComm1.setCommPort(static_cast<std::int16_t>(ComboPort.item(lostEntry_).data));
    // On failure lostEntry_ is kept, so the next call tries the same entry, and no message is
    // shown.
    OpenCommPort();
    // Not ready yet (its permissions may come a moment later): tried again at the next look.
    if (!MSComm1.portOpen()) return false;
    openDevice_ = MSComm1.deviceFor(MSComm1.commPort());
    ComboPort.setItemToolTip(lostEntry_, openDevice_ + ": opened again after the connection was lost");
    ComboPort.setEnabled(false);
    lostEntry_ = -1;
    return true;
}

}  // namespace tolvane
