/*
 * Feeds the board model single bytes at made-up times and checks its answers, servo positions, log
 * and flash. No real clock is involved: time is an argument to receive(), advance() and
 * takeOutput(), so even a one-nanosecond boundary can be tested exactly. Small builders make the
 * programming frame, a 67-byte header followed by the step image, and sendAll() passes it in and
 * collects what is due. The groups cover frame decoding, flash contents, injected faults, sequence
 * playing, line pacing and recovery from frames cut short.
 */
#include "sim/board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/board_protocol.h"

namespace tolvane::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

const TimePoint t0 = TimePoint{} + std::chrono::hours(1);

// All bytes arrive at the same instant, and only answers due by then come back. Later ones stay in
// the board for a later takeOutput().
Bytes sendAll(Board& board, const Bytes& bytes, TimePoint at = t0) {
    for (std::uint8_t b : bytes) board.receive(b, at);
    return board.takeOutput(at);
}

// High byte first: 300 is stored as 1, 44. The vector must already reach past at + 1.
void putWord(Bytes& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// A program header for these step counts; offsets as the PC computes them.
Bytes programHeader(const std::vector<int>& counts) {
    // The code 2, the total as a word, then 16 pairs of step count and byte offset: 1 + 2 + 16 * 4
    // = 67, so at most 16 counts fit. For {3, 5} the offsets are 0 and 3 * 14 = 42, and the total
    // is 112. An empty sequence gets offset 0, not the running sum.
    Bytes header(67, 0);
    header[0] = 2;
    int below = 0;
    for (std::size_t s = 0; s < counts.size(); ++s) {
        putWord(header, 3 + 4 * s, counts[s]);
        putWord(header, 5 + 4 * s, counts[s] == 0 ? 0 : below);
        below += counts[s] * kBytesPerStep;
    }
    putWord(header, 1, below);
    return header;
}

// Sets the total and leaves the table empty, so an image need not be a whole number of steps.
Bytes programHeaderForBytes(int total) {
    Bytes header(67, 0);
    header[0] = 2;
    putWord(header, 1, total);
    return header;
}

// Step k of the image: channel c at 10k + c, held k + 1 units.
Bytes stepRecords(int steps) {
    // A record is 14 bytes: 12 positions, then the duration as a word in units of 20 ms. Up to 25
    // steps keep every position within a byte; the next would start at 250 and wrap.
    Bytes image;
    for (int k = 0; k < steps; ++k) {
        for (int c = 0; c < kChannels; ++c) image.push_back(static_cast<std::uint8_t>(10 * k + c));
        image.push_back(0);
        image.push_back(static_cast<std::uint8_t>(k + 1));
    }
    return image;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BoardFrames, PositionCodesSetTheirChannelOnly) {
    const struct {
        std::uint8_t code;
        int channel;
    } cases[] = {{8, 0}, {9, 1}, {15, 7}, {40, 8}, {41, 9}, {43, 11}};
    // Comparing the whole array also catches a code that moves a second channel. Codes 8 to 15 are
    // channels 0 to 7, and 40 to 43 are channels 8 to 11.
    for (const auto& c : cases) {
        Board board;
        EXPECT_TRUE(sendAll(board, {c.code, 200}).empty());
        auto expected = kRestPositions;
        expected[c.channel] = 200;
        EXPECT_EQ(board.positions(), expected) << "code " << int(c.code);
    }
}

TEST(BoardFrames, UnknownCodesAreSkippedAndTheNextByteIsACommandAgain) {
    Board board;
    // 16, 39 and 44 lie just outside the two ranges of position codes. If an unknown code took the
    // next byte as its value, a log line would be missing, or the final erase would go unanswered.
    EXPECT_TRUE(sendAll(board, {5, 16, 39, 44, 99, 7}) == Bytes{255});
    EXPECT_EQ(board.positions(), kRestPositions);
    const std::deque<std::string> expected = {"unknown byte 5",  "unknown byte 16", "unknown byte 39",
                                              "unknown byte 44", "unknown byte 99", "erase"};
    EXPECT_EQ(board.log(), expected);
}

TEST(BoardFrames, LogNamesEveryFrameInOrder) {
    Board board;
    std::vector<std::string> heard;
    board.onFrame = [&](const std::string& line) { heard.push_back(line); };
    // The same byte can be a command or a value: the first 7 is the position for code 43, the last
    // one an erase. The program line is logged at the header, before any image byte has come.
    sendAll(board, concat({1, 11, 200, 43, 7, 0, 3, 5, 4, 6, 17, 7}, programHeader({3, 5})));
    const std::vector<std::string> expected = {"control on",
                                               "position ch 3 = 200",
                                               "position ch 11 = 7",
                                               "control off",
                                               "play sequence 5",
                                               "stop",
                                               "read",
                                               "reset",
                                               "erase",
                                               "program 112 bytes"};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(std::vector<std::string>(board.log().begin(), board.log().end()), expected);
}

TEST(BoardFrames, LogKeepsTheNewestLines) {
    Board board;
    for (int i = 0; i < 250; ++i) sendAll(board, {8, static_cast<std::uint8_t>(i)});
    ASSERT_EQ(board.log().size(), Board::kLogLines);
    // Of 250 lines the newest 200 remain, so the oldest one left is number 50.
    EXPECT_EQ(board.log().front(), "position ch 0 = 50");
    EXPECT_EQ(board.log().back(), "position ch 0 = 249");
}

TEST(BoardFrames, ResetStopsThePlayerAndCentresTheServos) {
    Board board;
    sendAll(board, concat(concat(programHeader({2}), stepRecords(2)), {1, 3, 0}));
    ASSERT_TRUE(board.player().playing);
    sendAll(board, {17});
    EXPECT_FALSE(board.player().playing);
    EXPECT_FALSE(board.pcControl());
    EXPECT_EQ(board.positions(), kRestPositions);
    // The reset ends playing and PC control but leaves the flash as programmed.
    EXPECT_EQ(board.flash().stepCount(0), 2);
}

TEST(BoardFlash, AFreshBoardReadsAsEmpty) {
    Board board;
    EXPECT_EQ(sendAll(board, {6}), Bytes(66, 0));
}

TEST(BoardFlash, EraseAnswersAndTheFlashReadsAllOnes) {
    Board board;
    sendAll(board, concat(programHeader({3, 5}), stepRecords(8)));
    EXPECT_EQ(sendAll(board, {7}), Bytes{255});
    // Unlike a fresh board, an erased one announces a total of 65535, as both bytes are 255. The
    // reply still ends with the flash.
    EXPECT_EQ(sendAll(board, {6}), Bytes(66 + kFlashBytes, 255));
}

TEST(BoardFlash, ProgramOfEightStepsReadsBackWhole) {
    Board board;
    const Bytes header = programHeader({3, 5});
    const Bytes image = stepRecords(8);
    EXPECT_EQ(sendAll(board, header), Bytes{255});
    EXPECT_TRUE(sendAll(board, image).empty()) << "no acknowledgement after a partial block";

    // A read replies with the programmed header minus its code byte, then the image.
    Bytes expected(header.begin() + 1, header.end());
    expected = concat(expected, image);
    EXPECT_EQ(expected[1], 112);
    // Index 9 skips the total (2 bytes), the entry of sequence 0 (4), and the count and high
    // offset byte of sequence 1 (3). It is the low offset byte: 3 * 14 = 42.
    EXPECT_EQ(expected[2 + 4 + 3], 42) << "sequence 1 starts after three steps";
    EXPECT_EQ(sendAll(board, {6}), expected);
}

TEST(BoardFlash, BlocksAreAcknowledgedAfterEveryFull256Bytes) {
    const struct {
        int total;
        std::vector<int> ackedAfter;
    } cases[] = {{0, {}}, {112, {}}, {255, {}}, {256, {256}}, {300, {256}}, {512, {256, 512}}};
    for (const auto& c : cases) {
        Board board;
        ASSERT_EQ(sendAll(board, programHeaderForBytes(c.total)), Bytes{255}) << c.total;
        std::vector<int> acked;
        // Going byte by byte pins down which one brings the answer. With 300 bytes only the 256th
        // does; the remaining 44 end the image silently.
        for (int i = 1; i <= c.total; ++i) {
            const Bytes out = sendAll(board, {static_cast<std::uint8_t>(i)});
            if (out == Bytes{255})
                acked.push_back(i);
            else
                EXPECT_TRUE(out.empty());
        }
        EXPECT_EQ(acked, c.ackedAfter) << c.total << " bytes";
        // Shows that the image ended exactly at its total: a board still waiting for image bytes
        // would swallow this 7.
        EXPECT_EQ(sendAll(board, {7}), Bytes{255}) << "a command after the image, " << c.total << " bytes";
    }
}

TEST(BoardFlash, AnEarlyAcknowledgementComesInsideItsBlockAndTheImageStillStores) {
    BoardSettings settings;
    // Blocks and bytes count from 0 here, so {1, 9} answers after the tenth byte of the second
    // block, at 266. The regular answer at 512 still follows.
    settings.earlyAck = BoardSettings::EarlyAck{1, 9};
    Board board(settings);
    ASSERT_EQ(sendAll(board, programHeaderForBytes(600)), Bytes{255});
    std::vector<int> acked;
    for (int i = 1; i <= 600; ++i)
        if (sendAll(board, {static_cast<std::uint8_t>(i)}) == Bytes{255}) acked.push_back(i);
    EXPECT_EQ(acked, (std::vector<int>{256, 256 + 10, 512}));
    EXPECT_EQ(board.log().back(), "stored 600 bytes");
    EXPECT_EQ(board.flash().image()[599], static_cast<std::uint8_t>(600 % 256));
}

TEST(BoardFlash, ImagePastTheCapacityIsAcknowledgedButNotStored) {
    Board board;
    const int total = kFlashBytes + 300;
    sendAll(board, programHeaderForBytes(total));
    const Bytes out = sendAll(board, Bytes(total, 7));
    // Blocks are counted over the whole announced image, including the part beyond the flash. The
    // reply below keeps the announced total too, though it carries only kFlashBytes of image.
    EXPECT_EQ(out, Bytes(total / 256, 255));
    const Bytes reply = sendAll(board, {6});
    ASSERT_EQ(reply.size(), 66u + kFlashBytes);
    EXPECT_EQ(reply[0] << 8 | reply[1], total);
}

TEST(BoardFlash, LoadedSequencesMatchWhatAProgramWrites) {
    SequenceStore store;
    store.SeqStepCount = {3, 0, 5};
    for (int k = 0; k < 8; ++k) {
        // Steps 0 to 2 go to sequence 0 and steps 3 to 7 to sequence 2 as its steps 0 to 4, so the
        // image runs on across the empty sequence 1.
        const int s = k < 3 ? 0 : 2, j = k < 3 ? k : k - 3;
        for (int c = 0; c < kChannels; ++c)
            store.SeqData[s].Positions[j][c] = static_cast<std::uint8_t>(10 * k + c);
        store.SeqData[s].Durations[j] = static_cast<std::int16_t>(20 * (k + 1));
    }
    Board loaded, programmed;
    loaded.loadFlash(store);
    sendAll(programmed, concat(programHeader({3, 0, 5}), stepRecords(8)));
    EXPECT_EQ(sendAll(loaded, {6}), sendAll(programmed, {6}));
}

TEST(BoardFlash, LoadedDurationsAreRoundedToWholeUnits) {
    const struct {
        std::int16_t ms;
        int units;
    } cases[] = {{500, 25}, {30, 2}, {50, 2}, {10, 0}, {70, 4}, {29, 1}, {32767, 1638}, {-40, 0}};
    // A unit is 20 ms and halves go to the even neighbour: 30 ms is 1.5 and becomes 2, 50 ms is
    // 2.5 and also becomes 2, 10 ms is 0.5 and becomes 0. A negative duration becomes 0.
    for (const auto& c : cases) {
        SequenceStore store;
        store.SeqStepCount[0] = 1;
        store.SeqData[0].Durations[0] = c.ms;
        Board board;
        board.loadFlash(store);
        const Bytes reply = sendAll(board, {6});
        ASSERT_EQ(reply.size(), 66u + kBytesPerStep);
        EXPECT_EQ(reply[66 + 12] << 8 | reply[66 + 13], c.units) << c.ms << " ms";
    }
}

TEST(BoardFaults, EachFaultBreaksItsExchange) {
    BoardSettings wrongAck, neverAck, stopReply, announce, vanish;
    wrongAck.wrongAck = 0x55;
    neverAck.neverAck = true;
    stopReply.stopReplyAfter = 10;
    announce.announceExtra = 5;
    vanish.vanishAfter = 2;
    // The reply announces 5 image bytes, yet none follow the header. Only the reply is altered;
    // the flash total stays 0.
    Bytes announced(66, 0);
    announced[1] = 5;
    const struct {
        const char* name;
        BoardSettings settings;
        Bytes input;
        Bytes output;
        bool vanished;
    } cases[] = {
        {"wrong ack", wrongAck, concat({7}, programHeaderForBytes(0)), {0x55, 0x55}, false},
        {"never ack", neverAck, concat({7}, programHeaderForBytes(0)), {}, false},
        {"stop reply", stopReply, {6}, Bytes(10, 0), false},
        {"announce extra", announce, {6}, announced, false},
        {"vanish", vanish, {8, 200, 7, 6}, {}, true},
    };
    for (const auto& c : cases) {
        Board board(c.settings);
        EXPECT_EQ(sendAll(board, c.input), c.output) << c.name;
        EXPECT_EQ(board.vanished(), c.vanished) << c.name;
        EXPECT_EQ(board.flash().totalBytes(), 0) << c.name;
    }
}

TEST(BoardFaults, SwitchesTakeEffectWhileRunning) {
    Board board;
    EXPECT_EQ(sendAll(board, {7}), Bytes{255});
    board.settings().neverAck = true;
    EXPECT_TRUE(sendAll(board, {7}).empty());
    board.settings().neverAck = false;
    board.settings().ackDelay = milliseconds(100);
    // The acknowledgement is still waiting out its delay when the board vanishes, and is dropped
    // with it. The bytes 8 and 1 sent afterwards would otherwise move channel 0 to 1.
    board.receive(7, t0);
    board.vanish();
    EXPECT_TRUE(board.takeOutput(t0 + milliseconds(100)).empty()) << "an unplugged board sends nothing";
    EXPECT_FALSE(board.nextDue());
    board.receive(8, t0);
    board.receive(1, t0);
    EXPECT_EQ(board.positions(), kRestPositions);
}

TEST(BoardFaults, StrayBytesArriveUnasked) {
    BoardSettings settings;
    settings.strayByte = 0x42;
    Board board(settings);
    EXPECT_EQ(board.takeOutput(t0), Bytes{0x42});
    board.sendStray(0x17, t0 + milliseconds(5));
    EXPECT_TRUE(board.takeOutput(t0).empty());
    EXPECT_EQ(board.takeOutput(t0 + milliseconds(5)), Bytes{0x17});
}

class BoardPlayer : public ::testing::Test {
protected:
    // Sequence 2: three steps of 40, 20 (stored as 0) and 100 ms.
    void SetUp() override {
        // Byte 13 of each 14-byte record is the low byte of its duration. A stored 0 plays as one
        // unit, so one pass takes 40 + 20 + 100 = 160 ms.
        Bytes image = stepRecords(3);
        image[13] = 2;
        image[14 + 13] = 0;
        image[28 + 13] = 5;
        sendAll(board_, concat(programHeader({0, 0, 3}), image));
    }
    // Works because channel 0 holds 10k in step k. A position frame for channel 0 would spoil the
    // result.
    int heldStep(TimePoint at) {
        board_.advance(at);
        return board_.positions()[0] / 10;
    }
    Board board_;
};

TEST_F(BoardPlayer, WalksTheStepsAtTheirDurationsAndLoops) {
    sendAll(board_, {3, 2});
    // Looks at each step change from both sides. At 160 ms the sequence starts over, so 200 ms is
    // step 1 again and the next change is due at 220.
    const struct {
        int ms;
        int step;
    } timeline[] = {{0, 0}, {39, 0}, {40, 1}, {59, 1}, {60, 2}, {159, 2}, {160, 0}, {200, 1}};
    for (const auto& t : timeline) {
        EXPECT_EQ(heldStep(t0 + milliseconds(t.ms)), t.step) << t.ms << " ms";
        EXPECT_EQ(board_.player().step, t.step) << t.ms << " ms";
    }
    EXPECT_EQ(board_.positions()[11], 21);
    EXPECT_EQ(board_.log().back(), "play sequence 2 step 1");
    EXPECT_EQ(board_.nextDue(), t0 + milliseconds(220));
}

TEST_F(BoardPlayer, StopHoldsTheLastStepAndEndsPlaying) {
    sendAll(board_, {3, 2});
    // No advance() comes before this, so receive() must itself bring the player up to 50 ms. Step
    // 1, begun at 40 ms, is then the one held.
    board_.receive(4, t0 + milliseconds(50));
    EXPECT_FALSE(board_.player().playing);
    EXPECT_EQ(heldStep(t0 + milliseconds(500)), 1);
    EXPECT_FALSE(board_.nextDue());
}

TEST_F(BoardPlayer, PositionFramesStillMoveServosWhilePlaying) {
    sendAll(board_, {3, 2});
    sendAll(board_, {9, 250}, t0 + milliseconds(10));
    EXPECT_EQ(board_.positions()[1], 250);
    EXPECT_TRUE(board_.player().playing);
    EXPECT_EQ(heldStep(t0 + milliseconds(40)), 1);
    // The next step writes its own value over the frame's: channel 1 in step 1 is 10 + 1 = 11.
    EXPECT_EQ(board_.positions()[1], 11);
}

TEST_F(BoardPlayer, ErasingTheFlashEndsPlayingAtTheNextStep) {
    sendAll(board_, {3, 2});
    sendAll(board_, {7}, t0 + milliseconds(10));
    board_.advance(t0 + milliseconds(40));
    EXPECT_FALSE(board_.player().playing);
    // The erase at 10 ms does not cut step 0 short; its positions stay on the servos after playing
    // ends.
    EXPECT_EQ(board_.positions()[0], 0);
}

TEST_F(BoardPlayer, SequencesWithoutPlayableStepsPlayNothing) {
    Bytes pastTheImage = programHeader({0, 0, 3});
    putWord(pastTheImage, 5 + 4 * 2, 14);  // the last step would lie beyond the 42 bytes
    const struct {
        const char* name;
        Bytes before;
        std::uint8_t sequence;
    } cases[] = {
        {"no steps", {}, 0},
        {"out of range", {}, 16},
        {"beyond the image", concat(pastTheImage, stepRecords(3)), 2},
        {"erased", {7}, 2},
    };
    for (const auto& c : cases) {
        // Each case needs a new board programmed again, since the bytes in before may overwrite or
        // erase the flash. With the offset moved to 14 the three steps would end at 56, and not
        // even the first one, which lies inside the image, is played.
        board_ = Board();
        SetUp();
        sendAll(board_, c.before);
        sendAll(board_, {3, c.sequence});
        EXPECT_FALSE(board_.player().playing) << c.name;
        EXPECT_EQ(board_.positions(), kRestPositions) << c.name;
        EXPECT_FALSE(board_.nextDue()) << c.name;
    }
}

TEST(BoardPacing, ABlockWrittenAtOnceIsAcknowledgedAfterItHasCrossedTheLine) {
    BoardSettings settings;
    settings.paced = true;
    Board board(settings);
    sendAll(board, programHeaderForBytes(256));
    const TimePoint t1 = t0 + std::chrono::seconds(1);
    // Takes the header's answer out first, so that the next one can only be for the block.
    EXPECT_EQ(board.takeOutput(t1), Bytes{255});
    for (int i = 0; i < 256; ++i) board.receive(0, t1);
    EXPECT_TRUE(board.takeOutput(t1 + 256 * kByteTime - std::chrono::nanoseconds(1)).empty());
    // Also fails when nothing is due, since an empty optional compares less than any value.
    EXPECT_GE(board.nextDue(), t1 + 256 * kByteTime);
    EXPECT_EQ(board.takeOutput(t1 + 256 * kByteTime), Bytes{255});
}

TEST(BoardPacing, AReadHeaderLeavesOneByteTimeApart) {
    BoardSettings settings;
    settings.paced = true;
    Board board(settings);
    board.receive(6, t0);
    // Taking output removes it: 33 bytes now, 32 more just before the end, and the last at 66 byte
    // times.
    EXPECT_EQ(board.takeOutput(t0 + 33 * kByteTime).size(), 33u);
    EXPECT_EQ(board.takeOutput(t0 + 66 * kByteTime - std::chrono::nanoseconds(1)).size(), 32u);
    EXPECT_EQ(board.takeOutput(t0 + 66 * kByteTime).size(), 1u);
}

TEST(BoardPacing, AcknowledgementsWaitTheirDelay) {
    BoardSettings settings;
    settings.ackDelay = milliseconds(100);
    Board board(settings);
    board.receive(7, t0);
    EXPECT_EQ(board.nextDue(), t0 + milliseconds(100));
    EXPECT_TRUE(board.takeOutput(t0 + milliseconds(99)).empty());
    EXPECT_EQ(board.takeOutput(t0 + milliseconds(100)), Bytes{255});
}

}  // namespace
}  // namespace tolvane::sim

namespace tolvane::sim {
namespace {

TEST(BoardFrameTest, AFrameLeftHalfwayEndsAfterASilence) {
    Board board;
    Bytes header = programHeader({3});
    EXPECT_EQ(sendAll(board, header), Bytes{255});
    sendAll(board, {1, 2, 3});  // the PC gave up after three image bytes
    // This 7 is taken as the fourth of 42 image bytes and restarts the silence. The next byte
    // comes 1500 ms later, which is long enough to drop the frame, while 500 ms was not.
    EXPECT_EQ(sendAll(board, {7}, t0 + milliseconds(500)), Bytes{}) << "still inside the image";
    EXPECT_EQ(sendAll(board, {7}, t0 + milliseconds(2000)), Bytes{255}) << "an erase again";
}

TEST(BoardFrameTest, AnyHalfReceivedCommandGivesWayToAReadAfterASilence) {
    struct Case {
        const char* what;
        Bytes half;
    };
    const Bytes header = programHeader({2});
    const Case cases[] = {
        {"position frame", {board::positionCode(3)}},
        {"play frame", {board::kEmuStartFrame}},
        {"program header", Bytes(header.begin(), header.begin() + 20)},
        {"program image", concat(header, Bytes(9, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board board;
        sendAll(board, c.half);
        const Bytes reply = sendAll(board, {board::kReadFrame}, t0 + milliseconds(1500));
        // At least 66, since in the last case the header was already complete and the reply may
        // carry image bytes as well.
        ASSERT_GE(reply.size(), std::size_t{66}) << "the read is answered";
    }
}

}  // namespace
}  // namespace tolvane::sim
