#include <gtest/gtest.h>

#include <QLockFile>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "app/form1.h"
#include "fakes/fake_platform.h"
#include "model/user_texts.h"
#include "qt/qt_event_pump.h"
#include "qt/qt_periodic_timer.h"
#include "qt/qt_serial_port.h"
#include "support/board_sim_process.h"
#include "support/event_loop.h"
#include "support/form_helpers.h"
#include "support/temp_dir.h"

namespace tolvane::test {
namespace {

// The program on the real QSerialPort against tolvane-board-sim on a
// pseudo-terminal, unpaced; the simulator's output lines tell what it received.
class BoardSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (form) form->Command1.click();
        });
    }
    void TearDown() override {
        // The form goes first, while the port and fakes it works on are alive; then the port, then
        // the process holding the other end.
        form.reset();
        closeBeforeTheSimGoes();
        sim.reset();
    }
    // Can be called again in one test: the old simulator is replaced and Comm1 bound to the new
    // device, while an existing form is kept with its steps and state. A failed ASSERT here ends
    // just this helper, not the test calling it.
    void startSim(const QStringList& options = {}) {
        closeBeforeTheSimGoes();
        sim.reset();
        sim = std::make_unique<BoardSimProcess>(options);
        ASSERT_FALSE(sim->device().isEmpty());
        port.bindPort(1, sim->device());
        if (!form) form = std::make_unique<Form1>(platform);
    }
    // Closed last, the port would free the pseudo-terminal's number while
    // QSerialPort's lock on it is still there, and a test running beside this
    // one that gets the number next finds its device "in use".
    void closeBeforeTheSimGoes() { port.setPortOpen(false); }
    void open() {
        form->ComboPort.choose(0);
        ASSERT_TRUE(port.portOpen());
    }
    std::vector<std::string> simLines() { return sim->texts(); }
    bool simSaw(const std::string& line) { return sim->waitForLine(line).has_value(); }
    // Presses "Abort" if a wait is still going on after `ms`.
    void abortAfter(int ms) { watchdog.start(ms); }
    std::vector<std::string> texts() { return messages.takeTexts(); }
    std::string saved() { return savedFile(*form, fileDialog, messages); }
    // Step k gets a multiple of 20 from 20 to 32000: k = 0 gives 20, k = 1 gives 20 * 14 = 280.
    // Neighbours within a sequence differ, so a swapped or lost step shows in the saved text.
    void fillStore(int steps) {
        test::fillStore(*form, steps, [](int k) { return 20 * (1 + (k % kSteps * 13 + k / kSteps) % 1600); });
    }

    std::unique_ptr<BoardSimProcess> sim;
    FakeMessages messages;
    FakeFileDialog fileDialog;
    gui::QtSerialPort port;
    gui::QtPeriodicTimer timer;
    gui::QtEventPump pump;
    FakeRegional regional;
    Platform platform{messages, fileDialog, port, timer, pump, regional};
    std::unique_ptr<Form1> form;
    QTimer watchdog;
};

TEST_F(BoardSimTest, LiveControlReachesTheBoard) {
    startSim({"--stray", "66"});
    open();
    EXPECT_TRUE(pumpUntil([&] { return form->Echo.text() == "66"; })) << "a stray byte is shown";
    form->CWSlide1[3].setValue(200);
    EXPECT_TRUE(simSaw("position ch 3 = 200"));
    for (auto& s : form->CWSlide1) s.setValue(10);
    form->CommandUpdate.click();
    // A channel whose earlier position had already left gets its new one after
    // the channels whose waiting ones it replaced: each once, in no set order.
    std::vector<std::string> expected;
    for (int c = 0; c < 12; ++c) {
        expected.push_back("position ch " + std::to_string(c) + " = 128");
        ASSERT_TRUE(simSaw(expected.back())) << expected.back();
    }
    std::vector<std::string> reset;
    for (const auto& l : simLines())
        if (l.ends_with("= 128")) reset.push_back(l);
    std::ranges::sort(reset);
    std::ranges::sort(expected);
    EXPECT_EQ(reset, expected);
    form->CWButtonMainOnOff.press();
    EXPECT_TRUE(simSaw("control on"));
    EXPECT_TRUE(texts().empty());
}

TEST_F(BoardSimTest, AVanishedBoardClosesThePortOnceAndCanBeReconnected) {
    startSim({"--vanish-after", "4"});
    open();
    form->CWSlide1[0].setValue(1);
    form->CWSlide1[1].setValue(2);
    ASSERT_TRUE(pumpUntil([&] { return !port.portOpen(); }));
    // The loss is told from the event loop; a second telling would show in the messages below.
    ASSERT_TRUE(pumpUntil([&] { return !messages.shown.empty(); }));
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_TRUE(form->ComboPort.enabled());
    form->CommandErase.click();
    EXPECT_EQ(texts(), std::vector<std::string>{texts::kNoConnection});

    startSim();
    form->ComboPort.choose(0);
    ASSERT_TRUE(port.portOpen());
    abortAfter(5000);
    form->CommandErase.click();
    EXPECT_EQ(texts(), std::vector<std::string>{texts::kDataFlashErased});
}

TEST_F(BoardSimTest, AFailedOpenLeavesTheChoiceOpen) {
    startSim();
    // A name of this test's own: QSerialPort locks even a missing device by its name.
    const TempDir dir;
    const std::string missing = (dir / "no-such-port").string();
    port.bindPort(1, QString::fromStdString(missing));
    form->ComboPort.choose(0);
    EXPECT_FALSE(port.portOpen());
    EXPECT_TRUE(form->ComboPort.enabled());
    EXPECT_EQ(texts(),
              std::vector<std::string>{"Impossible to open Comm1 (" + missing + "): no such device!"});
}

TEST_F(BoardSimTest, ANumberAnotherProgramStillHoldsLockedIsNotHandedOut) {
    startSim();
    const QString taken = sim->device();
    // The lock a program keeps for a moment after its device's number is free.
    QLockFile lock(BoardSimProcess::serialLockFile(taken));
    ASSERT_TRUE(lock.tryLock(0));
    closeBeforeTheSimGoes();
    sim.reset();
    startSim();
    EXPECT_NE(sim->device(), taken);
    open();
}

TEST_F(BoardSimTest, AFullStoreProgrammedAndReadBackSavesTheSameFile) {
    startSim();
    open();
    fillStore(1718);
    ASSERT_EQ(form->data.TotalBytes, 24052);
    const std::string before = saved();
    texts();
    abortAfter(20000);
    form->CommandFlash.click();
    ASSERT_EQ(texts(), (std::vector<std::string>{texts::kDataFlashErased, texts::kDataFlashProgrammed}));
    form->CommandClearAll.click();
    form->CommandRead.click();
    ASSERT_EQ(texts(), std::vector<std::string>{texts::kDataFlashRead});
    EXPECT_EQ(saved(), before);
}

TEST_F(BoardSimTest, FaultsEndWithTheirMessageAndLeaveAWorkingLink) {
    const std::string kErased = texts::kFlashCorrupted;
    struct Case {
        QStringList options;
        const char* command;
        std::vector<std::string> messages;
        const char* thenWorks;
        std::vector<std::string> thenMessages;
    };
    const Case cases[] = {
        // The board erased without saying so: its flash now reads as erased, and the read ends at once.
        {{"--no-ack"}, "erase", {texts::kOperationAborted}, "read", {kErased}},
        {{"--wrong-ack", "0"}, "erase", {texts::kOperationAborted}, "read", {kErased}},
        {{"--stop-reply-after", "80"}, "read", {texts::kReadingError}, "erase", {texts::kDataFlashErased}},
        // A table that announces more than its steps hold is no table programming wrote.
        {{"--announce-extra", "14"}, "read", {kErased}, "erase", {texts::kDataFlashErased}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        form.reset();
        startSim(c.options + QStringList{"--flash", TOLVANE_TEST_DATA "/example.dat"});
        open();
        fillStore(3);
        const auto before = form->ListSequence.lines();
        auto run = [&](const std::string& command) {
            abortAfter(400);
            (command == "erase" ? form->CommandErase : form->CommandRead).click();
        };
        run(c.command);
        EXPECT_EQ(texts(), c.messages);
        EXPECT_EQ(form->ListSequence.lines(), before) << "nothing lost";
        run(c.thenWorks);
        EXPECT_EQ(texts(), c.thenMessages);
    }
}

TEST_F(BoardSimTest, AReplyWhoseTotalContradictsItsTableKeepsWhatItHolds) {
    startSim();
    ASSERT_TRUE(sim->sendAsPc(contradictingProgramFrame(30000)));
    ASSERT_TRUE(sim->waitForLine("stored 30000 bytes"));
    open();
    abortAfter(5000);
    form->CommandRead.click();
    EXPECT_EQ(form->Echo.text(), "Overflow!");
    EXPECT_EQ(texts(), std::vector<std::string>{"Data Flash Read!"});
    EXPECT_EQ(form->data.store.totalSteps(), 2);
    EXPECT_EQ(form->data.TotalBytes, 28) << "what was stored, not what was announced";
    EXPECT_EQ(form->ListSequence.lines().size(), 2u);
}

TEST_F(BoardSimTest, AVanishingBoardMidImageEndsTheProgrammingAndKeepsTheWork) {
    startSim({"--vanish-after", "600"});
    open();
    fillStore(200);
    const auto before = form->ListSequence.lines();
    abortAfter(5000);
    form->CommandFlash.click();
    // The loss is told from the event loop, after the click has ended.
    pumpUntil([&] { return messages.shown.size() >= 2; });
    const auto shown = texts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], texts::kDataFlashErased);
    EXPECT_TRUE(shown[1].starts_with("Connection Lost!")) << shown[1];
    EXPECT_EQ(form->ListSequence.lines(), before);
    EXPECT_FALSE(form->ProgressBarFlash.visible());
    EXPECT_TRUE(form->ComboPort.enabled());
}

// Paced, so an acknowledgement can come before its block has crossed the line.
TEST_F(BoardSimTest, AStrayAcknowledgementInsideABlockIsNotItsAnswer) {
    for (const char* stray : {"3:0", "6:0"}) {
        SCOPED_TRACE(stray);
        form.reset();
        startSim({"--paced", "--early-ack", stray});
        open();
        // Seven whole blocks: the last answer is an acknowledgement too.
        fillStore(128);
        ASSERT_EQ(form->data.TotalBytes, 7 * 256);
        abortAfter(20000);
        form->CommandFlash.click();
        EXPECT_EQ(texts(), (std::vector<std::string>{"Data Flash Erased", "Data Flash Programmed!"}));
        EXPECT_TRUE(sim->waitForLine("stored 1792 bytes", 0, 0)) << "said before the board had it all";
    }
}

TEST_F(BoardSimTest, AProgramHeldUpMidImageStopsAndSaysSo) {
    startSim({"--paced"});
    open();
    fillStore(100);
    bool heldUp = false;
    // The window's thread stops in the middle of the second block, as a stopped
    // or suspended program does, for longer than the board waits.
    form->ProgressBarFlash.onChange = [&](int value) {
        if (value < 300 || heldUp) return;
        heldUp = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    };
    abortAfter(20000);
    form->CommandFlash.click();
    ASSERT_TRUE(heldUp);
    const auto shown = texts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].substr(0, 25), "Transfer Interrupted for ") << shown[1];
    EXPECT_NE(shown[1].find("The board gave the frame up. The flash may be erased and partly written."),
              std::string::npos)
        << shown[1];
    EXPECT_FALSE(form->ProgressBarFlash.visible());
    const auto lines = simLines();
    const auto header = std::find(lines.begin(), lines.end(), "program 1400 bytes");
    ASSERT_NE(header, lines.end());
    EXPECT_EQ(std::vector<std::string>(std::next(header), lines.end()), std::vector<std::string>{})
        << "the rest of the image was taken as commands";
    // The board took the frame as ended and takes commands again.
    abortAfter(5000);
    form->CommandErase.click();
    EXPECT_EQ(texts(), std::vector<std::string>{"Data Flash Erased"});
}

TEST_F(BoardSimTest, PcEmulatorStepsArriveAsPositionFramesInOrder) {
    startSim();
    open();
    // Steps the line carries with room, so that no position is merged with the next.
    for (int p : {10, 20, 30}) {
        for (auto& s : form->CWSlide1) s.setValue(p);
        form->CWNumEditTimeStep.setValue(200);
        form->CommandAdd.click();
    }
    form->ListSequence.setListIndex(0);
    // Set faster than the line carries them, channel 0's later values went behind the others.
    simSaw("position ch 11 = 30");
    simSaw("position ch 0 = 30");
    sim->clearLines();
    form->CWButtonEmuPC.press();
    ASSERT_TRUE(simSaw("position ch 11 = 10"));
    form->CWButtonEmuPC.press();
    std::vector<std::string> ch0;
    for (const auto& l : simLines())
        if (l.starts_with("position ch 0 ")) ch0.push_back(l);
    ASSERT_GE(ch0.size(), 3u);
    EXPECT_EQ(ch0[0], "position ch 0 = 20");
    EXPECT_EQ(ch0[1], "position ch 0 = 30");
    EXPECT_EQ(ch0[2], "position ch 0 = 10");
}

TEST_F(BoardSimTest, RealEmuMakesTheBoardPlayItsSequence) {
    startSim({"--flash", TOLVANE_TEST_DATA "/example.dat"});
    open();
    // No steps were added to the form here: the board plays sequence 0 from its own flash, filled
    // from example.dat.
    form->CWButtonRealEmu.press();
    EXPECT_TRUE(simSaw("play sequence 0"));
    EXPECT_TRUE(simSaw("play sequence 0 step 1"));
    form->Resetting.click();
    EXPECT_TRUE(simSaw("reset"));
    EXPECT_TRUE(simSaw("stop"));
}

}  // namespace
}  // namespace tolvane::test
