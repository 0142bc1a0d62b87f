#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvane {

// The serial line to the board, with the properties the program works with.
class SerialPort {
public:
    static constexpr int kCommEventReceive = 2;

    virtual ~SerialPort() = default;

    virtual void setCommPort(std::int16_t port) = 0;
    virtual std::int16_t commPort() const = 0;
    virtual void setInBufferSize(int bytes) = 0;
    // "9600,N,8,2" and the like.
    virtual void setSettings(const std::string& settings) = 0;
    virtual bool portOpen() const = 0;
    // Opening may fail; the port then stays closed.
    virtual void setPortOpen(bool open) = 0;
    // 1: input comes as bytes.
    virtual void setInputMode(int mode) = 0;
    // Most bytes one read of input takes; 0 means all waiting bytes.
    virtual void setInputLen(int bytes) = 0;
    virtual std::vector<std::uint8_t> input() = 0;
    virtual int inBufferCount() const = 0;
    // Only 0 is meaningful: it discards every waiting byte.
    virtual void setInBufferCount(int count) = 0;
    // Waiting bytes that raise the receive event; 0 raises none.
    virtual void setRThreshold(int bytes) = 0;
    // Hands the bytes to the line in order.
    virtual void output(const std::vector<std::uint8_t>& bytes) = 0;
    virtual int commEvent() const = 0;

    // The receive event, raised on the window's thread.
    std::function<void()> onComm;
};

}  // namespace tolvane
