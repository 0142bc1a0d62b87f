/*
 * Acts as the board while the form erases, programs, verifies and reads the flash, and checks the
 * bytes sent, the messages and what becomes of the sequences. A test queues the board's replies
 * and the user's clicks in `script` first and then clicks a command; the click returns when the
 * transfer is over, and each pass of its waits has taken one entry from the queue. Replies left
 * out, wrong, early or cut short lead to the failure paths. sent() and texts() empty what they
 * return, so each call covers the time since the one before. Many tests end with expectIdleLink(),
 * which proves the link usable by running one more erase.
 */
#include <gtest/gtest.h>

#include <deque>
#include <numeric>

#include "fakes/form_fixture.h"
#include "link/flash_image.h"
#include "model/user_texts.h"

namespace tolvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The board's side is a script: every pass of the event loop runs the next
// entry (a reply, a click), so a test lays out what happens during each wait.
class FlashTest : public FormTest {
public:
    void SetUp() override {
        f().ComboPort.choose(0);
        // A board's greeting after the open is long past.
        fakes.pump.time += std::chrono::seconds(1);
        // Drops what opening the port may have sent, so that sent() starts with the bytes of the
        // first command.
        fakes.port.written.clear();
        fakes.pump.onPump = [this] {
            if (script.empty()) {
                ADD_FAILURE() << "a wait went on after the script ended";
                // ADD_FAILURE() does not end the test. Without the abort request each further pass
                // of the same wait would report the failure again.
                f().transfer.AbortRequested = true;
                return;
            }
            // The entry is taken off the queue before it runs, so it finds the queue without
            // itself and may change it.
            auto next = std::move(script.front());
            script.pop_front();
            next();
        };
        // Notes the bar's value at each update, repeated values included; the test that looks at
        // them filters them first.
        f().ProgressBarFlash.setViewUpdate([this] { progress.push_back(f().ProgressBarFlash.value()); });
    }
    // The bytes are copied into the entry, as it runs long after this call has returned. All of
    // them arrive within one pass.
    void reply(Bytes bytes) {
        script.push_back([this, bytes] { fakes.port.receive(bytes); });
    }
    // A pass stands for 50 ms of waiting, so 200 idle passes make up the 10 s limit.
    void idle(int passes = 1) {
        for (int i = 0; i < passes; ++i) script.push_back([] {});
    }
    void abort() {
        script.push_back([this] { f().Command1.click(); });
    }
    Bytes sent() {
        Bytes out = fakes.port.written;
        fakes.port.written.clear();
        return out;
    }
    std::vector<std::string> texts() { return fakes.messages.takeTexts(); }
    // Puts a store in place the way a load does: sequence 0 in the list.
    void load(const std::vector<int>& stepsPerSequence, int durationMs = 100) {
        SequenceStore store;
        for (int s = 0; s < static_cast<int>(stepsPerSequence.size()); ++s) {
            store.SeqStepCount[s] = static_cast<std::int16_t>(stepsPerSequence[s]);
            for (int j = 0; j < stepsPerSequence[s]; ++j) {
                // The value tells where a step came from: step 0 of sequence 2 holds 32 in all
                // channels. It repeats from 16 steps on and wraps at 256, so it marks a step
                // uniquely in short sequences only.
                store.SeqData[s].Positions[j].fill(static_cast<std::uint8_t>(s * 16 + j));
                store.SeqData[s].Durations[j] = static_cast<std::int16_t>(durationMs);
            }
        }
        f().replaceStore(store);
        // Drops whatever the load itself said, so that the next texts() belongs to the command
        // under test.
        texts();
    }
    // A read reply: N, the table of the given counts (offsets 14 x steps below), the image.
    static Bytes readReply(const std::vector<int>& counts, Bytes image, int announced = -1) {
        SequenceTable table;
        int below = 0;
        for (int s = 0; s < static_cast<int>(counts.size()); ++s) {
            table.counts[s] = counts[s];
            // An empty sequence gets offset 0 and not the running sum: counts of 3, 0 and 5 give
            // the offsets 0, 0 and 42.
            table.offsets[s] = counts[s] ? below : 0;
            below += counts[s] * 14;
        }
        // A larger `announced` makes the table promise more bytes than the image brings, for reads
        // that cannot complete.
        table.totalBytes = announced >= 0 ? announced : static_cast<int>(image.size());
        Bytes out = programHeader(table);
        // The header for programming starts with its command byte, which a reply to a read does
        // not have; 67 bytes become 66.
        out.erase(out.begin());
        out.insert(out.end(), image.begin(), image.end());
        return out;
    }
    // One step as the flash holds it: twelve positions and then the duration in units of 20 ms,
    // high byte first, 14 bytes in all. So 0, 5 is 100 ms.
    static Bytes record(std::uint8_t position, std::uint8_t hi, std::uint8_t lo) {
        Bytes r(12, position);
        r.push_back(hi);
        r.push_back(lo);
        return r;
    }
    // Call this after a test's own checks: it clears the script, and its erase adds a byte to the
    // port record. Messages must have been taken before, since the last line expects the erase's
    // message alone.
    void expectIdleLink() {
        EXPECT_EQ(f().transfer.running, Transfer::None);
        EXPECT_FALSE(f().transfer.AbortRequested || f().transfer.BoardAck || f().transfer.readOverflow);
        EXPECT_EQ(fakes.port.rThreshold, 1);
        EXPECT_EQ(fakes.port.inputLen, 1);
        EXPECT_FALSE(f().Command1.enabled());
        EXPECT_FALSE(f().transferRunning());
        for (const CommandButton* b : {&f().CommandFlash, &f().CommandRead, &f().CommandErase})
            EXPECT_TRUE(b->enabled());
        // A later erase sees its acknowledgement, once a board left talking has been quiet.
        script.clear();
        // After a transfer that ended without its full answer, the next one first waits for the
        // line to be quiet, which takes two empty passes here.
        if (f().transfer.draining) idle(2);
        reply({255});
        f().CommandErase.click();
        EXPECT_EQ(texts(), std::vector<std::string>{texts::kDataFlashErased});
    }

    void unplugLater() {
        script.push_back([this] { fakes.port.unplug(); });
    }

    std::deque<std::function<void()>> script;
    std::vector<int> progress;
};

// 255 is the acknowledgement. Any other byte shows the error text in the debug box and leaves the
// wait running until the abort ends it.
TEST_F(FlashTest, EraseEndsOnItsAcknowledgementOrOnAbort) {
    reply({255});
    f().CommandErase.click();
    EXPECT_EQ(sent(), Bytes{7});
    EXPECT_EQ(texts(), std::vector<std::string>{texts::kDataFlashErased});
    EXPECT_FALSE(f().Command1.enabled());

    reply({0});
    idle(2);
    abort();
    f().CommandErase.click();
    EXPECT_EQ(f().Echo.text(), texts::kEchoError);
    EXPECT_EQ(texts(), std::vector<std::string>{texts::kOperationAborted});
    // An acknowledgement that comes after the end must not be kept for the next command; it is
    // shown as a number like any other byte.
    fakes.port.receive({255});
    EXPECT_EQ(f().Echo.text(), "255") << "after the erase a byte is only shown";
    expectIdleLink();
}

// 10 s of 50 ms passes: a board that sends nothing useful ends every wait.
TEST_F(FlashTest, ASilentBoardEndsTheWaitAndSaysWhatItMeansForTheFlash) {
    struct Case {
        const char* what;
        // A pointer to the member, so that the table can name a button and the loop can click it
        // on the current form.
        CommandButton Form1::*button;
        std::function<void(FlashTest&)> board;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"erase",
         &Form1::CommandErase,
         [](FlashTest&) {},
         {"No Answer from the Board! The flash may be erased."}},
        {"erase, answered wrongly",
         &Form1::CommandErase,
         [](FlashTest& t) {
             // One wrong byte in every ten passes, for 300 passes. Were the 10 s counted anew from
             // each byte, the wait would run far beyond the passes allowed below.
             for (int k = 0; k < 30; ++k) {
                 t.idle(9);
                 t.reply({0});
             }
         },
         {"No Answer from the Board! It answered 0x00 instead of the acknowledgement. The flash may be "
          "erased."}},
        {"programming after the erase",
         &Form1::CommandFlash,
         [](FlashTest& t) { t.reply({255}); },
         {texts::kDataFlashErased, "No Answer from the Board! The flash may be erased and partly written."}},
        {"read", &Form1::CommandRead, [](FlashTest&) {}, {texts::kNoAnswer}},
    };
    load({3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script.clear();
        if (f().transfer.draining) idle(2);
        c.board(*this);
        const int before = fakes.pump.passes;
        // Twice what the limit needs, so it is the limit that ends the wait and not the end of the
        // script.
        idle(400);
        (f().*c.button).click();
        EXPECT_EQ(texts(), c.messages);
        // 10 s are 200 passes of 50 ms. The tolerance leaves room for the quiet passes before the
        // command and for the answered erase before the programming.
        EXPECT_NEAR(fakes.pump.passes - before, 200, 40) << "10 s, not more";
        EXPECT_EQ(f().lastTransfer().outcome, TransferOutcome::NoAnswer);
        expectIdleLink();
    }
}

// The reply has 80 bytes, 66 of table and 14 for the one step. The abort comes after 70, and the
// other 10 arrive when the second read has already been started; taken as its answer, they would
// spoil it.
TEST_F(FlashTest, AReadStartedWhileTheBoardStillTalksWaitsForQuiet) {
    load({1});
    const Bytes r = readReply({1}, record(3, 0, 5));
    // The first read is aborted halfway; the board sends the rest anyway.
    reply(Bytes(r.begin(), r.begin() + 70));
    abort();
    f().CommandRead.click();
    EXPECT_EQ(texts(), std::vector<std::string>{texts::kReadingError});
    script.clear();
    reply(Bytes(r.begin() + 70, r.end()));
    idle(2);
    // Only once the line is quiet does the request go out, and the reply is the new one.
    script.push_back([this, r] {
        EXPECT_EQ(sent(), Bytes{6});
        fakes.port.receive(r);
    });
    // Emptied here so that the check inside the last entry sees the second request alone.
    sent();
    f().CommandRead.click();
    EXPECT_EQ(texts(), std::vector<std::string>{texts::kDataFlashRead});
    EXPECT_EQ(f().data.store.SeqData[0].Positions[0][0], 3);
}

// Each command has to stop with one message before it writes a byte, and the script stays empty,
// so a wait would fail the test on its first pass.
TEST_F(FlashTest, CommandsThatNeedTheBoardReportTheMissingConnection) {
    FormTest::restart();
    fakes.port.open = false;
    fakes.port.written.clear();
    load({2});
    for (CommandButton* b : {&f().CommandErase, &f().CommandFlash, &f().CommandRead}) {
        b->click();
        EXPECT_EQ(texts(), std::vector<std::string>{texts::kNoConnection}) << b->caption();
    }
    EXPECT_TRUE(fakes.port.written.empty());
    EXPECT_EQ(f().ListSequence.ListCount(), 2) << "the read changed nothing";
    EXPECT_EQ(f().data.store.SeqStepCount[0], 2);
}

TEST_F(FlashTest, ProgrammingAnEmptyStoreSendsTheHeaderOnly) {
    reply({255});
    reply({255});
    f().CommandFlash.click();
    // 7 is the erase. The header follows with 2 and a total of 0 bytes, and its table is all
    // zeros. One reply answers the erase and one the header; with no image there is no further
    // wait.
    Bytes expected{7, 2, 0, 0};
    expected.resize(1 + 67, 0);
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(texts(), (std::vector<std::string>{texts::kDataFlashErased, texts::kDataFlashProgrammed}));
    EXPECT_FALSE(f().ProgressBarFlash.visible());
    expectIdleLink();
}

TEST_F(FlashTest, ThreeAndFiveStepsGoOutWithoutBlockAcknowledgement) {
    load({3, 0, 5});
    reply({255});
    reply({255});
    f().CommandFlash.click();
    const Bytes line = sent();
    // Eight steps of 14 bytes make 112. That is less than a block of 256, so the two replies for
    // the erase and the header are all the board has to send.
    ASSERT_EQ(line.size(), 1u + 67 + 112);
    const Bytes header(line.begin() + 1, line.begin() + 1 + 15);
    // After the 2 comes the total, 112, and then four bytes for each sequence, count and offset,
    // high byte first. Sequence 2 has 5 steps and begins at 42, behind the three steps of sequence
    // 0.
    EXPECT_EQ(header, (Bytes{2, 0, 112, 0, 3, 0, 0, 0, 0, 0, 0, 0, 5, 0, 42}));
    EXPECT_TRUE(std::all_of(line.begin() + 16, line.begin() + 68, [](auto b) { return b == 0; }));
    EXPECT_EQ(Bytes(line.begin() + 68, line.begin() + 82), record(0, 0, 5));
    // The image holds no gap for the empty sequence 1, so the fourth record is already step 0 of
    // sequence 2, filled with 2 * 16 + 0.
    EXPECT_EQ(Bytes(line.begin() + 68 + 3 * 14, line.begin() + 68 + 4 * 14), record(32, 0, 5));
    EXPECT_EQ(texts(), (std::vector<std::string>{texts::kDataFlashErased, texts::kDataFlashProgrammed}));
    // Set at every even index (p = 2), not for every byte.
    std::vector<int> shown;
    for (int v : progress)
        if (v > 0 && (shown.empty() || shown.back() != v)) shown.push_back(v);
    EXPECT_EQ(shown.front(), 2);
    EXPECT_EQ(shown.back(), 110);
    // The even indices from 2 to 110 are 55 values. The maximum of 111 is the index of the last of
    // the 112 bytes.
    EXPECT_EQ(shown.size(), 55u);
    EXPECT_EQ(f().ProgressBarFlash.maximum(), 111);
}

TEST_F(FlashTest, BlocksOf256AreAcknowledgedAndAbortNamesTheLastByteSent) {
    load({128});  // 1792 bytes: seven whole blocks
    reply({255});
    reply({255});
    // One acknowledgement for each block, the last included: 7 * 256 is 1792, so no shorter rest
    // follows it.
    for (int b = 0; b < 7; ++b) reply({255});
    f().CommandFlash.click();
    EXPECT_EQ(sent().size(), 1u + 67 + 1792);
    EXPECT_EQ(texts(), (std::vector<std::string>{texts::kDataFlashErased, texts::kDataFlashProgrammed}));

    reply({255});
    reply({255});
    // The wrong answer to the first block holds the second one back. The abort then ends it with
    // 256 bytes sent, and the message names index 255.
    reply({0});
    abort();
    f().CommandFlash.click();
    EXPECT_EQ(sent().size(), 1u + 67 + 256);
    EXPECT_EQ(f().Echo.text(), texts::kEchoError);
    EXPECT_EQ(texts(), (std::vector<std::string>{texts::kDataFlashErased, "Operation Aborted!255"}));
    EXPECT_FALSE(f().ProgressBarFlash.visible());
    expectIdleLink();
}

TEST_F(FlashTest, ProgrammedIsToldOnlyOnceTheLastBytesHaveLeft) {
    load({3});
    reply({255});
    // The header is acknowledged while the line still has 40 bytes to carry. The 42 bytes of image
    // get no answer of their own, so an empty line is the one sign that they have left.
    script.push_back([this] {
        fakes.port.receive({255});
        // The image goes into the port's buffer faster than the line takes it.
        fakes.port.unsent = 40;
    });
    script.push_back([this] {
        // Looks in the middle of the wait: the erase has been reported, the programming not yet.
        // It also takes that message, so the check after the click finds the second one alone.
        EXPECT_EQ(texts(), std::vector<std::string>{texts::kDataFlashErased});
        fakes.port.unsent = 0;
    });
    f().CommandFlash.click();
    EXPECT_EQ(texts(), std::vector<std::string>{texts::kDataFlashProgrammed});
    EXPECT_TRUE(script.empty());
}

// The fake port's `unsent` stands for the line time still ahead of the block.
TEST_F(FlashTest, AnAcknowledgementBeforeItsBlockHasCrossedTheLineIsNoise) {
    struct Case {
        const char* what;
        std::function<void(FlashTest&)> board;
        std::vector<std::string> messages;
        std::size_t sent;
        int earlyAcks;
    };
    // Queues a 255 that arrives while 100 bytes are still ahead on the line, too soon to answer
    // the block just sent. The count goes back to 0 in the same pass, so the line looks free again
    // afterwards.
    auto early = [this](FlashTest& t) {
        t.script.push_back([this] {
            fakes.port.unsent = 100;
            fakes.port.receive({255});
            fakes.port.unsent = 0;
        });
    };
    const std::string erased = "Data Flash Erased";
    const Case cases[] = {
        {"a stray, then the answer",
         [&](FlashTest& t) {
             t.reply({255});
             early(t);
             for (int b = 0; b < 7; ++b) t.reply({255});
         },
         {erased, "Data Flash Programmed!"},
         1 + 67 + 1792,
         1},
        {"a stray and no answer, on a line that has kept its time",
         [&](FlashTest& t) {
             // These two answer the header and the first block. The stray comes during the wait
             // for the second block and must not release the third, so 512 bytes of image have
             // gone out when the wait runs out.
             t.reply({255});
             t.reply({255});
             early(t);
             t.idle(400);
         },
         {erased,
          "No Answer from the Board! An acknowledgement came before its block could have arrived. The flash "
          "may be erased and partly written."},
         1 + 67 + 512,
         1},
        // A pseudo-terminal or a board on USB answers the header sooner than the line could carry it.
        {"a line faster than its settings",
         [this](FlashTest& t) {
             // The count stays at 100 for the whole image, so each answer looks too early. They
             // are accepted all the same, and none is counted as a stray.
             t.script.push_back([this] {
                 fakes.port.unsent = 100;
                 fakes.port.receive({255});
             });
             for (int b = 0; b < 7; ++b) t.reply({255});
             // The ending waits for the line to empty, so the count has to drop to 0 at last.
             t.script.push_back([this] { fakes.port.unsent = 0; });
         },
         {erased, "Data Flash Programmed!"},
         1 + 67 + 1792,
         0},
        {"a lone answer too soon, nothing after it",
         [&](FlashTest& t) {
             t.reply({255});
             early(t);
             // The early answer stands alone through twelve quiet passes and is then taken as
             // real. The six after it are early too and pass without such a pause, which makes
             // seven for the seven blocks.
             t.idle(12);
             for (int b = 0; b < 6; ++b) early(t);
         },
         {erased, "Data Flash Programmed!"},
         1 + 67 + 1792,
         0},
        {"held up longer than the board waits",
         [this](FlashTest& t) {
             t.script.push_back([this] {
                 // The clock jumps 2 s within a single pass. The 255 that follows comes too late:
                 // nothing goes out after the header, and the message gives the length of the gap.
                 fakes.pump.time += std::chrono::seconds(2);
                 fakes.port.receive({255});
             });
         },
         {erased,
          "Transfer Interrupted for 2 s! The board gave the frame up. The flash may be erased and partly "
          "written."},
         1 + 67,
         0},
    };
    load({128});  // seven whole blocks
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script.clear();
        // The erase run by expectIdleLink() left its byte in the port record, which would count
        // towards this case's size.
        sent();
        reply({255});
        c.board(*this);
        f().CommandFlash.click();
        EXPECT_EQ(texts(), c.messages);
        EXPECT_EQ(sent().size(), c.sent);
        EXPECT_EQ(f().lastTransfer().earlyAcks, c.earlyAcks);
        EXPECT_FALSE(f().transfer.ackAfterLine);
        expectIdleLink();
    }
}

TEST_F(FlashTest, DurationBytesComeFromOneWholeNumberOfUnits) {
    struct Case {
        int ms;
        std::array<std::uint8_t, 2> bytes;
    };
    // 20 ms are one unit, and halves go to the even number: 30 and 50 ms both give 2. 5110 ms are
    // 255.5 units and round to 256, which is 1, 0. Rounding has to come before the split, as a low
    // byte rounded up by itself could not carry into the high one. 32767 ms give 1638 units, 6 *
    // 256 + 102.
    for (const Case& c : {Case{100, {0, 5}}, Case{5120, {1, 0}}, Case{5110, {1, 0}}, Case{6000, {1, 44}},
                          Case{30, {0, 2}}, Case{50, {0, 2}}, Case{32767, {6, 102}}})
        EXPECT_EQ(durationBytes(c.ms), c.bytes) << c.ms;
}

// The erase is the first half of programming, so its abort has to end the whole command, with one
// message and no second wait.
TEST_F(FlashTest, AnAbortedEraseStopsProgramming) {
    load({3});
    idle();
    abort();
    f().CommandFlash.click();
    EXPECT_EQ(sent(), Bytes{7}) << "no header and no image after an aborted erase";
    EXPECT_EQ(texts(), std::vector<std::string>{texts::kOperationAborted});
    expectIdleLink();
}

TEST_F(FlashTest, ProgrammingStoresTheListFirstAndRefusesAnImageOverBudget) {
    load({3});
    f().CommandClear.click();  // the list is empty, the store still has three steps
    reply({255});
    reply({255});
    f().CommandFlash.click();
    EXPECT_EQ(sent().size(), 1u + 67) << "the board gets what the list shows";

    // 1792 steps of 14 bytes. The size has to be checked before the erase, or the board would lose
    // its old sequences without getting new ones. No reply is queued, so a wait would fail the
    // test.
    load({256, 256, 256, 256, 256, 256, 256});  // 1792 steps, 25088 bytes
    f().CommandFlash.click();
    EXPECT_TRUE(sent().empty()) << "nothing sent, nothing erased";
    EXPECT_EQ(texts(), std::vector<std::string>{texts::outOfMemory()});
    EXPECT_TRUE(script.empty());
}

// A real message box runs the event loop, so what it shows between the erase
// and the programming must not open the line to the other senders.
TEST_F(FlashTest, ProgrammingHoldsTheLineFromItsEraseToItsEnding) {
    load({3});
    std::vector<std::pair<std::string, Transfer>> seen;
    fakes.messages.whileShown = [&](const std::string& text) {
        // Notes which transfer holds the line while the message is up. The stop frame must be
        // refused at that moment, since bytes in the middle of a transfer would mix with its own.
        seen.emplace_back(text, f().transfer.running);
        EXPECT_EQ(f().transferRunning(), f().transfer.running != Transfer::None) << text;
        EXPECT_FALSE(f().sendToBoard({board::kEmuStopFrame})) << text;
    };
    reply({255});
    reply({255});
    f().CommandFlash.click();
    // Removed before the comparison, because expectIdleLink() shows a message of its own that
    // would be added to `seen`.
    fakes.messages.whileShown = nullptr;
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, Transfer>>{
                        {texts::kDataFlashErased, Transfer::Erase},
                        {texts::kDataFlashProgrammed, Transfer::Program}}));
    EXPECT_EQ(sent().size(), 1u + 67 + 42);
    texts();
    expectIdleLink();
}

TEST_F(FlashTest, NothingElseReachesTheLineWhileATransferRuns) {
    // The first entry runs inside the erase's wait and tries the senders one after the other; the
    // acknowledgement comes a pass later.
    script.push_back([this] {
        f().CWSlide1[3].setValue(10);
        f().CommandUpdate.click();
        f().CWButtonMainOnOff.press();
        f().Resetting.click();
        EXPECT_FALSE(f().CommandFlash.enabled());
        EXPECT_FALSE(f().CommandRead.enabled());
        EXPECT_FALSE(f().CommandErase.enabled());
    });
    reply({255});
    f().CommandErase.click();
    EXPECT_EQ(sent(), Bytes{7});
    // The disabled "Reset" did not centre it, but the program's own moves still show.
    EXPECT_EQ(f().Text1[3].text(), "-118") << "the window still follows";
    f().CWSlide1[3].setValue(20);
    // Channel 3 goes out as 8 + 3, so the slider reaches the line again as soon as the erase is
    // over.
    EXPECT_EQ(sent(), (Bytes{11, 20}));
}

// The line drops whatever they would send meanwhile, so they say so by being disabled.
TEST_F(FlashTest, TheSendersAreDisabledWhileATransferRunsAndBackAfterItsEnding) {
    std::vector<Control*> senders{&f().CWButtonMainOnOff, &f().CWButtonEmuPC, &f().CWButtonRealEmu,
                                  &f().CommandUpdate,     &f().Resetting,     &f().CommandContinue,
                                  &f().CommandRepeat};
    for (int c = 0; c < kChannels; ++c) {
        senders.push_back(&f().CWSlide1[c]);
        senders.push_back(&f().Text1[c]);
    }
    auto expectSenders = [&](bool enabled, const std::string& when) {
        // The index goes into the failure text, as the controls in the list are otherwise hard to
        // tell apart.
        for (std::size_t i = 0; i < senders.size(); ++i)
            EXPECT_EQ(senders[i]->enabled(), enabled) << when << i;
    };
    struct Case {
        const char* what;
        CommandButton Form1::*command;
        std::function<void(FlashTest&)> board;
    };
    const Case cases[] = {
        {"erase", &Form1::CommandErase, [](FlashTest& t) { t.reply({255}); }},
        {"programming", &Form1::CommandFlash,
         [](FlashTest& t) {
             t.reply({255});
             t.reply({255});
         }},
        {"aborted read", &Form1::CommandRead,
         [](FlashTest& t) {
             t.idle();
             t.abort();
         }},
        {"lost link", &Form1::CommandErase, [](FlashTest& t) { t.unplugLater(); }},
    };
    for (const Case& c : cases) {
        // A case that lost the link leaves the port closed. It is opened again here, and the clock
        // moves on a second as in SetUp(), so the cases can stand in any order.
        if (!fakes.port.open) f().ComboPort.choose(0);
        fakes.pump.time += std::chrono::seconds(1);
        // Queued before the board's entries, so the checks run in the first pass of the wait,
        // while the transfer is certainly still on.
        script.push_back([&] {
            expectSenders(false, std::string("during the ") + c.what);
            f().CWButtonRealEmu.press();
            f().CWButtonMainOnOff.press();
        });
        c.board(*this);
        (f().*c.command).click();
        // The presses made during the transfer must have had no effect, neither then nor once the
        // toggles are enabled again.
        EXPECT_FALSE(f().CWButtonRealEmu.value()) << c.what;
        EXPECT_FALSE(f().CWButtonMainOnOff.value()) << c.what;
        expectSenders(true, std::string("after the ") + c.what);
        texts();
    }
}

// What an emulator switched while the transfer ran is what shows after it.
TEST_F(FlashTest, AfterATransferTheTogglesAreAsTheEmulatorsLeftThem) {
    addStep(100, 1000);
    f().CWButtonEmuPC.press();
    ASSERT_FALSE(f().CWButtonRealEmu.enabled());
    script.push_back([this] { f().Resetting.click(); });  // disabled now: nothing
    script.push_back([this] {
        // The PC emulator stops by itself, as when the link goes; the other toggle is free again.
        f().CWButtonEmuPC.setValue(false);
    });
    reply({255});
    f().CommandErase.click();
    EXPECT_FALSE(f().CWButtonEmuPC.value());
    // This toggle was disabled when the erase began. Putting back the states from before the
    // transfer would leave it locked with no emulator running.
    EXPECT_TRUE(f().CWButtonRealEmu.enabled());
    EXPECT_TRUE(f().CWButtonEmuPC.enabled());

    f().CWButtonEmuPC.press();
    reply({255});
    f().CommandErase.click();
    EXPECT_TRUE(f().CWButtonEmuPC.value());
    EXPECT_FALSE(f().CWButtonRealEmu.enabled()) << "the running PC emulator still excludes the other";
    EXPECT_TRUE(f().CWButtonEmuPC.enabled());
}

// With "Verify After Programming" the flash is read back and compared, and
// the user's sequences stay as they are (750 ms stays 750 ms in the editor).
TEST_F(FlashTest, VerifyAfterProgrammingComparesWhatTheBoardHoldsWithWhatWasSent) {
    EXPECT_FALSE(f().VerifyAfterProgramming.checked()) << "off by default";
    f().VerifyAfterProgramming.click();
    EXPECT_TRUE(f().VerifyAfterProgramming.checked());
    struct Case {
        const char* what;
        Bytes image;  // what the board sends back of sequence 0's one step
        // The number of steps the board reports for sequence 0; 0 stands for a flash without any.
        int counts;
        std::vector<std::string> said;
    };
    // Positions 0 and 750 ms, which the board holds as 38 units (760 ms).
    const Case cases[] = {
        {"the same",
         record(0, 0, 38),
         1,
         {"Data Flash Erased", "Data Flash Programmed!",
          "Data Flash Verified! The board holds exactly these sequences."}},
        {"a position differs",
         record(9, 0, 38),
         1,
         {"Data Flash Erased", "Data Flash Programmed!",
          "Verify Failed! First difference: sequence 0, step 0, channel 0: sent 0, read 9."}},
        {"a duration differs",
         record(0, 0, 5),
         1,
         {"Data Flash Erased", "Data Flash Programmed!",
          "Verify Failed! First difference: sequence 0, step 0, duration: sent 760 ms, read 100 ms."}},
        {"nothing there",
         {},
         0,
         {"Data Flash Erased", "Data Flash Programmed!",
          "Verify Failed! First difference: the board's flash "
          "holds no steps."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load({1}, 750);
        fakes.messages.details.clear();
        reply({255});
        reply({255});
        // Answers the read that follows the programming by itself. One step is 14 bytes, so no
        // block acknowledgement comes between it and the answer to the header.
        reply(readReply({c.counts}, c.image));
        f().CommandFlash.click();
        EXPECT_EQ(texts(), c.said);
        ASSERT_EQ(fakes.messages.details.size(), 1u) << "Programmed says what the board rounds";
        EXPECT_EQ(fakes.messages.details[0],
                  "1 duration is rounded to whole 20 ms, as the board keeps them:\n"
                  "Step 0 of sequence 0: 750 ms is stored as 760 ms.\n");
        EXPECT_EQ(f().data.store.SeqData[0].Durations[0], 750) << "the user's sequences stay";
        EXPECT_EQ(f().data.store.SeqData[0].Positions[0][0], 0);
        EXPECT_EQ(f().Undo.caption(), "Undo Load Buffer") << "a verify is no read the user takes back";
        expectIdleLink();
    }

    // A read that fails says why in its own words, and the sequences stay.
    load({1}, 760);
    reply({255});
    reply({255});
    // The erase and the header are answered, so this abort falls into the reading back and leaves
    // the programming reported as done.
    abort();
    f().CommandFlash.click();
    const auto said = texts();
    // Asserted because the lines below index the messages.
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[1], "Data Flash Programmed!");
    EXPECT_NE(said[2].find("Reading Error!"), std::string::npos) << said[2];
    EXPECT_EQ(f().data.store.SeqStepCount[0], 1);

    // Off, programming reads nothing back.
    f().VerifyAfterProgramming.click();
    load({1}, 760);
    // The aborted reply is waited out first.
    if (f().transfer.draining) idle(2);
    reply({255});
    reply({255});
    f().CommandFlash.click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Data Flash Erased", "Data Flash Programmed!"}));
}

TEST_F(FlashTest, ProgrammedSaysInItsDetailsHowManyDurationsTheBoardRounds) {
    // Five durations of 750 ms in two sequences: the details give the total, then one line for
    // each sequence with its first rounded step and its own count.
    load({3, 2}, 750);
    reply({255});
    reply({255});
    fakes.messages.details.clear();
    f().CommandFlash.click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Data Flash Erased", "Data Flash Programmed!"}));
    ASSERT_EQ(fakes.messages.details.size(), 1u);
    EXPECT_EQ(
        fakes.messages.details[0],
        "5 durations are rounded to whole 20 ms, as the board keeps them:\n"
        "Step 0 of sequence 0: 750 ms is stored as 760 ms; 3 durations of this sequence are rounded.\n"
        "Step 0 of sequence 1: 750 ms is stored as 760 ms; 2 durations of this sequence are rounded.\n");
}

TEST_F(FlashTest, ReadBackReplacesTheStoreOnlyWhenItCompletes) {
    Bytes image;
    for (int j = 0; j < 3; ++j) {
        // The positions tell the steps apart: 10 to 12 for sequence 0 and 50 to 54 for sequence 2.
        // The table decides which records belong to which sequence, as the image itself has no
        // marks between them.
        auto r = record(static_cast<std::uint8_t>(10 + j), 0, 5);
        image.insert(image.end(), r.begin(), r.end());
    }
    for (int j = 0; j < 5; ++j) {
        auto r = record(static_cast<std::uint8_t>(50 + j), 6, 102);
        image.insert(image.end(), r.begin(), r.end());
    }
    load({1, 1});
    // Moves on to sequence 1, so that the checks below can tell that a read goes back to sequence
    // 0 in the list and in the captions.
    f().CommandMoreSeq.click();
    reply(readReply({3, 0, 5}, image));
    f().CommandRead.click();
    EXPECT_EQ(sent(), Bytes{6});
    EXPECT_EQ(texts(), std::vector<std::string>{texts::kDataFlashRead});
    EXPECT_EQ(f().data.store.SeqStepCount[0], 3);
    EXPECT_EQ(f().data.store.SeqStepCount[1], 0);
    EXPECT_EQ(f().data.store.SeqStepCount[2], 5);
    EXPECT_EQ(f().data.SeqOffset[2], 42);
    EXPECT_EQ(f().data.TotalBytes, 112);
    EXPECT_EQ(f().data.store.SeqData[0].Durations[0], 100);
    // 6, 102 are 1638 units, or 32760 ms, which still fits the 16 bits of a duration. One unit
    // more, 32780 ms, does not, and the next test expects a reading error for it.
    EXPECT_EQ(f().data.store.SeqData[2].Durations[4], 32760);
    EXPECT_EQ(f().data.store.SeqData[2].Positions[4][11], 54);
    EXPECT_EQ(f().ListSequence.ListCount(), 3);
    EXPECT_EQ(f().data.CurrentSeq, 0);
    EXPECT_EQ(f().LabelSeq.caption(), "Sequence N\u00B0 0");
    // The panels name what "Real Emu" would now play, and the table's figures.
    EXPECT_EQ(f().LabelSeqEmu.caption(), "Sequence N\u00B0 0");
    EXPECT_EQ(f().CommandOffset.caption(), "OffSet Seq. 0");
    EXPECT_EQ(f().LabelOffset.caption(), "0 bytes");
    EXPECT_EQ(f().LabelByte.caption(), "112 bytes");
    EXPECT_FALSE(f().ProgressBarFlash.visible());
    expectIdleLink();
}

TEST_F(FlashTest, AFailedReadLeavesTheWorkAsItWas) {
    struct Case {
        const char* what;
        std::function<void(FlashTest&)> board;
        std::vector<std::string> messages;
        std::string echo;
    };
    const Bytes good = record(1, 0, 5);
    // As long as the table in front of an image, with each byte 255, so the total and the counts
    // all read 65535.
    Bytes erased(66, 255);
    const Case cases[] = {
        {"empty flash", [](FlashTest& t) { t.reply(readReply({}, {})); }, {texts::kNothingToRead}, ""},
        {"duration 6, 103",
         [](FlashTest& t) { t.reply(readReply({1}, record(1, 6, 103))); },
         {texts::kReadingError},
         ""},
        // Nothing more can come that would mend a bad table: the read ends at once.
        {"erased flash",
         [erased](FlashTest& t) { t.reply(erased); },
         {texts::kFlashCorrupted},
         texts::kEchoError},
        {"no reply",
         [](FlashTest& t) {
             t.idle(3);
             t.abort();
         },
         {texts::kReadingError},
         ""},
        {"total short of the table's steps",
         [good](FlashTest& t) { t.reply(readReply({2}, good)); },
         {texts::kFlashCorrupted},
         texts::kEchoError},
        {"sequences swapped in the table",
         [good](FlashTest& t) {
             SequenceTable table;
             table.counts = {1, 1};
             // Both counts and the total are right and both records follow; it is just the offsets
             // that break the rule that sequences lie in the order of their numbers.
             table.offsets = {14, 0};
             table.totalBytes = 28;
             Bytes r = programHeader(table);
             r.erase(r.begin());
             for (int k = 0; k < 2; ++k) r.insert(r.end(), good.begin(), good.end());
             t.reply(r);
         },
         {texts::kFlashCorrupted},
         texts::kEchoError},
        {"count above 256",
         [](FlashTest& t) { t.reply(readReply({257}, Bytes(257 * 14, 0))); },
         {texts::kFlashCorrupted},
         texts::kEchoError},
        {"short reply then abort",
         [good](FlashTest& t) {
             // The table promises two steps and 28 bytes, but one step arrives. The wait goes on
             // until the abort, and the one good step is not kept.
             Bytes r = readReply({2}, good, 28);
             t.reply(r);
             t.idle();
             t.abort();
         },
         {texts::kReadingError},
         ""},
        {"lost link",
         [](FlashTest& t) {
             t.idle();
             t.unplugLater();
         },
         {"Connection Lost! Comm1 (/dev/ttyUSB0) is no longer available; choose the port again once it is "
          "back."},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!fakes.port.open) {
            f().ComboPort.choose(0);
            fakes.pump.time += std::chrono::seconds(1);
        }
        // Stale columns of an earlier programming must not reach the store.
        load({2});
        reply({255});
        reply({255});
        f().CommandFlash.click();
        texts();
        // A break toggled after the programming is part of the work that a failed read has to
        // leave alone.
        f().CommandBrk.click();
        const auto before = lines();
        script.clear();
        c.board(*this);
        f().CommandRead.click();
        EXPECT_EQ(texts(), c.messages);
        EXPECT_EQ(f().Echo.text(), c.echo);
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(f().data.store.SeqStepCount[0], 2);
        EXPECT_FALSE(f().ProgressBarFlash.visible());
        // The erase in expectIdleLink() needs an open port, which the lost link does not leave.
        if (fakes.port.open) expectIdleLink();
    }
}

TEST_F(FlashTest, OverflowThenAbortKeepsTheStepsThatArrived) {
    Bytes image;
    for (int j = 0; j < 3; ++j) {
        auto r = record(static_cast<std::uint8_t>(j), 0, 5);
        image.insert(image.end(), r.begin(), r.end());
    }
    image.resize(image.size() + 5, 9);  // part of a fourth record
    // The table promises 30000 bytes and 47 arrive, so the read cannot complete by itself and the
    // abort has to end it.
    Bytes r = readReply({2, 2}, image, 30000);
    Bytes header(r.begin(), r.begin() + 66);
    // A look at the debug box during the wait changes its text, not the outcome.
    for (bool lookAtInBuff : {false, true}) {
        SCOPED_TRACE(lookAtInBuff ? "InBuff pressed" : "untouched");
        reply(header);
        reply(Bytes(r.begin() + 66, r.end()));
        if (lookAtInBuff)
            script.push_back([this] { f().CommandInBuff.click(); });
        else
            idle();
        // Both variants use up the same number of passes before this, so the click on the debug
        // button is the one difference between them.
        abort();
        f().CommandRead.click();
        EXPECT_EQ(f().Echo.text() == texts::kEchoOverflow, !lookAtInBuff);
        EXPECT_EQ(texts(), std::vector<std::string>{texts::kDataFlashRead});
        // The three whole records are dealt out by the table: two fill sequence 0 and one goes to
        // sequence 1, which was to have two. The 5 bytes of the fourth are dropped, and offset and
        // total are worked out anew as 28 and 42.
        EXPECT_EQ(f().data.store.SeqStepCount[0], 2);
        EXPECT_EQ(f().data.store.SeqStepCount[1], 1);
        EXPECT_EQ(f().data.SeqOffset[1], 28);
        EXPECT_EQ(f().data.TotalBytes, 42);
        EXPECT_EQ(f().data.store.SeqData[1].Positions[0][0], 2);
        expectIdleLink();
    }
}

TEST_F(FlashTest, ClearingTheDebugBoxAfterOverflowLeavesNothingForAbortToKeep) {
    load({1});
    Bytes image;
    for (int j = 0; j < 3; ++j) {
        auto r = record(static_cast<std::uint8_t>(j), 0, 5);
        image.insert(image.end(), r.begin(), r.end());
    }
    Bytes r = readReply({2, 1}, image, 30000);
    reply(Bytes(r.begin(), r.begin() + 66));
    reply(Bytes(r.begin() + 66, r.end()));
    // A click on the debug box throws away the bytes received as well as the text. So the abort
    // finds no steps to keep, although three whole ones had arrived.
    script.push_back([this] { f().Echo.click(); });
    abort();
    f().CommandRead.click();
    EXPECT_EQ(f().Echo.text(), "");
    EXPECT_EQ(texts(), std::vector<std::string>{texts::kReadingError});
    // The count of 1 is that of the load; the table in the reply would have made it 2.
    EXPECT_EQ(f().data.store.SeqStepCount[0], 1);
    expectIdleLink();
}

}  // namespace
}  // namespace tolvane::test
