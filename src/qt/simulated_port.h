#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "controls/receive_events.h"
#include "controls/serial_port.h"
#include "link/board_protocol.h"
#include "model/constants.h"
#include "qt/precise_wake.h"
#include "sim/board.h"

namespace tolvane::gui {

// A simulated board on one port number, inside the program: written bytes reach
// the board, its answers come back on the event loop's timers at the pace of
// 9600 8N2, and the receive event is raised as QtSerialPort raises it.
class SimulatedPort : public QObject, public SerialPort {
    Q_OBJECT

public:
    static constexpr const char* kDevice = "simulated board";
    // A whole read reply fits, whatever buffer size the program asks for.
    static constexpr int kMinInBufferSize = board::kReadHeaderBytes + kFlashBytes;

    explicit SimulatedPort(std::int16_t answeredPort = 1, QObject* parent = nullptr);

    void setCommPort(std::int16_t port) override { commPort_ = port; }
    std::int16_t commPort() const override { return commPort_; }
    std::string deviceFor(std::int16_t port) const override;
    void setInBufferSize(int bytes) override;
    // The simulated line has no rate or framing to get wrong.
    void setSettings(const std::string&) override {}
    bool portOpen() const override { return open_; }
    void setPortOpen(bool open) override;
    PortFailure lastFailure() const override { return failure_; }
    void setInputLen(int bytes) override { inputLen_ = bytes; }
    std::vector<std::uint8_t> input() override;
    int inBufferCount() const override { return static_cast<int>(waiting_.size()); }
    // Written bytes go straight to the board, which paces them itself; those
    // it has not yet taken are still on the line.
    int outBufferCount() const override;
    void setInBufferCount(int count) override;
    void setRThreshold(int bytes) override;
    void output(const std::vector<std::uint8_t>& bytes) override;

    std::int16_t answeredPort() const { return answeredPort_; }
    // Settings and faults may be changed here at any time; the board reads
    // them at every byte. The port uses the board's onFrame itself.
    sim::Board& board() { return board_; }
    const sim::Board& board() const { return board_; }

    // Paced by default; unpaced, the board takes and answers every byte at once.
    void setPaced(bool paced);
    // The cable pulled out: an open port closes and reports the loss once.
    // Plugged back in, the board is found again as it was left.
    void setUnplugged(bool unplugged);
    // Pulled out, or the board itself vanished, which it does for good.
    bool unplugged() const { return unplugged_ || board_.vanished(); }
    // Sends a byte nobody asked for.
    void sendStray(std::uint8_t byte);
    // Lines the board has logged since it was made; its log keeps only the latest.
    std::uint64_t framesLogged() const { return framesLogged_; }

signals:
    // Something a viewer shows has changed: the board's state or the plug.
    void boardChanged();

private:
    void serve();
    void settle(std::uint64_t changesBefore);
    void arm();
    void loseLink();
    void raiseReceiveEvents();
    void lineReadyDue();

    // How long bytes written in a stream may wait to be taken together.
    static constexpr std::chrono::milliseconds kInputBatch{10};

    sim::Board board_;
    PreciseWake lineReady_;
    QTimer timer_{this};
    // The due time the timer was last set for.
    sim::TimePoint armedFor_{};
    std::int16_t answeredPort_ = 1;
    std::int16_t commPort_ = 1;
    bool open_ = false;
    bool unplugged_ = false;
    PortFailure failure_;
    std::deque<std::uint8_t> waiting_;
    std::size_t capacity_ = kMinInBufferSize;
    int inputLen_ = 0;
    int rThreshold_ = 0;
    ReceiveEvents receive_;
    std::uint64_t framesLogged_ = 0;
};

}  // namespace tolvane::gui
