#include "qt/qt_serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "qt/comm_port_map.h"
#include "qt/qt_periodic_timer.h"
#include "support/board_sim_process.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace tolvane::gui {
namespace {

using test::pumpFor;
using test::pumpUntil;

// A pseudo-terminal stands in for the board's line: the port opens the
// terminal side by path, the test plays the board on the other side.
class QtSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { newLine(); }
    void TearDown() override {
        port_.setPortOpen(false);
        closeLine();
    }
    // A fresh pseudo-terminal, bound to Comm1. A program beside this one that
    // had its number before may still hold QSerialPort's lock on it: such a
    // line is kept open, so that the next one gets another number, and closed
    // once a free one is found.
    void newLine() {
        closeLine();
        char name[128] = {};
        std::vector<std::pair<int, int>> held;
        for (int attempt = 0; attempt < 5; ++attempt) {
            ASSERT_EQ(openpty(&board_, &terminal_, name, nullptr, nullptr), 0);
            if (!test::BoardSimProcess::lockedElsewhere(QString::fromLocal8Bit(name))) break;
            held.emplace_back(board_, terminal_);
        }
        for (const auto& [board, terminal] : held)
            if (board != board_) {
                close(board);
                close(terminal);
            }
        termios raw{};
        tcgetattr(board_, &raw);
        cfmakeraw(&raw);
        tcsetattr(board_, TCSANOW, &raw);
        fcntl(board_, F_SETFL, fcntl(board_, F_GETFL) | O_NONBLOCK);
        device_ = name;
        port_.bindPort(1, QString::fromStdString(device_));
    }
    void closeLine() {
        unplugBoard();
        if (terminal_ >= 0) close(terminal_);
        terminal_ = -1;
    }
    // The board's side goes away, as an adapter pulled out.
    void unplugBoard() {
        if (board_ >= 0) close(board_);
        board_ = -1;
    }
    void openPort(int inBufferSize = 20000) {
        port_.setInBufferSize(inBufferSize);
        port_.setSettings("9600,N,8,2");
        port_.setPortOpen(true);
        ASSERT_TRUE(port_.portOpen()) << device_ << ": " << port_.lastFailure().reason;
        port_.setInputLen(1);
        port_.setRThreshold(1);
    }
    // Long, since a loaded machine can hold a pseudo-terminal's bytes back for
    // a while; a passing test never waits it out.
    static constexpr int kLineWaitMs = 20000;
    // Writes all of them, letting the port read while the terminal's buffer is full.
    void boardSends(const std::vector<std::uint8_t>& bytes) {
        std::size_t sent = 0;
        QElapsedTimer clock;
        clock.start();
        while (sent < bytes.size() && clock.elapsed() < kLineWaitMs) {
            const ssize_t n = write(board_, bytes.data() + sent, bytes.size() - sent);
            if (n > 0) sent += static_cast<std::size_t>(n);
            if (sent < bytes.size()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_EQ(sent, bytes.size());
    }
    void pumpFor(int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    std::vector<std::uint8_t> boardReceives(std::size_t count) {
        std::vector<std::uint8_t> got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < count && clock.elapsed() < kLineWaitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::uint8_t b;
            while (read(board_, &b, 1) == 1) got.push_back(b);
        }
        return got;
    }

    int board_ = -1;
    // Held open beside the port's own descriptor: the line settings are read through it, and on
    // Linux a read on the board's side fails while nobody has the terminal side open.
    int terminal_ = -1;
    std::string device_;
    QtSerialPort port_;
};

TEST_F(QtSerialPortTest, TheLineRunsAt9600WithoutParityEightBitsAndTwoStopBits) {
    openPort();
    termios line{};
    ASSERT_EQ(tcgetattr(terminal_, &line), 0);
    EXPECT_EQ(cfgetospeed(&line), B9600);
    EXPECT_EQ(cfgetispeed(&line), B9600);
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(line.c_cflag & CSTOPB);
    EXPECT_FALSE(line.c_cflag & PARENB);
}

TEST_F(QtSerialPortTest, BytesGoOutInOrder) {
    openPort();
    for (std::uint8_t b : {8, 200, 43, 255, 0}) port_.output({b});
    EXPECT_EQ(boardReceives(5), (std::vector<std::uint8_t>{8, 200, 43, 255, 0}));
}

// Those behind the first wait for the event loop, so closing the port at once
// (PC control's last frame, then another port chosen) must not drop them.
TEST_F(QtSerialPortTest, BytesHandedInARowReachTheBoardThoughThePortClosesAtOnce) {
    openPort();
    for (std::uint8_t b : {8, 200, 43, 0}) port_.output({b});
    port_.setPortOpen(false);
    EXPECT_EQ(boardReceives(4), (std::vector<std::uint8_t>{8, 200, 43, 0}));
}

// What is queued when the port goes (the program ends) still reaches the board,
// but a line that takes nothing holds the ending up only for a moment.
TEST_F(QtSerialPortTest, QueuedBytesGoOutBeforeThePortGoesWithinABound) {
    {
        QtSerialPort ending;
        ending.bindPort(1, QString::fromStdString(device_));
        ending.setSettings("9600,N,8,2");
        ending.setPortOpen(true);
        ASSERT_TRUE(ending.portOpen());
        ending.output({0, 42});
    }
    EXPECT_EQ(boardReceives(2), (std::vector<std::uint8_t>{0, 42}));

    QElapsedTimer clock;
    {
        QtSerialPort stalled;
        stalled.bindPort(1, QString::fromStdString(device_));
        stalled.setSettings("9600,N,8,2");
        stalled.setPortOpen(true);
        ASSERT_TRUE(stalled.portOpen());
        // Far more than the terminal holds while nobody reads it.
        stalled.output(std::vector<std::uint8_t>(4 * 1024 * 1024, 7));
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 10 * QtSerialPort::kGoodbyeMs) << "bounded, not until the line takes it all";
}

TEST_F(QtSerialPortTest, EveryArrivalRaisesAnEventThatTakesOneByte) {
    openPort();
    std::vector<std::uint8_t> taken;
    port_.onComm = [&] {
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
    pumpUntil([&] { return port_.inBufferCount() == 3; });
    EXPECT_EQ(port_.inBufferCount(), 3);
    EXPECT_EQ(events, 0);
    port_.setInBufferCount(0);
    EXPECT_EQ(port_.inBufferCount(), 0);
}

TEST_F(QtSerialPortTest, BytesWaitingBeforeTheOpenAreDiscarded) {
    // The port is not open yet, so these wait in the terminal itself; the open has to throw them
    // away there.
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

TEST_F(QtSerialPortTest, AReadReplyBeyondTwentyThousandBytesIsHeldWhole) {
    // 24130 bytes in all, more than the 20000 openPort uses by default.
    constexpr int kReadReply = 66 + 24064;
    openPort(kReadReply);
    port_.setRThreshold(0);
    std::vector<std::uint8_t> reply(kReadReply);
    // Cast to a byte, 37 * 7 = 259 becomes 3. As 7 is odd, the values repeat only after 256 bytes,
    // so a single byte lost or doubled shifts the pattern and shows.
    for (int i = 0; i < kReadReply; ++i) reply[i] = static_cast<std::uint8_t>(i * 7);
    boardSends(reply);
    pumpUntil([&] { return port_.inBufferCount() == kReadReply; });
    EXPECT_EQ(port_.inBufferCount(), kReadReply);
    port_.setInputLen(0);
    EXPECT_EQ(port_.input(), reply);
}

struct OpenFailureCase {
    const char* what;
    // Empty: the port number maps to no device.
    std::string device;
    std::string reason;
    PortFailure::Kind kind;
};

TEST_F(QtSerialPortTest, AFailedOpenLeavesThePortClosedAndSaysWhy) {
    // Missing in a directory of this test's own: QSerialPort locks even a missing
    // device by its name, and a test beside this one opening the same name would
    // hold that lock.
    const test::TempDir dir;
    const std::string missing = (dir / "no-such-port").string();
    for (const OpenFailureCase& c :
         {OpenFailureCase{"missing", missing, "no such device", PortFailure::Kind::NoDevice},
          OpenFailureCase{"unmapped", "", "no serial device", PortFailure::Kind::NoPort}}) {
        QtSerialPort port;
        if (!c.device.empty()) port.bindPort(1, QString::fromStdString(c.device));
        // Comm9 has no binding here, so it counts as unmapped while the system lists fewer than
        // nine ports.
        port.setCommPort(c.device.empty() ? 9 : 1);
        port.setPortOpen(true);
        EXPECT_FALSE(port.portOpen()) << c.what;
        EXPECT_EQ(port.lastFailure().device, c.device) << c.what;
        EXPECT_EQ(port.lastFailure().reason, c.reason) << c.what;
        EXPECT_EQ(port.lastFailure().kind, c.kind) << c.what;
        port.output({1});  // nothing to send to, and no crash
    }
}

// Every name of one device is one lock, even for root, whom the device's own exclusion lets through.
TEST_F(QtSerialPortTest, ADeviceHeldByAnotherPortIsInUseNotForbiddenByAnyOfItsNames) {
    const test::TempDir dir;
    const QString link = QString::fromStdString((dir / "board.link").string());
    ASSERT_TRUE(QFile::link(QString::fromStdString(device_), link));
    const QString real = QString::fromStdString(device_);
    for (const auto& [held, asked] : {std::pair{real, real}, {real, link}, {link, real}}) {
        SCOPED_TRACE((held + " then " + asked).toStdString());
        port_.bindPort(1, held);
        openPort();
        QtSerialPort other;
        other.bindPort(1, asked);
        other.setPortOpen(true);
        EXPECT_FALSE(other.portOpen());
        EXPECT_EQ(other.lastFailure().reason, "the device is in use");
        EXPECT_EQ(other.lastFailure().kind, PortFailure::Kind::Busy);
        EXPECT_EQ(other.lastFailure().device, asked.toStdString());
        port_.setPortOpen(false);
    }
}

// A name with a slash, or one there is in the current folder, is a path; only
// another bare name is one of the system's devices.
TEST_F(QtSerialPortTest, RelativeNamesAreFoundFromTheCurrentFolder) {
    const test::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString((dir / "sub").string())));
    for (const char* name : {"rel.link", "sub/rel.link"})
        ASSERT_TRUE(
            QFile::link(QString::fromStdString(device_), QString::fromStdString((dir / name).string())));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path().string())));
    for (const char* name : {"rel.link", "sub/rel.link", "./rel.link"}) {
        SCOPED_TRACE(name);
        port_.bindPort(1, name);
        openPort();
        port_.output({42});
        EXPECT_EQ(boardReceives(1), std::vector<std::uint8_t>{42});
        port_.setPortOpen(false);
    }
    // A name of this run's own: QSerialPort locks even a missing device by its name.
    port_.bindPort(1, QStringLiteral("no-such-tty-%1").arg(getpid()));
    port_.setPortOpen(true);
    EXPECT_FALSE(port_.portOpen());
    EXPECT_EQ(port_.lastFailure().kind, PortFailure::Kind::NoDevice);
    QDir::setCurrent(before);
}

TEST_F(QtSerialPortTest, AForbiddenDeviceNamesItsGroup) {
    if (geteuid() == 0) GTEST_SKIP() << "root opens the device whatever its mode";
    ASSERT_EQ(chmod(device_.c_str(), 0), 0);
    // Not through openPort, whose assertion expects the open to succeed.
    port_.setPortOpen(true);
    EXPECT_FALSE(port_.portOpen());
    const PortFailure why = port_.lastFailure();
    EXPECT_EQ(why.device, device_);
    EXPECT_EQ(why.reason, "permission denied");
    EXPECT_EQ(why.kind, PortFailure::Kind::Permission);
    EXPECT_EQ(why.group, QFileInfo(QString::fromStdString(device_)).group().toStdString());
    EXPECT_FALSE(why.group.empty());
}

TEST_F(QtSerialPortTest, ALostDeviceClosesThePortAndTellsOncePerOpen) {
    int lost = 0;
    int depth = 0;
    int deepest = 0;
    port_.onLinkLost = [&] {
        ++lost;
        // The handler pumps events itself, so a second report could enter it while the first still
        // runs; deepest would then reach 2.
        deepest = std::max(deepest, ++depth);
        EXPECT_FALSE(port_.portOpen());
        pumpFor(100);  // as a modal message box would
        --depth;
    };
    openPort();
    unplugBoard();
    pumpUntil([&] { return lost > 0; });
    port_.output({1, 2});  // a sender that has not heard yet
    pumpFor(300);
    EXPECT_FALSE(port_.portOpen());
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(deepest, 1);

    // A new line and a new open earn one new report: lost goes from 1 to 2, not further.
    newLine();
    openPort();
    std::vector<std::uint8_t> taken;
    port_.onComm = [&] {
        for (std::uint8_t b : port_.input()) taken.push_back(b);
    };
    boardSends({5});
    pumpUntil([&] { return !taken.empty(); });
    EXPECT_EQ(taken, (std::vector<std::uint8_t>{5}));
    unplugBoard();
    pumpUntil([&] { return lost > 1; });
    pumpFor(100);
    EXPECT_EQ(lost, 2);
}

TEST_F(QtSerialPortTest, ABindingOverridesWhatTheSystemLists) {
    port_.bindPort(3, "/dev/tolvane-bound");
    EXPECT_EQ(port_.deviceFor(3), "/dev/tolvane-bound");
    EXPECT_EQ(port_.deviceFor(1), device_);
    EXPECT_EQ(port_.deviceFor(9), "");
}

TEST(CommPortMapTest, UsbAdaptersComeFirstThenTheOthersEachByName) {
    // Comm numbers count from 1 over the sorted list: ttyACM0, ttyUSB0, ttyUSB1, then ttyS0 and
    // ttyS1. Numbers 0, 6 and 9 lie outside it and give an empty name.
    const QList<ListedPort> listed = {{"ttyS0", "/dev/ttyS0"},
                                      {"ttyS1", "/dev/ttyS1"},
                                      {"ttyUSB1", "/dev/ttyUSB1"},
                                      {"ttyUSB0", "/dev/ttyUSB0"},
                                      {"ttyACM0", "/dev/ttyACM0"}};
    // ttyUSB2 must come before ttyUSB10, which a plain text comparison would turn round.
    const QList<ListedPort> numbered = {{"ttyUSB10", "/dev/ttyUSB10"}, {"ttyUSB2", "/dev/ttyUSB2"}};
    const QList<ListedPort> mac = {{"cu.Bluetooth-Incoming-Port", "/dev/cu.Bluetooth-Incoming-Port"},
                                   {"cu.usbserial-A1", "/dev/cu.usbserial-A1"}};
    const QList<ListedPort> none;
    struct Case {
        const QList<ListedPort>& ports;
        int comm;
        const char* device;
    };
    for (const Case& c :
         {Case{listed, 1, "/dev/ttyACM0"}, Case{listed, 2, "/dev/ttyUSB0"}, Case{listed, 3, "/dev/ttyUSB1"},
          Case{listed, 4, "/dev/ttyS0"}, Case{listed, 5, "/dev/ttyS1"}, Case{listed, 6, ""},
          Case{listed, 9, ""}, Case{listed, 0, ""}, Case{numbered, 1, "/dev/ttyUSB2"},
          Case{mac, 1, "/dev/cu.usbserial-A1"}, Case{none, 1, ""}})
        EXPECT_EQ(listedDeviceForComm(c.comm, c.ports), QString(c.device)) << "Comm" << c.comm;
}

TEST(QtPeriodicTimerTest, TicksOnTheWindowsThreadUntilStopped) {
    QtPeriodicTimer timer;
    int ticks = 0;
    timer.onTick = [&] { ++ticks; };
    timer.setInterval(20);
    EXPECT_EQ(timer.interval(), 20);
    timer.start();
    EXPECT_TRUE(timer.running());
    // Three ticks of 20 ms take about 60 ms; the 3-second limit keeps a timer that does not tick
    // from hanging the test.
    QElapsedTimer clock;
    clock.start();
    while (ticks < 3 && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    timer.stop();
    EXPECT_GE(ticks, 3);
    EXPECT_FALSE(timer.running());
}

}  // namespace
}  // namespace tolvane::gui
