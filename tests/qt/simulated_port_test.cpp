/*
 * Checks the simulated board through its serial-port front, and the router that chooses between
 * that port and a real line. Frames go out with output(); answers come back through onComm, raised
 * from the Qt event loop, so a test pumps the loop until the state it waits for is there. The
 * first fixture gathers incoming bytes and link losses, and several tests swap its handler or
 * thresholds to look at the buffer itself. The router tests use two fake ports whose fields show
 * which line a call reached.
 */
#include "qt/simulated_port.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <optional>
#include <vector>

#include "fakes/fake_platform.h"
#include "link/board_protocol.h"
#include "qt/routing_port.h"
#include "support/event_loop.h"

namespace tolvane::gui {
namespace {

using test::pumpUntil;

using Bytes = std::vector<std::uint8_t>;

// The port opened as the program opens it: every byte raises the receive event.
class SimulatedPortTest : public ::testing::Test {
protected:
    // The handlers are in place before the port opens, so nothing raised from then on goes
    // uncounted. Pacing is off, so answers need not wait for line time.
    void SetUp() override {
        port.setPaced(false);
        port.onComm = [this] {
            const Bytes in = port.input();
            received.insert(received.end(), in.begin(), in.end());
        };
        port.onLinkLost = [this] { ++linksLost; };
        open();
    }
    // Also reopens the port after a replug. The buffer has room for a header and a full flash, the
    // longest reply. A failed ASSERT_TRUE leaves only this function: after SetUp gtest skips the
    // test body, but a test that calls open() itself runs on.
    void open() {
        port.setInBufferSize(board::kReadHeaderBytes + kFlashBytes);
        port.setSettings(board::kLineSettings);
        port.setPortOpen(true);
        ASSERT_TRUE(port.portOpen());
        port.setInputLen(1);
        port.setRThreshold(1);
    }
    bool receives(std::size_t count) {
        return pumpUntil([&] { return received.size() >= count; });
    }
    // Until the board has nothing left to take or send: what was raised by then is all there is.
    bool quiet() {
        return pumpUntil([&] { return !port.board().nextDue(); });
    }

    SimulatedPort port;
    Bytes received;
    int linksLost = 0;
};

TEST_F(SimulatedPortTest, EraseIsAcknowledgedFromTheEventLoop) {
    port.output({board::kEraseFrame});
    // Raised inside output(), the acknowledgement would come before the sender could wait for it.
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(receives(1));
    EXPECT_EQ(received, Bytes{board::kAckByte});
    EXPECT_EQ(port.board().log().back(), "erase");
}

// A position frame has no answer to wait for, and the unpaced board has acted on it by the time
// output() returns, so no pumping is needed.
TEST_F(SimulatedPortTest, PositionFrameMovesTheServo) {
    port.output({board::positionCode(3), 200});
    EXPECT_EQ(port.board().positions()[3], 200);
    EXPECT_EQ(port.board().log().back(), "position ch 3 = 200");
}

TEST_F(SimulatedPortTest, BytesArrivingWhileAHandlerWaitsAreRaisedAfterIt) {
    bool waited = false;
    // The port must not enter this handler again while it pumps the loop: an inner call would take
    // the second acknowledgement, and the wait for a filled buffer would fail. The event for that
    // byte comes after the outer call returns, and waited then ends the second call once it has
    // read.
    port.onComm = [&] {
        const Bytes in = port.input();
        received.insert(received.end(), in.begin(), in.end());
        if (waited) return;
        waited = true;
        // The second answer arrives while this handler waits.
        port.output({board::kEraseFrame});
        EXPECT_TRUE(pumpUntil([&] { return port.inBufferCount() > 0; }));
    };
    port.output({board::kEraseFrame});
    EXPECT_TRUE(receives(2));
    EXPECT_EQ(port.inBufferCount(), 0);
}

TEST_F(SimulatedPortTest, ReadReplyIsRaisedOnlyOnceTheHeaderIsThere) {
    // An empty flash replies with the header alone.
    struct Case {
        std::optional<int> stopReplyAfter;
        int sent;
        std::vector<std::size_t> reads;
    };
    for (const Case& c : {Case{std::nullopt, board::kReadHeaderBytes, {board::kReadHeaderBytes}},
                          Case{board::kReadHeaderBytes - 1, board::kReadHeaderBytes - 1, {}}}) {
        SCOPED_TRACE(c.sent);
        port.setInBufferCount(0);
        port.board().settings().stopReplyAfter = c.stopReplyAfter;
        std::vector<std::size_t> reads;
        int read = 0;
        port.onComm = [&] {
            reads.push_back(port.input().size());
            read += static_cast<int>(reads.back());
        };
        port.setInputLen(board::kReadHeaderBytes);
        port.setRThreshold(board::kReadHeaderBytes);
        port.output({board::kReadFrame});
        // Holds whether or not the handler ran: the whole header ends as 0 waiting + 66 read, the
        // cut one as 65 waiting + 0 read.
        EXPECT_TRUE(pumpUntil([&] { return port.inBufferCount() + read == c.sent; }));
        EXPECT_TRUE(quiet());
        EXPECT_EQ(reads, c.reads);
    }
}

TEST_F(SimulatedPortTest, AFullFlashReplyFitsTheBufferAndInputLenIsHonoured) {
    SequenceStore store;
    for (int seq = 0; seq < kSequences; ++seq) store.SeqStepCount[seq] = kSteps;
    port.board().loadFlash(store);
    // With a threshold of 0 no receive event is raised, so the reply stays in the buffer and the
    // test can take it in two parts.
    port.setRThreshold(0);
    port.output({board::kReadFrame});
    const int reply = board::kReadHeaderBytes + kFlashBytes;
    ASSERT_TRUE(pumpUntil([&] { return port.inBufferCount() == reply; }));
    port.setInputLen(board::kReadHeaderBytes);
    const Bytes header = port.input();
    ASSERT_EQ(header.size(), std::size_t(board::kReadHeaderBytes));
    // The table announces every step; the flash sends what it holds.
    EXPECT_EQ(header[0] << 8 | header[1], kSequences * kSteps * kBytesPerStep);
    port.setInputLen(0);
    EXPECT_EQ(port.input().size(), std::size_t(kFlashBytes));
}

// One stray byte is waiting when the port closes, the other is sent while it is closed; neither
// may show up after reopening.
TEST_F(SimulatedPortTest, OpeningDropsWhatArrivedBefore) {
    port.setRThreshold(0);
    port.sendStray(9);
    ASSERT_TRUE(pumpUntil([&] { return port.inBufferCount() == 1; }));
    port.setPortOpen(false);
    port.sendStray(10);
    EXPECT_TRUE(quiet());
    port.setPortOpen(true);
    EXPECT_TRUE(quiet());
    EXPECT_EQ(port.inBufferCount(), 0);
}

TEST_F(SimulatedPortTest, UnpluggingLosesTheLinkOnceAndPluggingInBringsItBack) {
    port.setUnplugged(true);
    EXPECT_FALSE(port.portOpen());
    // Told from the event loop, since the handler shows a message box.
    EXPECT_EQ(linksLost, 0);
    EXPECT_TRUE(pumpUntil([&] { return linksLost > 0; }));
    EXPECT_EQ(linksLost, 1);

    // Opening while unplugged fails with a reason and is no second loss: the count is still 1 at
    // the end.
    port.setPortOpen(true);
    EXPECT_FALSE(port.portOpen());
    EXPECT_EQ(port.lastFailure().device, "simulated board");
    EXPECT_EQ(port.lastFailure().reason, "the simulated board is unplugged");

    port.setUnplugged(false);
    open();
    port.output({board::kEraseFrame});
    EXPECT_TRUE(receives(1));
    EXPECT_EQ(linksLost, 1);
}

TEST_F(SimulatedPortTest, ABoardThatVanishesByItselfStaysGone) {
    // The board is gone after its first byte, the control frame, so the erase behind it gets no
    // acknowledgement.
    port.board().settings().vanishAfter = 1;
    port.output({board::kControlOnFrame, board::kEraseFrame});
    EXPECT_FALSE(port.portOpen());
    EXPECT_TRUE(pumpUntil([&] { return linksLost > 0; }));
    EXPECT_EQ(linksLost, 1);
    EXPECT_TRUE(received.empty());
    // Unlike after setUnplugged(true), plugging in does not help: the board itself has vanished,
    // and unplugged() goes on saying so.
    port.setUnplugged(false);
    port.setPortOpen(true);
    EXPECT_FALSE(port.portOpen());
    EXPECT_TRUE(port.unplugged());
}

TEST_F(SimulatedPortTest, AnswersOnlyItsOwnPortNumber) {
    port.setPortOpen(false);
    port.setCommPort(2);
    port.setPortOpen(true);
    EXPECT_FALSE(port.portOpen());
    EXPECT_EQ(port.lastFailure().device, "");
    EXPECT_EQ(port.deviceFor(1), "simulated board");
    EXPECT_EQ(port.deviceFor(2), "");
}

TEST_F(SimulatedPortTest, PacedAnswersTakeLineTimeAndIdleArmsNoTimer) {
    port.setPaced(true);
    // Started before output(), so the measured time covers the whole exchange and cannot come out
    // short.
    QElapsedTimer clock;
    clock.start();
    port.output({board::kEraseFrame});
    ASSERT_TRUE(receives(1));
    // The acknowledgement takes a byte time on the line at least.
    EXPECT_GE(clock.nsecsElapsed(), sim::kByteTime.count());
    ASSERT_TRUE(quiet());
    for (const QTimer* timer : port.findChildren<QTimer*>()) EXPECT_FALSE(timer->isActive());
}

// Comm1 is the simulated board; every other number goes to the real line.
class RoutingPortTest : public ::testing::Test {
protected:
    // The handlers sit on the router alone, so a count goes up only when it passes a line's event
    // on.
    RoutingPortTest() {
        simulated.devices = {{1, "simulated board"}};
        routing.onComm = [this] { ++comms; };
        routing.onLinkLost = [this] { ++losses; };
    }
    test::FakeSerialPort real;
    test::FakeSerialPort simulated;
    // Declared after both fakes, because it works on these very objects and they must outlive it.
    RoutingPort routing{real, simulated, 1};
    int comms = 0;
    int losses = 0;
};

TEST_F(RoutingPortTest, ThePortNumberAtOpeningChoosesTheLine) {
    struct Case {
        std::int16_t port;
        test::FakeSerialPort& chosen;
        test::FakeSerialPort& other;
    };
    for (const Case& c : {Case{1, simulated, real}, Case{2, real, simulated}}) {
        SCOPED_TRACE(c.port);
        c.chosen.written.clear();
        // Each line holds a different byte, so a read that went to the wrong one would show 7
        // instead of 42.
        c.chosen.waiting = {42};
        c.other.waiting = {7};
        routing.setCommPort(c.port);
        routing.setSettings(board::kLineSettings);
        routing.setPortOpen(true);
        EXPECT_TRUE(c.chosen.open);
        EXPECT_FALSE(c.other.open);
        EXPECT_TRUE(routing.portOpen());
        routing.output({5});
        EXPECT_EQ(c.chosen.written, Bytes{5});
        EXPECT_EQ(routing.inBufferCount(), 1);
        EXPECT_EQ(routing.input(), Bytes{42});
        // Settings reach both, so either opens ready.
        EXPECT_EQ(c.other.settings, board::kLineSettings);
        routing.setPortOpen(false);
        EXPECT_FALSE(c.chosen.open);
    }
    EXPECT_EQ(routing.deviceFor(1), "simulated board");
    EXPECT_EQ(routing.deviceFor(2), "/dev/ttyS0");
}

TEST_F(RoutingPortTest, CallsStayWithTheOpenLineUntilItCloses) {
    routing.setCommPort(1);
    routing.setPortOpen(true);
    routing.setCommPort(2);
    routing.setPortOpen(true);
    EXPECT_TRUE(simulated.open);
    EXPECT_FALSE(real.open);
    routing.setPortOpen(false);
    EXPECT_FALSE(simulated.open);
}

TEST_F(RoutingPortTest, AFailedOpenReportsTheLineItTried) {
    real.openSucceeds = false;
    real.failure = {PortFailure::Kind::Permission, "/dev/ttyS0", "permission denied", "dialout"};
    routing.setCommPort(2);
    routing.setPortOpen(true);
    EXPECT_FALSE(routing.portOpen());
    EXPECT_EQ(routing.lastFailure().reason, "permission denied");
}

TEST_F(RoutingPortTest, EventsOfBothLinesReachTheProgram) {
    // The router itself is never opened here: it passes events on from both lines, whichever one
    // is chosen.
    for (test::FakeSerialPort* line : {&real, &simulated}) {
        // Each open, as a line must be to raise anything.
        line->open = true;
        line->rThreshold = 1;
        line->receive({1});
        line->unplug();
    }
    EXPECT_EQ(comms, 2);
    EXPECT_EQ(losses, 2);
}

}  // namespace
}  // namespace tolvane::gui
