#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvane {

// Why the last open of the port failed, in words the user can act on.
struct PortFailure {
    enum class Kind {
        // The port number maps to no device.
        NoPort,
        // The device it maps to is not there.
        NoDevice,
        Permission,
        // Another program holds the device.
        Busy,
        Other,
    };
    Kind kind = Kind::Other;
    // The device the port number maps to; empty when it maps to none.
    std::string device;
    std::string reason;
    // The group that owns the device, where known.
    std::string group;
};

// The serial line to the board, with the properties the program works with.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual void setCommPort(std::int16_t port) = 0;
    virtual std::int16_t commPort() const = 0;
    // The device a port number maps to right now; empty when there is none.
    virtual std::string deviceFor(std::int16_t port) const = 0;
    virtual void setInBufferSize(int bytes) = 0;
    // "9600,N,8,2" and the like.
    virtual void setSettings(const std::string& settings) = 0;
    virtual bool portOpen() const = 0;
    // Opening may fail; the port then stays closed and lastFailure() says why.
    virtual void setPortOpen(bool open) = 0;
    virtual PortFailure lastFailure() const = 0;
    // Most bytes one read of input takes; 0 means all waiting bytes.
    virtual void setInputLen(int bytes) = 0;
    virtual std::vector<std::uint8_t> input() = 0;
    virtual int inBufferCount() const = 0;
    // Bytes handed over that have not yet gone out on the line.
    virtual int outBufferCount() const = 0;
    // The board has answered everything handed over so far, so none of it is
    // still on its way, whatever the line's speed says (a line faster than its settings).
    virtual void lineCaughtUp() {}
    // The line can take the next frame without idling once no more than this
    // many bytes handed over are still to go out.
    static constexpr int kLineReadyBytes = 1;
    // How long before the line has carried the last byte handed over the
    // notice comes: enough for the next frame to follow without a gap, little
    // enough that what waits can still be replaced by a newer position.
    static constexpr std::chrono::microseconds kLineReadyAhead{150};
    // Only 0 is meaningful: it discards every waiting byte.
    virtual void setInBufferCount(int count) = 0;
    // Waiting bytes that raise the receive event; 0 raises none.
    virtual void setRThreshold(int bytes) = 0;
    // Hands the bytes to the line in order.
    virtual void output(const std::vector<std::uint8_t>& bytes) = 0;

    // The receive event, raised on the window's thread.
    std::function<void()> onComm;
    // Raised on the window's thread kLineReadyAhead before the line has
    // carried what was handed over, when outBufferCount() is down to
    // kLineReadyBytes. A port whose line drains at once (outBufferCount()
    // always 0) never needs to raise it.
    std::function<void()> onLineReady;
    // Raised once when an open port fails (the device went away); the port
    // has already closed itself.
    std::function<void()> onLinkLost;
};

}  // namespace tolvane
