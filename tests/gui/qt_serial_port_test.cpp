/*
 * Tests the Qt serial port and the periodic timer with a running event loop. Bytes pass through a
 * pseudo-terminal, whose far side the test reads and writes as the board. Both classes deliver
 * their work through Qt events, so the tests keep processing events while they wait, with a limit
 * of three seconds instead of an endless wait.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTest>
#include <vector>

#include "qt_platform.h"

namespace tolvane::gui {
namespace {

// A pseudo-terminal stands in for the board's line: the port opens the
// terminal side by path, the test plays the board on the other side.
class QtSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[128] = {};
        ASSERT_EQ(openpty(&board_, &terminal_, name, nullptr, nullptr), 0);
        // Raw mode keeps the terminal layer from echoing bytes, holding them back until a line
        // ends or translating control characters, so each value from 0 to 255 passes unchanged.
        termios raw{};
        tcgetattr(board_, &raw);
        cfmakeraw(&raw);
        tcsetattr(board_, TCSANOW, &raw);
        // Without non-blocking mode, the read loop in boardReceives() would hang once no more
        // bytes were there.
        fcntl(board_, F_SETFL, fcntl(board_, F_GETFL) | O_NONBLOCK);
        port_.setDeviceOverride(QString::fromLocal8Bit(name));
    }
    void TearDown() override {
        // The port lets go of the terminal before its descriptors are closed.
        port_.setPortOpen(false);
        close(board_);
        close(terminal_);
    }
    void openPort() {
        port_.setInBufferSize(20000);
        port_.setSettings("9600,N,8,2");
        port_.setPortOpen(true);
        // A failed assertion leaves only this helper: the lines below are skipped, but the calling
        // test goes on.
        ASSERT_TRUE(port_.portOpen());
        port_.setInputLen(1);
        port_.setRThreshold(1);
        port_.setInputMode(1);
    }
    void boardSends(std::vector<std::uint8_t> bytes) {
        ASSERT_EQ(write(board_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::vector<std::uint8_t> boardReceives(std::size_t count) {
        std::vector<std::uint8_t> got;
        QElapsedTimer clock;
        clock.start();
        // Processing events gives the port the chance to send what it has queued. On a timeout the
        // shorter list is returned, and the caller's comparison then shows what is missing.
        while (got.size() < count && clock.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::uint8_t b;
            while (read(board_, &b, 1) == 1) got.push_back(b);
        }
        return got;
    }
    template <typename Done>
    void pumpUntil(Done done) {
        // Returns on success and on timeout alike, so the tests check their condition again
        // afterwards.
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    int board_ = -1;
    int terminal_ = -1;
    QtSerialPort port_;
};

TEST_F(QtSerialPortTest, BytesGoOutInOrder) {
    openPort();
    for (std::uint8_t b : {8, 200, 43, 255, 0}) port_.output({b});
    EXPECT_EQ(boardReceives(5), (std::vector<std::uint8_t>{8, 200, 43, 255, 0}));
}

TEST_F(QtSerialPortTest, EveryArrivalRaisesAnEventThatTakesOneByte) {
    openPort();
    std::vector<std::uint8_t> taken;
    port_.onComm = [&] {
        EXPECT_EQ(port_.commEvent(), SerialPort::kCommEventReceive);
        // input() is read once per event, not in a loop. With an input length of 1, the three
        // bytes arrive only if the port goes on raising events while bytes are waiting.
        for (std::uint8_t b : port_.input()) taken.push_back(b);
    };
    boardSends({65, 255, 7});
    pumpUntil([&] { return taken.size() == 3; });
    EXPECT_EQ(taken, (std::vector<std::uint8_t>{65, 255, 7}));
}

TEST_F(QtSerialPortTest, ThresholdZeroRaisesNothingAndBytesWait) {
    openPort();
    port_.setRThreshold(0);
    int events = 0;
    port_.onComm = [&] { ++events; };
    boardSends({1, 2, 3});
    // With no events to count, the buffer is polled until all three bytes are in; only then does a
    // count of zero events mean anything.
    pumpUntil([&] { return port_.inBufferCount() == 3; });
    EXPECT_EQ(port_.inBufferCount(), 3);
    EXPECT_EQ(events, 0);
    // Setting the count to 0 empties the buffer.
    port_.setInBufferCount(0);
    EXPECT_EQ(port_.inBufferCount(), 0);
}

TEST_F(QtSerialPortTest, BytesWaitingBeforeTheOpenAreDiscarded) {
    // Sent while the port is still closed. The 42 sent after the open must then be the first and
    // only byte taken.
    boardSends({9, 9, 9});
    openPort();
    std::vector<std::uint8_t> taken;
    port_.onComm = [&] {
        for (std::uint8_t b : port_.input()) taken.push_back(b);
    };
    boardSends({42});
    pumpUntil([&] { return !taken.empty(); });
    EXPECT_EQ(taken, (std::vector<std::uint8_t>{42}));
}

TEST_F(QtSerialPortTest, AMissingDeviceLeavesThePortClosed) {
    port_.setDeviceOverride("/dev/tolvane-no-such-port");
    port_.setPortOpen(true);
    EXPECT_FALSE(port_.portOpen());
    port_.output({1});  // nothing to send to, and no crash
}

TEST(QtPeriodicTimerTest, TicksOnTheWindowsThreadUntilStopped) {
    QtPeriodicTimer timer;
    int ticks = 0;
    timer.onTick = [&] { ++ticks; };
    timer.setInterval(20);
    EXPECT_EQ(timer.interval(), 20);
    timer.start();
    EXPECT_TRUE(timer.running());
    QElapsedTimer clock;
    // Ticks arrive only while events are processed. Three ticks at 20 ms need about 60 ms, so the
    // limit leaves ample room on a busy machine.
    clock.start();
    while (ticks < 3 && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    timer.stop();
    EXPECT_GE(ticks, 3);
    EXPECT_FALSE(timer.running());
}

}  // namespace
}  // namespace tolvane::gui
