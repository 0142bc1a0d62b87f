/*
 * Checks the main form at both ends of its life: what it shows and holds right after loading, and
 * what it sends to the port on its way out. The fixture supplies a loaded form through f(), with
 * fakes in place of the port, timer, message pump and message boxes. Tests click controls as a
 * user would, then read the form or the fakes. After form.reset() the form is gone, so results
 * then come from locals and from the fakes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fakes/form_fixture.h"
#include "link/board_protocol.h"

namespace tolvane::test {
namespace {

using StartupTest = FormTest;

TEST_F(StartupTest, PanelsMenusAndControlsStartAsDesigned) {
    struct Panel {
        const Frame& frame;
        bool visible;
    };
    // One assertion serves the whole table, so the caption is streamed in to tell which panel
    // failed.
    for (const Panel& p :
         {Panel{f().FrameMan, true}, Panel{f().FrameBuffEdit, true}, Panel{f().FramePCEmu, true},
          Panel{f().FrameFlash, false}, Panel{f().FrameRealEmu, false}, Panel{f().FrameSer, false},
          Panel{f().FrameInfo, false}})
        EXPECT_EQ(p.frame.visible(), p.visible) << p.frame.caption();

    for (const MenuItem* m :
         {&f().SaveBuffer, &f().LoadBuffer, &f().Quit, &f().FreshProg, &f().Emu, &f().Serial, &f().Resetting})
        EXPECT_FALSE(m->checked()) << m->caption();
    EXPECT_EQ(f().SaveBuffer.shortcut(), "Ctrl+S");
    EXPECT_EQ(f().LoadBuffer.shortcut(), "Ctrl+L");
    EXPECT_EQ(f().Quit.shortcut(), "Ctrl+Q");

    EXPECT_EQ(f().window.caption(), "Tolvane V 3.0");
    EXPECT_FALSE(f().Command1.enabled());
    EXPECT_FALSE(f().ProgressBarFlash.visible());
    EXPECT_FALSE(f().CommandStart.visible());
    EXPECT_FALSE(f().CommandStop.visible());
    EXPECT_EQ(f().ListSequence.ListCount(), 0);
    EXPECT_EQ(f().ComboPort.count(), 8);
    // Indexes count from 0, while an entry's data follows the number in its text: index 2 carries
    // 3.
    EXPECT_EQ(f().ComboPort.item(2).text, "Comm3");
    EXPECT_EQ(f().ComboPort.item(2).data, 3);
    EXPECT_EQ(f().ComboPort.listIndex(), -1);
    EXPECT_FALSE(f().CWButtonMainOnOff.value());
    EXPECT_FALSE(f().CWButtonEmuPC.value());
    EXPECT_FALSE(f().CWButtonRealEmu.value());
}

TEST_F(StartupTest, CaptionsAndLabelTexts) {
    struct Caption {
        std::string actual;
        std::string expected;
    };
    // The comparison is exact, so doubled and trailing spaces belong to the expected text.
    for (const Caption& c : {
             Caption{f().LabelSeq.caption(), "Sequence N\u00B0 0"},
             Caption{f().LabelSeqEmu.caption(), "Sequence N\u00B0 0"},
             Caption{f().LabelStep.caption(), "Step N\u00B0 ..."},
             Caption{f().CommandOffset.caption(), "OffSet Seq. 0"},
             Caption{f().LabelOffset.caption(), "0 bytes"},
             Caption{f().LabelByte.caption(), "0 bytes"},
             Caption{f().CommandFlash.caption(), "Program  Seq."},
             Caption{f().CommandResBrk.caption(), "Reset  All Break"},
             Caption{f().CommandErase.caption(), "Erease"},
             Caption{f().CWSlide1[10].caption(), "Ch 10 "},
             Caption{f().CWSlide1[11].caption(), "Ch11 "},
         })
        EXPECT_EQ(c.actual, c.expected);
    // 128 is the slider value for 0 degrees. Text1 holds the bare number at c and the text with
    // the degree sign at 12 + c.
    for (int c = 0; c < kChannels; ++c) {
        EXPECT_EQ(f().CWSlide1[c].value(), 128);
        EXPECT_EQ(f().Text1[c].text(), "0");
        EXPECT_EQ(f().Text1[12 + c].text(), "0 \u00B0");
    }
}

TEST_F(StartupTest, LoadEmptiesStoreAndSetsTimer) {
    EXPECT_EQ(fakes.timer.interval(), 20);
    EXPECT_FALSE(fakes.timer.running());
    EXPECT_EQ(f().data.CurrentSeq, 0);
    EXPECT_EQ(f().data.TotalBytes, 0);
    EXPECT_EQ(f().SaveCounter, 0);
    for (int s = 0; s < kSequences; ++s) EXPECT_EQ(f().data.store.SeqStepCount[s], 0);
    for (const auto& step : f().data.EditBuffer) EXPECT_EQ(step[kBreakRow], 0);
}

// DataInit leaves the store empty but must not touch the editor: the list line, the value 200 (36
// degrees) and the break flag survive it.
TEST_F(StartupTest, DataInitLeavesEditorAlone) {
    addStep(200, 100);
    f().data.EditBuffer[0][kBreakRow] = 1;
    f().data.DataInit();
    EXPECT_EQ(f().ListSequence.ListCount(), 1);
    EXPECT_EQ(f().data.EditBuffer[0][0], 200);
    EXPECT_EQ(f().data.EditBuffer[0][kBreakRow], 1);
    EXPECT_EQ(f().data.store.SeqStepCount[0], 0);
    EXPECT_EQ(f().data.store.SeqData[0].Positions[0][0], 0);
}

using PanelMenuTest = FormTest;

TEST_F(PanelMenuTest, ItemsShowAndHideTheirPanelsInStepWithTheCheckMark) {
    struct Case {
        MenuItem& item;
        std::vector<Frame*> panels;
    };
    for (Case c : {Case{f().FreshProg, {&f().FrameFlash}}, Case{f().Emu, {&f().FrameRealEmu}},
                   Case{f().Serial, {&f().FrameSer, &f().FrameInfo}}}) {
        c.item.click();
        EXPECT_TRUE(c.item.checked()) << c.item.caption();
        for (Frame* p : c.panels) EXPECT_TRUE(p->visible()) << p->caption();
        c.item.click();
        EXPECT_FALSE(c.item.checked()) << c.item.caption();
        for (Frame* p : c.panels) EXPECT_FALSE(p->visible()) << p->caption();
    }
}

using ShutdownTest = FormTest;

TEST_F(ShutdownTest, QuitAndClosingSendNothingWithThePortClosed) {
    bool ended = false;
    f().onEndProgram = [&] { ended = true; };
    f().Form_Unload();
    f().Quit.click();
    form.reset();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(fakes.port.written.empty());
}

TEST_F(ShutdownTest, QuitSendsControlOffOnceAndEndsWithoutClosingHandlers) {
    fakes.port.open = true;
    bool ended = false;
    f().onEndProgram = [&] { ended = true; };
    f().Quit.click();
    // Destroying a form with the port open sends control-off by itself, as the last test shows.
    // After Quit it must add nothing, so a single 0 remains.
    form.reset();
    EXPECT_TRUE(ended);
    EXPECT_EQ(fakes.port.written, (std::vector<std::uint8_t>{0}));
}

TEST_F(ShutdownTest, ClosingOrQuitDuringAWaitEndsTheTransferThenSaysGoodbye) {
    struct Case {
        const char* what;
        std::function<void(Form1&)> close;
        // A pointer to member, not to a button, because the table spans several restarts and is
        // applied to the current form in each round.
        CommandButton Form1::*button;
        bool ends;
    };
    const Case cases[] = {
        {"close during erase", [](Form1& w) { w.Form_Unload(); }, &Form1::CommandErase, false},
        {"quit during erase", [](Form1& w) { w.Quit.click(); }, &Form1::CommandErase, true},
        {"close during read", [](Form1& w) { w.Form_Unload(); }, &Form1::CommandRead, false},
        {"quit during programming", [](Form1& w) { w.Quit.click(); }, &Form1::CommandFlash, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        f().ComboPort.choose(0);
        bool ended = false;
        f().onEndProgram = [&] { ended = true; };
        // The button's click returns only when its wait is over, so the closing has to come from
        // inside the pump, nested in the running transfer.
        int passes = 0;
        // The board never answers; the window goes on the third pass.
        fakes.pump.onPump = [&] {
            if (++passes == 3) c.close(f());
        };
        // Drops what choosing the port wrote or reported, so the checks see the transfer alone.
        fakes.port.written.clear();
        fakes.messages.shown.clear();
        (f().*c.button).click();
        EXPECT_EQ(passes, 3) << "the wait ends at once";
        EXPECT_FALSE(f().transferRunning());
        // Control-off must be the last thing sent, after anything the broken-off transfer wrote.
        EXPECT_EQ(fakes.port.written.back(), board::kControlOffFrame);
        // Quit reports the end of the program; Form_Unload alone does not.
        EXPECT_EQ(ended, c.ends);
        EXPECT_TRUE(fakes.messages.shown.empty());
    }
}

TEST_F(ShutdownTest, ClosingAndReleaseEachSendControlOff) {
    fakes.port.open = true;
    f().Form_Unload();
    form.reset();
    EXPECT_EQ(fakes.port.written, (std::vector<std::uint8_t>{0, 0}));
    // The call count tells two separate sends from one send of two bytes.
    EXPECT_EQ(fakes.port.outputCalls, 2);
}

}  // namespace
}  // namespace tolvane::test
