/*
 * Plays the list through the form's buttons, with a fake timer and a fake port in place of the
 * real ones, and checks which lines went out, which intervals the timer got and which toggles are
 * on or enabled. makeList() builds a list and then empties the port and timer records, run()
 * carries out a string of one-letter actions, and linesShown() turns the bytes written into line
 * numbers and empties the port record again. So a test calls them in that order, and a second
 * linesShown() tells just what came after the first. The last test needs no form: it checks the
 * arithmetic that decides whether a step's changes fit on the line within its hold.
 */
#include <gtest/gtest.h>

#include "emu/line_load.h"
#include "fakes/form_fixture.h"
#include "model/user_texts.h"

namespace tolvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class EmulatorTest : public FormTest {
protected:
    void SetUp() override { f().ComboPort.choose(0); }
    // Line i holds every channel at 100 + i, so the frames on the line tell which line was shown.
    void makeList(const std::vector<int>& durations, const std::vector<int>& breaks, int selected) {
        for (std::size_t i = 0; i < durations.size(); ++i) addStep(100 + static_cast<int>(i), durations[i]);
        for (int b : breaks) {
            f().ListSequence.setListIndex(b);
            f().CommandBrk.click();
        }
        f().ListSequence.setListIndex(selected);
        // No line holds 50, so the first line shown differs from the sliders in every channel and
        // channel 0 goes out with it.
        for (auto& slider : f().CWSlide1) slider.setValue(50);
        fakes.port.written.clear();
        fakes.timer.intervals.clear();
    }
    std::vector<int> linesShown() {
        std::vector<int> shown;
        const Bytes& w = fakes.port.written;
        for (std::size_t i = 0; i + 1 < w.size(); i += 2)
            if (w[i] == 8) shown.push_back(w[i + 1] - 100);
        fakes.port.written.clear();
        return shown;
    }
    void run(const std::string& actions) {
        for (char a : actions) {
            switch (a) {
                case 'o':
                    f().CWButtonEmuPC.press();
                    break;
                case 't':
                    fakes.timer.tick();
                    break;
                case 'c':
                    f().CommandContinue.click();
                    break;
                case 'r':
                    f().CommandRepeat.click();
                    break;
                default:
                    // FAIL() leaves run() at an unknown letter but not the test, so the caller's
                    // expectations are still checked afterwards.
                    FAIL() << a;
            }
        }
    }
};

TEST_F(EmulatorTest, PcEmulatorWalksTheListAndStopsAtBreakpoints) {
    struct Case {
        const char* what;
        std::vector<int> durations;
        std::vector<int> breaks;
        int selected;
        // o: switch the toggle, t: a tick, c: Continue, r: Repeat
        std::string actions;
        std::vector<int> shown;
        std::vector<std::int32_t> intervals;
        bool running;
    };
    const Case cases[] = {
        {"three lines", {100, 200, 300}, {}, 0, "otttt", {1, 2, 0, 1}, {100, 200, 300, 100, 200}, true},
        {"last line selected", {100, 200, 300}, {}, 2, "ot", {0}, {300, 100}, true},
        {"no selection", {100, 200, 300}, {}, -1, "ot", {1}, {100, 200}, true},
        {"break on 2, Continue",
         {100, 200, 300, 400, 500},
         {2},
         0,
         "ottct",
         {1, 2, 3},
         {100, 200, 300, 300, 400},
         true},
        {"stopped at a breakpoint", {100, 200, 300, 400, 500}, {2}, 0, "ott", {1, 2}, {100, 200, 300}, false},
        {"breaks 1 and 3, Repeat",
         {100, 200, 300, 400, 500},
         {1, 3},
         2,
         "otrtt",
         {3, 1, 2, 3},
         {300, 400, 200, 300, 400},
         false},
        {"Repeat without an earlier break",
         {100, 200, 300, 400, 500},
         {3},
         2,
         "otr",
         {3, 0},
         {300, 400, 100},
         true},
        {"break on the starting line", {100, 200, 300}, {0}, 0, "ot", {1}, {100, 200}, true},
        {"one line", {100}, {}, 0, "ott", {0}, {100, 100, 100}, true},
        {"one line with a break", {100}, {0}, 0, "ot", {0}, {100, 100}, false},
        {"empty list", {}, {}, -1, "otcr", {}, {}, false},
        {"Continue and Repeat while off", {100, 200}, {}, 0, "crt", {}, {}, false},
        {"Continue while running", {100, 200}, {}, 0, "otc", {1}, {100, 200, 200}, true},
        {"switched off", {100, 200}, {}, 0, "otot", {1}, {100, 200, 200}, false},
        {"a step of 0 ms", {0, 100}, {}, 1, "ot", {0}, {100, 20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // makeList() adds to the list, so without the restart the lines of the case before would
        // stand in front of these.
        restart();
        f().ComboPort.choose(0);
        makeList(c.durations, c.breaks, c.selected);
        run(c.actions);
        EXPECT_EQ(linesShown(), c.shown);
        EXPECT_EQ(fakes.timer.intervals, c.intervals);
        EXPECT_EQ(fakes.timer.running(), c.running);
    }
}

TEST_F(EmulatorTest, PlayOptionsSetTheSpeedTheEndOfTheWalkAndWhereItStarts) {
    using Options = PcEmulator::PlayOptions;
    struct Case {
        const char* what;
        // The braces in the cases give speed, loop and fromSelected, in this order.
        Options options;
        std::vector<int> breaks;
        int selected;
        std::string actions;
        std::vector<int> shown;
        std::vector<std::int32_t> intervals;
        bool running;
    };
    const Case cases[] = {
        {"the defaults are the plain walk", {}, {}, 1, "ottt", {2, 0, 1}, {200, 300, 100, 200}, true},
        {"twice as fast", {2, true, false}, {}, 0, "ott", {1, 2}, {50, 100, 150}, true},
        {"a quarter as fast", {0.25, true, false}, {}, 0, "ot", {1}, {400, 800}, true},
        {"past the fastest", {9, true, false}, {}, 0, "ot", {1}, {25, 50}, true},
        {"once: it ends on the last step", {1, false, false}, {}, 0, "otttt", {1, 2}, {100, 200, 300}, false},
        {"once, Continue goes round again", {1, false, false}, {}, 2, "otct", {0}, {300, 300, 100}, true},
        {"once, a breakpoint still stops it",
         {1, false, false},
         {1},
         0,
         "ottct",
         {1, 2},
         {100, 200, 200, 300},
         true},
        {"from the selected step, shown at once", {1, true, true}, {}, 1, "ot", {1, 2}, {200, 300}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        f().ComboPort.choose(0);
        makeList({100, 200, 300}, c.breaks, c.selected);
        f().setPlayOptions(c.options);
        run(c.actions);
        EXPECT_EQ(linesShown(), c.shown);
        EXPECT_EQ(fakes.timer.intervals, c.intervals);
        EXPECT_EQ(fakes.timer.running(), c.running);
    }
    // The menu items switch the options and show them checked; so does the chart.
    restart();
    // The last case had switched fromSelected on, so these two lines also check that a restart
    // brings the defaults back.
    EXPECT_TRUE(f().EmuLoop.checked());
    EXPECT_FALSE(f().EmuFromSelected.checked());
    f().EmuLoop.click();
    f().EmuFromSelected.click();
    EXPECT_FALSE(f().playOptions().loop);
    EXPECT_TRUE(f().playOptions().fromSelected);
    EXPECT_FALSE(f().EmuLoop.checked());
    EXPECT_EQ(f().chart().playOptions(), f().playOptions());
    auto options = f().chart().playOptions();
    options.speed = 0.5;
    options.loop = true;
    // The chart hands out a copy; the changed values reach the form and its menu through this
    // call.
    f().chart().setPlayOptions(options);
    EXPECT_EQ(f().playOptions().speed, 0.5);
    EXPECT_TRUE(f().EmuLoop.checked());
}

TEST_F(EmulatorTest, TheTwoEmulatorsExcludeEachOther) {
    // With an empty list the toggle stays on although no timer runs, so the exclusion has to
    // follow the toggle and not the timer.
    makeList({}, {}, -1);
    f().CWButtonEmuPC.press();
    EXPECT_TRUE(f().CWButtonEmuPC.value());
    EXPECT_FALSE(f().CWButtonRealEmu.enabled());
    // A press on the disabled toggle must leave it off.
    f().CWButtonRealEmu.press();
    EXPECT_FALSE(f().CWButtonRealEmu.value());
    f().CWButtonEmuPC.press();
    EXPECT_TRUE(f().CWButtonRealEmu.enabled());

    // Five clicks lead from sequence 0 to 5, the number expected behind the 3 in the start frame.
    for (int i = 0; i < 5; ++i) f().CommandMoreSeq.click();
    fakes.port.written.clear();
    f().CWButtonRealEmu.press();
    EXPECT_EQ(fakes.port.written, (Bytes{3, 5}));
    EXPECT_FALSE(f().CWButtonEmuPC.enabled());
    f().CWButtonRealEmu.press();
    EXPECT_EQ(fakes.port.written, (Bytes{3, 5, 4}));
    EXPECT_TRUE(f().CWButtonEmuPC.enabled());
    EXPECT_TRUE(f().CWButtonRealEmu.enabled());

    // The frame carries the current sequence, which Clear All sets back to 0.
    f().CommandClearAll.click();
    fakes.port.written.clear();
    f().CWButtonRealEmu.press();
    EXPECT_EQ(fakes.port.written, (Bytes{3, 0}));
    EXPECT_EQ(f().LabelSeqEmu.caption(), "Sequence N\u00B0 0");

    fakes.port.written.clear();
    // "Real Emu" is still playing here, and the reset ends with the same 4 that switching it off
    // sends.
    f().Resetting.click();
    EXPECT_EQ(fakes.port.written, (Bytes{17, 4}));
    EXPECT_TRUE(f().CWButtonEmuPC.enabled());
    EXPECT_TRUE(f().CWButtonRealEmu.enabled());
}

TEST_F(EmulatorTest, MenuResetStopsThePcEmulator) {
    makeList({100, 200}, {}, 0);
    f().CWButtonEmuPC.press();
    f().Resetting.click();
    EXPECT_FALSE(f().CWButtonEmuPC.value());
    EXPECT_FALSE(fakes.timer.running());
    EXPECT_TRUE(f().CWButtonRealEmu.enabled());
}

TEST_F(EmulatorTest, WithoutAPortBothTogglesSayItOnceAndStayOff) {
    restart();
    fakes.port.open = false;
    makeList({100}, {}, 0);
    for (Toggle* t : {&f().CWButtonEmuPC, &f().CWButtonRealEmu}) {
        // Emptied for each toggle, so that the count of one message holds for each press by
        // itself.
        fakes.messages.shown.clear();
        t->press();
        EXPECT_FALSE(t->value());
        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        EXPECT_EQ(fakes.messages.shown[0].text, texts::kNoConnection);
    }
    EXPECT_FALSE(fakes.timer.running());
    EXPECT_TRUE(fakes.port.written.empty());

    // Lost while "Real Emu" plays: switching it off frees the PC emulator again.
    f().ComboPort.choose(0);
    f().CWButtonRealEmu.press();
    fakes.port.unplug();
    // The stop frame has no port to go to, yet the toggle must still go off, or the PC emulator
    // would stay locked out.
    f().CWButtonRealEmu.press();
    EXPECT_FALSE(f().CWButtonRealEmu.value());
    EXPECT_TRUE(f().CWButtonEmuPC.enabled());
}

TEST_F(EmulatorTest, AStepIsHandedToABusyLineAsFarAsItsHoldReachesAndASliderIsNot) {
    struct Case {
        int holdMs;
        std::size_t handed;
    };
    // Two bytes on the line already; a byte handed may begin within the hold
    // (20 ms carry 17 bytes), or the whole pose goes.
    for (const Case& c : {Case{20, 15}, Case{200, 24}}) {
        restart();
        makeList({20, c.holdMs}, {}, 0);
        run("o");
        linesShown();
        // Every byte handed over stays on the line.
        fakes.port.unsent = 2;
        // Each byte handed over counts as waiting, so the line fills up during the pose. From 2
        // bytes, a 20 ms step stops at 17 after handing over 15; a 200 ms step gets through all 24
        // bytes of the twelve pairs.
        fakes.port.afterOutput = [this] { ++fakes.port.unsent; };
        run("t");
        ASSERT_EQ(fakes.port.written.size(), c.handed) << c.holdMs;
        EXPECT_EQ(fakes.port.written[0], 8);
        EXPECT_EQ(fakes.port.written[1], 101);
        fakes.port.written.clear();
        fakes.port.unsent = 2;
        f().CWSlide1[5].setValue(7);
        EXPECT_TRUE(fakes.port.written.empty()) << c.holdMs;
        // Taken out before the next case, whose set-up would otherwise raise the count too.
        fakes.port.afterOutput = nullptr;
    }
}

TEST_F(EmulatorTest, SwitchedOffWhileTheLineIsBusyThePoseStillWaitingIsNotSent) {
    makeList({20, 20}, {}, 0);
    run("o");
    // Busy for longer than the step's hold.
    fakes.port.unsent = 40;
    run("t");
    EXPECT_TRUE(fakes.port.written.empty());
    run("o");
    fakes.port.unsent = 0;
    fakes.port.onLineReady();
    EXPECT_TRUE(fakes.port.written.empty());
    // The next pose goes out whole again.
    run("ot");
    EXPECT_EQ(linesShown(), std::vector<int>{0});
}

TEST(LineLoad, AStepAsksMoreThanTheLineCarriesWhenItsChangedPositionsTakeLongerThanItsHold) {
    struct Case {
        int changed;
        std::int16_t durationMs;
        bool over;
    };
    // Each case is step 1 of two; step 0 differs from it in `changed` channels, and holds 1 s.
    for (const Case& c : {Case{12, 20, true}, Case{9, 20, true}, Case{8, 20, false}, Case{12, 28, false},
                          Case{1, 0, false}, Case{0, 20, false}, Case{12, 0, true}}) {
        SequenceStore store;
        store.SeqStepCount[3] = 2;
        // Step 0 follows step 1 again and differs from it in the same channels, so it gets a whole
        // second to stay out of the result.
        store.SeqData[3].Durations = {1000, c.durationMs};
        for (int ch = 0; ch < c.changed; ++ch) store.SeqData[3].Positions[1][ch] = 200;
        // A changed channel costs two bytes. Eight make 16 and fit in the 17 that 20 ms carry,
        // nine make 18 and do not. A duration of 0 counts as the 20 ms the emulator gives it: one
        // channel fits, twelve do not.
        const std::vector<int> expected = c.over ? std::vector<int>{1} : std::vector<int>{};
        EXPECT_EQ(stepsOverLine(store, 3), expected) << c.changed << " channels in " << c.durationMs << " ms";
    }
    // The first step is played after the last.
    SequenceStore wraps;
    wraps.SeqStepCount[0] = 2;
    wraps.SeqData[0].Durations = {20, 1000};
    // All twelve channels differ, so step 0 has 24 bytes to send within its 20 ms when the walk
    // wraps round.
    wraps.SeqData[0].Positions[1].fill(1);
    EXPECT_EQ(stepsOverLine(wraps, 0), std::vector<int>{0});
    EXPECT_EQ(overLineText(lineLoad(9, 20)), "the line carries this pose in 21 ms; the step lasts 20 ms");
}

}  // namespace
}  // namespace tolvane::test
