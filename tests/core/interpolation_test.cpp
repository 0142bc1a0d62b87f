/*
 * Drives the interpolation of a step sequence through the real form and its dialog, with fakes for
 * messages and the regional separator, and checks the easing curves on their own. A test fills the
 * list, selects a line, presses the button, sets option and number in the dialog and presses OK.
 * It then compares the list text with the edit buffer, which must describe the same steps. A run
 * replaces the first line of a pair, A, by several shorter steps on the way to the second, B,
 * which stays. Channel values are raw numbers: 128 is 0° and one unit is half a degree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "fakes/form_fixture.h"
#include "model/step_line.h"
#include "model/user_texts.h"

namespace tolvane::test {
namespace {

// Option indices as chosen() reports them; the tests use -1 for "none chosen".
constexpr int kPrevious = Interpolation::kPrevious;
constexpr int kNext = Interpolation::kNext;
const std::string kStep = "Step N\u00B0 ";
const std::string kTooMany = texts::kTooManyStepsForStepTime;
const std::string kListFull = texts::tooManyLines();

// One step as a test states it, before addSteps turns the angle into a raw channel value.
struct Step {
    double angle;  // every channel alike
    double ms;
};

class InterpolationTest : public FormTest {
protected:
    // The raw value is 128 + 2 * angle, so 3.5° becomes 135 and -64° becomes 0. Angles have to be
    // multiples of 0.5, or the cast would cut off the rest and the later comparisons would use
    // another angle.
    void addSteps(const std::vector<Step>& steps) {
        for (const Step& s : steps) addStep(static_cast<int>(128 + 2 * s.angle), s.ms);
    }
    // Selects a line and presses "Interpolate".
    DialogInterp* open(int line) {
        f().ListSequence.setListIndex(line);
        f().CommandInterpolate.click();
        // Null when the form opened no dialog, so callers that go on to use the result assert on
        // it first.
        return f().dialogInterp();
    }
    // A line as the interpolation writes it; the angle is written with ".".
    std::string runLine(std::string angle, int ms) const {
        // The angle is taken by value so the "." can be swapped in place for the separator in
        // force at the time of the call; a test that changes the separator must do so before
        // building its expected lines.
        for (char& c : angle)
            if (c == '.') c = fakes.regional.separator[0];
        // The same angle is repeated for every channel, which fits only steps made by addSteps or
        // addStep.
        std::string line;
        for (int c = 0; c < kChannels; ++c) line += angle + " \u00B0\t";
        return line + std::to_string(ms) + " ms";
    }
    // Checks the five controls that are disabled while the dialog is open and enabled again once
    // it has gone.
    void expectMainWindowEnabled(bool enabled) {
        // The element type is spelled out because the addresses have different pointer types, from
        // which a bare braced list could not deduce one.
        for (const Control* c : std::initializer_list<const Control*>{
                 &f().window, &f().FrameBuffEdit, &f().ListSequence, &f().FrameMan, &f().FramePCEmu})
            EXPECT_EQ(c->enabled(), enabled);
    }
    // The button works on the selected line, so each line is selected first. This moves the
    // selection, and callers choose their line afterwards through open().
    void setBreaks(std::initializer_list<int> lines) {
        for (int line : lines) {
            f().ListSequence.setListIndex(line);
            f().CommandBrk.click();
        }
    }
};

// One interpolation and its expected outcome. The run takes the place of line k, and line k + 1 is
// the target that must survive it. With "Next" k is the selected line, with "Previous" the one
// before it.
struct RunCase {
    const char* name;
    std::vector<Step> steps;
    int selected;
    int option;  // clicked when the preset did not choose it
    double number;
    int k;  // where the run starts
    // Angle as text with ".", then duration. Text is kept because the list shows "0" and not
    // "0.0"; the test gets the number back with std::stod.
    std::vector<std::pair<const char*, int>> run;
};

TEST_F(InterpolationTest, RunReplacesTheStepByIntermediateSteps) {
    // Durations come out in multiples of 20 ms: 100 ms in 4 is 20 + 40 + 20 + 20, while 110 ms in
    // 2 gives 60 + 60 and 90 ms gives 40 + 40. Angles land on half degrees, and a tie goes to the
    // even raw value: half of 1.5° is raw 129.5, which becomes 130 or 1°, and half of 0.5° is raw
    // 128.5, which becomes 128 or 0°.
    const std::vector<RunCase> cases = {
        {"300 ms in 3", {{0, 300}, {10, 100}}, 0, kNext, 3, 0, {{"0", 100}, {"3.5", 100}, {"6.5", 100}}},
        {"100 ms in 4",
         {{0, 100}, {10, 100}},
         0,
         kNext,
         4,
         0,
         {{"0", 20}, {"2.5", 40}, {"5", 20}, {"7.5", 20}}},
        {"100 ms in 2", {{0, 100}, {10, 100}}, 0, kNext, 2, 0, {{"0", 60}, {"5", 40}}},
        {"110 ms in 2", {{0, 110}, {10, 100}}, 0, kNext, 2, 0, {{"0", 60}, {"5", 60}}},
        {"90 ms in 2", {{0, 90}, {10, 100}}, 0, kNext, 2, 0, {{"0", 40}, {"5", 40}}},
        {"half of 1.5", {{0, 100}, {1.5, 100}}, 0, kNext, 2, 0, {{"0", 60}, {"1", 40}}},
        {"half of 0.5", {{0, 100}, {0.5, 100}}, 0, kNext, 2, 0, {{"0", 60}, {"0", 40}}},
        {"downwards", {{10, 300}, {0, 100}}, 0, kNext, 3, 0, {{"10", 100}, {"6.5", 100}, {"3.5", 100}}},
        {"exactly 20 ms a part",
         {{0, 100}, {10, 100}},
         0,
         kNext,
         5,
         0,
         {{"0", 20}, {"2", 20}, {"4", 20}, {"6", 20}, {"8", 20}}},
        {"whole travel",
         {{-64, 200}, {63.5, 100}},
         0,
         kNext,
         5,
         0,
         {{"-64", 40}, {"-38.5", 40}, {"-13", 40}, {"12.5", 40}, {"38", 40}}},
        {"Previous on the last line",
         {{20, 100}, {0, 300}, {10, 100}},
         2,
         kPrevious,
         3,
         1,
         {{"0", 100}, {"3.5", 100}, {"6.5", 100}}},
        {"Next in the middle",
         {{20, 100}, {0, 100}, {10, 100}, {30, 100}},
         1,
         kNext,
         2,
         1,
         {{"0", 60}, {"5", 40}}},
        {"Previous in the middle",
         {{20, 100}, {0, 100}, {10, 100}, {30, 100}},
         2,
         kPrevious,
         2,
         1,
         {{"0", 60}, {"5", 40}}},
    };
    // Angles are both read from and written to list text, so every case is run with each
    // separator.
    for (const char* sep : {".", ","}) {
        for (const RunCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", separator " + sep);
            fakes.regional.separator = sep;
            restart();
            addSteps(c.steps);
            // Taken before the dialog opens; the lines outside the run are later compared with
            // this copy character by character.
            const auto before = lines();
            const int storedCount = f().data.store.SeqStepCount[0];
            const double stepTime = f().CWNumEditTimeStep.value();
            const int slider = f().CWSlide1[0].value();

            DialogInterp* d = open(c.selected);
            ASSERT_NE(d, nullptr);
            if (d->OptionINterp.chosen() != c.option) d->OptionINterp.click(c.option);
            d->CWNumEditInterp.setValue(c.number);
            d->OKButton.click();

            // Lines before k, then the run, then everything from k + 1 on. Only line k drops out,
            // so the list grows by the size of the run less one.
            std::vector<std::string> expected(before.begin(), before.begin() + c.k);
            for (auto [angle, ms] : c.run) expected.push_back(runLine(angle, ms));
            expected.insert(expected.end(), before.begin() + c.k + 1, before.end());
            EXPECT_EQ(lines(), expected);
            EXPECT_EQ(f().ListSequence.ListIndex(), c.k);
            EXPECT_EQ(f().LabelStep.caption(), kStep + std::to_string(c.k));
            for (int m = 0; m < static_cast<int>(c.run.size()); ++m) {
                // The buffer row has to agree with the list line of the same index. Half degrees
                // are whole raw values, so exact comparison works: 3.5° is 135.
                const auto& rows = f().data.EditBuffer[c.k + m];
                const double angle = std::stod(c.run[m].first);
                for (int ch = 0; ch < kChannels; ++ch) EXPECT_EQ(rows[ch], 128 + 2 * angle);
                EXPECT_EQ(rows[kDurationRow], c.run[m].second);
            }
            // The row just behind the run must hold the target step, which shows that the buffer
            // was shifted along with the list. For "Previous on the last line" the index is 2 - 1
            // + 1 = 2, the step at 10°.
            const auto& b = f().data.EditBuffer[c.k + c.run.size()];
            EXPECT_EQ(b[0], 128 + 2 * c.steps[c.selected - (c.option == kPrevious ? 1 : 0) + 1].angle);

            EXPECT_EQ(f().dialogInterp(), nullptr);
            expectMainWindowEnabled(true);
            EXPECT_TRUE(fakes.messages.shown.empty());
            // The store catches up at the next transfer; sliders and step time stay.
            EXPECT_EQ(f().data.store.SeqStepCount[0], storedCount);
            EXPECT_EQ(f().CWNumEditTimeStep.value(), stepTime);
            EXPECT_EQ(f().CWSlide1[0].value(), slider);
        }
    }
}

// Channel c starts at c degrees and ends at 0°, so the middle step must be at c / 2. Since the
// channels differ, mixing them up or reusing the first one's values would show, which the other
// tests with equal channels cannot reveal.
TEST_F(InterpolationTest, EachChannelFollowsItsOwnPair) {
    for (int c = 0; c < kChannels; ++c) f().CWSlide1[c].setValue(128 + 2 * c);
    f().CWNumEditTimeStep.setValue(100);
    f().CommandAdd.click();
    addStep(128, 100);
    DialogInterp* d = open(0);
    ASSERT_NE(d, nullptr);
    d->CWNumEditInterp.setValue(2);
    d->OKButton.click();

    ASSERT_EQ(f().ListSequence.ListCount(), 3);
    const auto middle = readStepLine(f().ListSequence.List(1), ".");
    ASSERT_TRUE(middle);
    for (int c = 0; c < kChannels; ++c) EXPECT_EQ(middle->angles[c], c / 2.0) << c;
    // The first line of the run keeps the start angles unchanged.
    EXPECT_TRUE(f().ListSequence.List(0).starts_with("0 \u00B0\t1 \u00B0\t2 \u00B0\t"));
}

// Lines as the transfer from the store writes them: "  ms" and a trailing tab.
TEST_F(InterpolationTest, ReadsStoredLinesWithTheRegionalSeparator) {
    fakes.regional.separator = ",";
    restart();
    addSteps({{0.5, 100}, {10.5, 100}});
    // Going one sequence forward and back makes the list be rewritten from the store, which gives
    // the other line format.
    f().CommandMoreSeq.click();
    f().CommandLessSeq.click();
    ASSERT_EQ(f().ListSequence.List(1).substr(f().ListSequence.List(1).size() - 5), "  ms\t");
    // The target line is not rewritten by the interpolation, so it is expected back in its stored
    // format, next to run lines in the shorter one.
    const std::string b = f().ListSequence.List(1);
    DialogInterp* d = open(0);
    ASSERT_NE(d, nullptr);
    d->CWNumEditInterp.setValue(2);
    d->OKButton.click();
    EXPECT_EQ(lines(), (std::vector<std::string>{runLine("0.5", 60), runLine("5.5", 40), b}));
    // 0.5° is raw 129 and the midpoint 5.5° is raw 139, so the decimal comma was read as a
    // fraction and not cut off.
    EXPECT_EQ(f().data.EditBuffer[0][0], 129);
    EXPECT_EQ(f().data.EditBuffer[1][0], 139);
}

// A pair needs two lines, and a selection to start from. Otherwise the button does nothing: no
// dialog, no message, and the main window stays usable.
TEST_F(InterpolationTest, OpensOnlyWithTwoLinesAndASelection) {
    addSteps({{0, 100}});
    EXPECT_EQ(open(0), nullptr);
    addSteps({{10, 100}});
    EXPECT_EQ(open(-1), nullptr);
    EXPECT_TRUE(fakes.messages.shown.empty());
    expectMainWindowEnabled(true);
}

// At either end of the list only one neighbour exists, so that option is chosen and the other
// disabled. In the middle both are possible and none is preset, shown as -1.
TEST_F(InterpolationTest, PresetsFollowTheSelectedLine) {
    struct Case {
        int lines;
        int selected;
        int chosen;
        bool previousEnabled;
        bool nextEnabled;
    };
    for (const Case& c :
         {Case{2, 0, kNext, false, true}, Case{2, 1, kPrevious, true, false}, Case{3, 0, kNext, false, true},
          Case{3, 2, kPrevious, true, false}, Case{3, 1, -1, true, true}}) {
        SCOPED_TRACE(std::to_string(c.selected) + " of " + std::to_string(c.lines));
        restart();
        for (int i = 0; i < c.lines; ++i) addStep(128 + 2 * i, 100);
        DialogInterp* d = open(c.selected);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->window.caption(), "Interpolation");
        EXPECT_EQ(d->OptionINterp.chosen(), c.chosen);
        EXPECT_EQ(d->OptionINterp.optionEnabled(kPrevious), c.previousEnabled);
        EXPECT_EQ(d->OptionINterp.optionEnabled(kNext), c.nextEnabled);
        // Form_Load sets 0; the box keeps its range.
        EXPECT_EQ(d->CWNumEditInterp.value(), 1);
        expectMainWindowEnabled(false);
        // A disabled option cannot be chosen.
        if (!c.previousEnabled) d->OptionINterp.click(kPrevious);
        if (!c.nextEnabled) d->OptionINterp.click(kNext);
        EXPECT_EQ(d->OptionINterp.chosen(), c.chosen);
    }
}

// Neither the number 7 nor the option "Next" may carry over into the next opening.
TEST_F(InterpolationTest, OpeningAgainStartsAfreshFromTheSelection) {
    addSteps({{0, 100}, {10, 100}, {20, 100}});
    DialogInterp* d = open(1);
    ASSERT_NE(d, nullptr);
    d->OptionINterp.click(kNext);
    d->CWNumEditInterp.setValue(7);
    // While it is open, a second press finds the same dialog as it was.
    f().CommandInterpolate.click();
    EXPECT_EQ(f().dialogInterp(), d);
    EXPECT_EQ(d->CWNumEditInterp.value(), 7);
    d->CancelButton.click();

    d = open(2);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CWNumEditInterp.value(), 1);
    EXPECT_EQ(d->OptionINterp.chosen(), kPrevious);
}

// Whichever way the dialog is closed, the controls are enabled in the same order as they were
// disabled. Number 1 means a single part, so even OK leaves the list as it was, along with the
// breakpoint on the selected line.
TEST_F(InterpolationTest, EveryClosingGivesTheMainWindowBackInOrder) {
    struct Case {
        const char* name;
        void (*close)(DialogInterp&);
    };
    for (const Case& c : {Case{"OK with number 1", [](DialogInterp& d) { d.OKButton.click(); }},
                          Case{"Annulla", [](DialogInterp& d) { d.CancelButton.click(); }},
                          Case{"close box", [](DialogInterp& d) { d.close(); }}}) {
        SCOPED_TRACE(c.name);
        restart();
        addSteps({{0, 100}, {10, 100}, {20, 100}});
        setBreaks({1});
        const auto before = lines();
        std::vector<std::string> order;
        const std::pair<Control*, const char*> watched[] = {{&f().window, "window"},
                                                            {&f().FrameBuffEdit, "FrameBuffEdit"},
                                                            {&f().ListSequence, "ListSequence"},
                                                            {&f().FrameMan, "FrameMan"},
                                                            {&f().FramePCEmu, "FramePCEmu"}};
        // Records each view update as "+" or "-" by the enabled state at that moment, which makes
        // the order visible and not just the final state.
        for (auto [control, name] : watched)
            control->setViewUpdate([&order, control, name] {
                order.push_back(std::string(control->enabled() ? "+" : "-") + name);
            });
        int opened = 0;
        std::vector<bool> closedSeen;
        f().onDialogInterpOpened = [&](DialogInterp&) { ++opened; };
        // Stores what closed() says inside the callback. The single true expected below means one
        // call, made when the dialog already counts as closed.
        f().onDialogInterpClosed = [&](DialogInterp& d) { closedSeen.push_back(d.closed()); };
        const std::string label = f().LabelStep.caption();

        DialogInterp* d = open(1);
        ASSERT_NE(d, nullptr);
        d->OptionINterp.click(kNext);
        c.close(*d);
        EXPECT_EQ(f().dialogInterp(), nullptr);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(closedSeen, std::vector<bool>{true});
        EXPECT_EQ(order, (std::vector<std::string>{"-window", "-FrameBuffEdit", "-ListSequence", "-FrameMan",
                                                   "-FramePCEmu", "+window", "+FrameBuffEdit",
                                                   "+ListSequence", "+FrameMan", "+FramePCEmu"}));
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(f().ListSequence.ListIndex(), 1);
        EXPECT_EQ(f().LabelStep.caption(), label);
        EXPECT_EQ(f().data.EditBuffer[1][kBreakRow], 1);
        // The callbacks refer to `order`, which ends with this pass of the loop, so they are
        // removed before the next restart.
        for (auto [control, name] : watched) control->setViewUpdate(nullptr);
    }
}

// Unloading the main form takes the open dialog with it, and the closing callback and the enabling
// of the controls still happen.
TEST_F(InterpolationTest, ClosingTheMainWindowClosesTheDialog) {
    addSteps({{0, 100}, {10, 100}});
    bool closed = false;
    f().onDialogInterpClosed = [&](DialogInterp&) { closed = true; };
    ASSERT_NE(open(0), nullptr);
    f().Form_Unload();
    EXPECT_TRUE(closed);
    EXPECT_EQ(f().dialogInterp(), nullptr);
    expectMainWindowEnabled(true);
}

// 100 ms in 6 parts would be under 17 ms each, less than the 20 ms a part needs. A missing option
// is refused without a message. In each case the dialog stays open, so the user can correct the
// entry.
TEST_F(InterpolationTest, RefusalsLeaveEverythingAsItWasAndTheDialogOpen) {
    struct Case {
        const char* name;
        int selected;
        int option;  // -1: none chosen
        double number;
        std::vector<FakeMessages::Shown> shown;
    };
    const std::vector<Case> cases = {
        {"no option chosen", 1, -1, 3, {}},
        {"6 parts of 100 ms, Next", 0, kNext, 6, {{"Note", kTooMany}}},
        {"6 parts of 100 ms, Previous", 2, kPrevious, 6, {{"Note", kTooMany}}},
        {"6 parts of 100 ms, Previous in the middle", 1, kPrevious, 6, {{"Note", kTooMany}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The messages are compared as a whole list, so each case has to begin with an empty one.
        fakes.messages.shown.clear();
        addSteps({{0, 100}, {10, 100}, {20, 100}});
        // Breakpoints are set before the state is recorded, so the comparison would also notice
        // one that was lost or moved.
        setBreaks({0, 2});
        const auto before = lines();
        const auto buffer = f().data.EditBuffer;
        DialogInterp* d = open(c.selected);
        ASSERT_NE(d, nullptr);
        if (c.option >= 0 && d->OptionINterp.chosen() != c.option) d->OptionINterp.click(c.option);
        d->CWNumEditInterp.setValue(c.number);
        d->OKButton.click();

        EXPECT_EQ(fakes.messages.shown, c.shown);
        EXPECT_EQ(f().dialogInterp(), d);
        expectMainWindowEnabled(false);
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(f().ListSequence.ListIndex(), c.selected);
        EXPECT_EQ(f().data.EditBuffer, buffer);

        // A lower number then goes through.
        if (c.option < 0) d->OptionINterp.click(kNext);
        // 5 parts of 100 ms are exactly 20 ms each and just pass. One line of three becomes five,
        // hence 7 lines.
        d->CWNumEditInterp.setValue(5);
        d->OKButton.click();
        EXPECT_EQ(f().dialogInterp(), nullptr);
        EXPECT_EQ(f().ListSequence.ListCount(), 7);
    }
}

// A run of n adds n - 1 lines. From 250 lines, 8 parts would give 257 and are refused, while 7
// give exactly 256. The steps last 200 ms, so 8 parts of 25 ms are long enough and only the list
// limit can be the cause.
TEST_F(InterpolationTest, NeverTakesTheListPast256Lines) {
    for (int i = 0; i < 250; ++i) addStep(128 + (i % 2) * 20, 200);
    DialogInterp* d = open(0);
    ASSERT_NE(d, nullptr);
    const auto before = lines();
    d->CWNumEditInterp.setValue(8);  // 7 more lines
    d->OKButton.click();
    EXPECT_EQ(fakes.messages.shown, (std::vector<FakeMessages::Shown>{{"Note", kListFull}}));
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(f().ListSequence.ListIndex(), 0);
    ASSERT_EQ(f().dialogInterp(), d);

    d->CWNumEditInterp.setValue(7);
    d->OKButton.click();
    EXPECT_EQ(f().ListSequence.ListCount(), 256);
    EXPECT_EQ(f().dialogInterp(), nullptr);

    // With the list full, even the smallest real split, which adds one line, must be refused; the
    // second message proves it.
    d = open(255);
    ASSERT_NE(d, nullptr);
    d->CWNumEditInterp.setValue(2);
    d->OKButton.click();
    EXPECT_EQ(fakes.messages.shown.size(), 2u);
    EXPECT_EQ(f().ListSequence.ListCount(), 256);
    EXPECT_EQ(f().ListSequence.ListIndex(), 255);
}

TEST_F(InterpolationTest, BreakpointsFollowTheirLines) {
    addSteps({{0, 100}, {10, 100}, {20, 100}, {30, 100}, {40, 100}});
    setBreaks({0, 1, 2, 4});  // A is line 1, B line 2
    DialogInterp* d = open(1);
    ASSERT_NE(d, nullptr);
    d->OptionINterp.click(kNext);
    d->CWNumEditInterp.setValue(3);
    d->OKButton.click();

    ASSERT_EQ(f().ListSequence.ListCount(), 7);
    const std::vector<int> flags = {1, 0, 0, 0, 1, 0, 1};
    // Goes through all rows of the buffer, beyond the 7 in use, so that a flag left behind the end
    // would be found. For lines in use the marker in the text must match the flag.
    for (int i = 0; i < kSteps; ++i) {
        const int expected = i < 7 ? flags[i] : 0;
        EXPECT_EQ(f().data.EditBuffer[i][kBreakRow], expected) << i;
        if (i < 7) {
            const std::string& line = f().ListSequence.List(i);
            EXPECT_EQ(line.ends_with(kBreakMarker), expected == 1) << i;
        }
    }
    EXPECT_EQ(f().data.EditBuffer[6][0], 128 + 80);
}

// Ease In follows t², Ease Out its mirror image 1 - (1 - t)², and Ease In-Out joins two halves: at
// 1/4 it is 2 * 1/16 = 0.125.
TEST(EasingTest, CurvesRunFromStartToEndWithoutOvershoot) {
    struct Case {
        Easing easing;
        std::vector<double> at;  // at t = 0, 1/4, 1/2, 3/4, 1
    };
    const Case cases[] = {
        {Easing::Linear, {0, 0.25, 0.5, 0.75, 1}},
        {Easing::EaseIn, {0, 0.0625, 0.25, 0.5625, 1}},
        {Easing::EaseOut, {0, 0.4375, 0.75, 0.9375, 1}},
        {Easing::EaseInOut, {0, 0.125, 0.5, 0.875, 1}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k <= 4; ++k) EXPECT_DOUBLE_EQ(eased(c.easing, k / 4.0), c.at[k]) << k;
        // Starting from 0 also rules out a negative first value. Each value must be at least the
        // one before, so the movement never turns back.
        double last = 0;
        for (int k = 0; k <= 100; ++k) {
            const double v = eased(c.easing, k / 100.0);
            EXPECT_GE(v, last);
            EXPECT_LE(v, 1.0);
            last = v;
        }
    }
    // Linear is the even split itself, to the last bit.
    for (int n = 1; n <= 100; ++n)
        for (int i = 0; i <= n; ++i) {
            // i ends at n, so t stays below 1: n = 3 gives 0, 1/4, 1/2 and 3/4. The comparison is
            // exact, without the tolerance used above.
            const double t = static_cast<double>(i) / (n + 1);
            EXPECT_EQ(eased(Easing::Linear, t), t);
        }
}

// 60° in 4 parts: Ease In reaches 60 * 0.0625 = 3.75°, raw 135.5, which rounds to 136 or 4°. Ease
// Out reaches 26.25°, raw 180.5, which rounds to 180 or 26°. The parts stay at 100 ms with every
// curve.
TEST_F(InterpolationTest, TheDialogsEasingShapesThePositionsNotTheDurations) {
    struct Case {
        const char* choice;
        std::vector<std::string> angles;
    };
    const Case cases[] = {
        {"Linear", {"0", "15", "30", "45"}},
        {"Ease In", {"4", "15", "34"}},
        {"Ease Out", {"26", "45", "56"}},
        {"Ease In-Out", {"7.5", "30", "52.5"}},
    };
    for (const Case& c : cases) {
        restart();
        addSteps({{0, 400}, {60, 100}});
        DialogInterp* d = open(0);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->ComboEasing.item(d->ComboEasing.listIndex()).text, "Linear") << "the default";
        // The entry is looked up by its text, so the test does not depend on the order in the box.
        // A missing entry leaves -1 and stops the test before choose().
        int at = -1;
        for (int i = 0; i < d->ComboEasing.count(); ++i)
            if (d->ComboEasing.item(i).text == c.choice) at = i;
        ASSERT_GE(at, 0) << c.choice;
        d->ComboEasing.choose(at);
        d->OptionINterp.choose(kNext);
        d->CWNumEditInterp.setValue(4);
        d->OKButton.click();
        std::vector<std::string> expected{runLine("0", 100)};
        // The Linear row lists the start angle too, four entries against three, so its first one
        // is skipped; the start is already in `expected`.
        for (std::size_t k = c.angles.size() == 4 ? 1 : 0; k < c.angles.size(); ++k)
            expected.push_back(runLine(c.angles[k], 100));
        expected.push_back(runLine("60", 100));
        EXPECT_EQ(lines(), expected) << c.choice;
    }
}

TEST_F(InterpolationTest, NumberBelowOneChangesNothing) {
    addSteps({{0, 100}, {10, 100}});
    DialogInterp* d = open(0);
    ASSERT_NE(d, nullptr);
    d->CWNumEditInterp.setValue(-3);
    EXPECT_EQ(d->CWNumEditInterp.value(), 1);

    f().ListSequence.setListIndex(0);
    const auto before = lines();
    // Values the dialog's box never gives, straight to the algorithm.
    SequenceTransfer transfer{
        f().ListSequence,
        {f().LabelSeq, f().LabelSeqEmu, f().CommandOffset, f().LabelOffset, f().LabelByte},
        f().data,
        fakes.messages,
        fakes.regional};
    Breakpoints breaks{f().ListSequence, f().data};
    Interpolation interpolation{f().ListSequence, f().LabelStep,  transfer,
                                breaks,           fakes.messages, fakes.regional};
    // NaN is the special one: every ordered comparison with it is false, so a check of the form
    // "less than 1" alone would let it through.
    for (double v : {0.0, -1.0, 0.4, -100.0, std::numeric_limits<double>::quiet_NaN()})
        for (int option : {kPrevious, kNext, -1}) {
            interpolation.interpolate(v, option);
            EXPECT_EQ(lines(), before);
            EXPECT_EQ(f().ListSequence.ListIndex(), 0);
        }
    EXPECT_TRUE(fakes.messages.shown.empty());
}

// The PC emulator's ticks go on while the dialog is open and can move the
// selection to the last line under a chosen "Next".
TEST_F(InterpolationTest, PairOffTheEndOfTheListChangesNothing) {
    addSteps({{0, 100}, {10, 100}, {20, 100}});
    DialogInterp* d = open(0);
    ASSERT_NE(d, nullptr);
    f().ListSequence.setListIndex(2);
    d->CWNumEditInterp.setValue(2);
    const auto before = lines();
    d->OKButton.click();
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(f().ListSequence.ListIndex(), 2);
    EXPECT_EQ(f().dialogInterp(), d);

    f().ListSequence.setListIndex(0);
    d->OptionINterp.choose(kPrevious);
    d->OKButton.click();
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(f().ListSequence.ListIndex(), 0);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

}  // namespace
}  // namespace tolvane::test
