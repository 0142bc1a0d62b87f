#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "app/form1.h"
#include "fakes/fake_platform.h"
#include "gui/board_view.h"
#include "gui/board_window.h"
#include "gui/qt_platform.h"
#include "model/user_texts.h"
#include "qt/routing_port.h"
#include "qt/simulated_port.h"
#include "support/event_loop.h"
#include "support/form_helpers.h"

namespace tolvane::test {
namespace {

// The program as --simulate starts it: Comm1 routed to the board inside the
// program, the board's window open, every message recorded.
class SimulateModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        simulated.setPaced(false);
        window.show();
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] { form.Command1.click(); });
        form.ComboPort.choose(0);
        ASSERT_TRUE(routed.portOpen());
    }
    std::vector<std::string> texts() { return messages.takeTexts(); }
    std::string saved() { return savedFile(form, fileDialog, messages); }
    void addSteps() {
        for (int p : {60, 128, 200}) {
            for (auto& s : form.CWSlide1) s.setValue(p);
            form.CWSlide1[5].setValue(p / 2);
            form.CWNumEditTimeStep.setValue(20 * p);
            form.CommandAdd.click();
        }
        form.CommandMoreSeq.click();
        form.CWNumEditTimeStep.setValue(500);
        form.CommandAdd.click();
        form.CommandLessSeq.click();
        texts();
    }
    QCheckBox* fault(const char* text) {
        for (QCheckBox* b : window.findChildren<QCheckBox*>())
            if (b->accessibleName() == text) return b;
        ADD_FAILURE() << text;
        return nullptr;
    }
    void press(CommandButton& button) {
        watchdog.start(500);
        button.click();
        watchdog.stop();
    }

    FakeMessages messages;
    FakeFileDialog fileDialog;
    gui::QtSerialPort real;
    gui::SimulatedPort simulated{1};
    gui::RoutingPort routed{real, simulated, 1};
    gui::QtPeriodicTimer timer;
    gui::QtEventPump pump;
    FakeRegional regional;
    Platform platform{messages, fileDialog, routed, timer, pump, regional};
    Form1 form{platform};
    gui::BoardWindow window{simulated};
    QTimer watchdog;
};

TEST_F(SimulateModeTest, ASliderTurnsItsHornOnTheBoardWindow) {
    form.CWSlide1[3].setValue(200);
    ASSERT_TRUE(pumpUntil([&] { return window.view()->shownAngle(3) == 36.0; }));
    EXPECT_EQ(window.view()->numberText(3).toStdString(), "200 \u00B7 36 \u00B0");
    EXPECT_EQ(window.view()->shownAngle(2), 0.0);
}

TEST_F(SimulateModeTest, ProgramThenReadBackGivesTheSameSequences) {
    addSteps();
    const std::string before = saved();
    press(form.CommandFlash);
    ASSERT_EQ(texts(), (std::vector<std::string>{texts::kDataFlashErased, texts::kDataFlashProgrammed}));
    EXPECT_EQ(simulated.board().flash().stepCount(0), 3);
    form.CommandClearAll.click();
    press(form.CommandRead);
    ASSERT_EQ(texts(), std::vector<std::string>{texts::kDataFlashRead});
    EXPECT_EQ(saved(), before);
}

TEST_F(SimulateModeTest, EachFaultEndsInTheProgramsMessageAndLosesNothing) {
    addSteps();
    const auto lines = form.ListSequence.lines();
    struct Case {
        const char* fault;
        CommandButton* command;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"No acknowledgement", &form.CommandErase, {texts::kOperationAborted}},
        {"Wrong acknowledgement", &form.CommandFlash, {texts::kOperationAborted}},
        {"Unplugged",
         &form.CommandRead,
         {"Connection Lost! Comm1 (simulated board) is no longer available; choose the port again once it is "
          "back."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const bool unplug = std::string(c.fault) == "Unplugged";
        bool pulled = false;
        QMetaObject::Connection pull;
        if (unplug) {
            // A short image: an erased flash is read whole, 24 KB that would go on
            // arriving for half a minute after the plug is back.
            SequenceStore small;
            small.SeqStepCount[0] = 3;
            simulated.board().loadFlash(small);
            // Pulled out while the reply is on its way: once the board has taken
            // the request, from the event loop as a user's click comes.
            simulated.setPaced(true);
            pull = QObject::connect(&simulated, &gui::SimulatedPort::boardChanged, &window, [&, c] {
                if (pulled || simulated.board().log().empty() || simulated.board().log().back() != "read")
                    return;
                pulled = true;
                QMetaObject::invokeMethod(
                    &window, [&, c] { fault(c.fault)->click(); }, Qt::QueuedConnection);
            });
        } else {
            fault(c.fault)->click();
        }
        press(*c.command);
        QObject::disconnect(pull);
        EXPECT_EQ(pulled, unplug);
        // A lost link is told from the event loop, after the command has ended.
        pumpUntil([&] { return messages.shown.size() >= c.messages.size(); });
        EXPECT_EQ(texts(), c.messages);
        EXPECT_EQ(form.ListSequence.lines(), lines);
        if (c.command == &form.CommandFlash) {
            EXPECT_EQ(form.Echo.text(), texts::kEchoError) << "the wrong byte was seen";
        }
        simulated.setPaced(false);
        fault(c.fault)->click();
        if (!routed.portOpen()) form.ComboPort.choose(0);
        // Switched off again, the board answers as before, once what it still
        // had on its way is through.
        ASSERT_TRUE(pumpUntil([&] { return !simulated.board().nextDue(); }));
        press(form.CommandErase);
        EXPECT_EQ(texts(), std::vector<std::string>{texts::kDataFlashErased});
    }
}

TEST_F(SimulateModeTest, TheBoardKeepsUpWithFastStepsAndStopsWhenTheEmulatorIsSwitchedOff) {
    // Steps of 20 ms in which every channel moves ask 24 bytes of a line that carries 17.
    fillStore(form, 40, [](int) { return 20; });
    form.ListSequence.setListIndex(0);
    simulated.setPaced(true);
    int positions = 0;
    const auto logged = simulated.board().onFrame;
    simulated.board().onFrame = [&](const std::string& line) {
        logged(line);
        if (line.starts_with("position")) ++positions;
    };
    form.CWButtonEmuPC.press();
    ASSERT_TRUE(pumpUntil([&] { return positions >= 60; }, 10'000));
    // The link hands the line a byte when it is about to be free, never a pose at once.
    EXPECT_LE(simulated.outBufferCount(), 2);
    form.CWButtonEmuPC.press();
    const int atStop = positions;
    pumpFor(300);
    // A frame the line had begun is finished, and one more may have been handed over with it.
    EXPECT_LE(positions - atStop, 2);
    simulated.board().onFrame = logged;
}

}  // namespace
}  // namespace tolvane::test
