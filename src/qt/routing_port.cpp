/*
 * Puts two serial ports behind one, picking between them when a port is opened. Settings and port
 * number go to both, while reads, writes and state queries go to the port in use, and events from
 * either come back through one set of handlers.
 */
#include "qt/routing_port.h"

namespace tolvane::gui {

RoutingPort::RoutingPort(SerialPort& real, SerialPort& simulated, std::int16_t simulatedPort)
    : real_(real), simulated_(simulated), simulatedPort_(simulatedPort) {
    setCommPort(real.commPort());
    // The handlers are looked up when an event comes, so they may be set after construction; both
    // ports call into this object, which must outlive their events.
    for (SerialPort* port : {&real_, &simulated_}) {
        port->onComm = [this] {
            if (onComm) onComm();
        };
        port->onLinkLost = [this] {
            if (onLinkLost) onLinkLost();
        };
        port->onLineReady = [this] {
            if (onLineReady) onLineReady();
        };
    }
}

void RoutingPort::setCommPort(std::int16_t port) {
    commPort_ = port;
    real_.setCommPort(port);
    simulated_.setCommPort(port);
}

void RoutingPort::setInBufferSize(int bytes) {
    real_.setInBufferSize(bytes);
    simulated_.setInBufferSize(bytes);
}

void RoutingPort::setSettings(const std::string& settings) {
    real_.setSettings(settings);
    simulated_.setSettings(settings);
}

void RoutingPort::setPortOpen(bool open) {
    // The open port is closed first; only then may another be chosen.
    if (open && !active().portOpen()) active_ = &route(commPort_);
    active().setPortOpen(open);
}

void RoutingPort::setInputLen(int bytes) {
    real_.setInputLen(bytes);
    simulated_.setInputLen(bytes);
}

void RoutingPort::setRThreshold(int bytes) {
    real_.setRThreshold(bytes);
    simulated_.setRThreshold(bytes);
}

}  // namespace tolvane::gui
