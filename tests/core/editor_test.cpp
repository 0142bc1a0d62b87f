/*
 * Drives the sequence editor through the form's buttons, list and sliders, and checks what the
 * user sees against what is kept. A step lives in three places: a text line in ListSequence, a row
 * of data.EditBuffer, and the current sequence's entry in data.store. Add, Remove and Replace
 * bring all three up to date, while Clear and dragging leave the store behind until a later
 * transfer. Switching sequences stores the old one and loads the new one into the list and buffer.
 * Many expected numbers rest on one step counting as 14 bytes.
 */
#include <gtest/gtest.h>

#include "fakes/form_fixture.h"
#include "model/step_line.h"
#include "model/user_texts.h"
#include "support/sample_stores.h"

namespace tolvane::test {
namespace {

const std::string kDeg = "\u00B0";

// Adds short readers for the state that the tests compare most. Channel 0 serves as the identity
// of a step, so an order of steps can be written as a list of numbers.
class EditorTest : public FormTest {
protected:
    // Adds steps whose channel 0 tells them apart: positions 100, 101, ...
    void addSteps(int count, int firstPosition = 100) {
        for (int i = 0; i < count; ++i) {
            // Add inserts after the selected line, so selecting the last line makes it append. On
            // an empty list this gives -1, no selection, and the step goes in at the top.
            f().ListSequence.setListIndex(f().ListSequence.ListCount() - 1);
            addStep(firstPosition + i, 100);
        }
    }
    int channel0(int line) const { return form->data.EditBuffer[line][0]; }
    // Stops at the list's line count, because buffer rows past it may still hold steps of another
    // sequence.
    std::vector<int> channel0Order() const {
        std::vector<int> out;
        for (int i = 0; i < form->ListSequence.ListCount(); ++i) out.push_back(channel0(i));
        return out;
    }
    std::string step() const { return form->LabelStep.caption(); }
    FakeMessages::Shown msg(const std::string& title, const std::string& text) { return {title, text}; }
};

TEST_F(EditorTest, AddBuildsTheLineFromTheAngleBoxesAndStores) {
    f().CWSlide1[0].setValue(255);
    f().CWSlide1[1].setValue(127);
    f().CWNumEditTimeStep.setValue(250);
    f().CommandAdd.click();
    // The line shows half degrees around a centre of 128: (255 - 128) / 2 = 63.5 and (127 - 128) /
    // 2 = -0.5. The ten untouched sliders stand at 128 and show 0.
    std::string expected = "63.5 " + kDeg + "\t-0.5 " + kDeg + "\t";
    for (int c = 2; c < 12; ++c) expected += "0 " + kDeg + "\t";
    expected += "250 ms";
    ASSERT_EQ(lines(), (std::vector<std::string>{expected}));
    EXPECT_EQ(f().ListSequence.ListIndex(), 0);
    EXPECT_EQ(f().data.EditBuffer[0][0], 255);
    EXPECT_EQ(f().data.EditBuffer[0][1], 127);
    EXPECT_EQ(f().data.EditBuffer[0][kDurationRow], 250);
    EXPECT_EQ(f().data.store.SeqStepCount[0], 1);
    EXPECT_EQ(f().data.store.SeqData[0].Positions[0][0], 255);
    EXPECT_EQ(f().data.store.SeqData[0].Durations[0], 250);
    EXPECT_EQ(step(), "Step N" + kDeg + " 0");
    EXPECT_EQ(f().LabelByte.caption(), "14 bytes");
    EXPECT_EQ(f().CommandOffset.caption(), "OffSet Seq. 0");
    EXPECT_EQ(f().LabelOffset.caption(), "0 bytes");
}

TEST_F(EditorTest, LinesUseTheRegionalSeparator) {
    fakes.regional.separator = ",";
    // The separator is changed before the restart, so the new form works with it from the start.
    // Position 129 then reads as 0,5 while the buffer keeps the whole number 129.
    restart();
    f().CWSlide1[0].setValue(129);
    f().CommandAdd.click();
    EXPECT_EQ(lines()[0].substr(0, 4), "0,5 ");
    EXPECT_EQ(f().data.EditBuffer[0][0], 129);
}

TEST_F(EditorTest, AddGoesAfterTheSelectionOrOnTopWithoutOne) {
    addSteps(3);  // 100 101 102, last selected
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 101, 102}));
    f().ListSequence.setListIndex(-1);
    addStep(50, 100);
    EXPECT_EQ(channel0Order(), (std::vector<int>{50, 100, 101, 102}));
    EXPECT_EQ(f().ListSequence.ListIndex(), 0);
    f().ListSequence.setListIndex(3);
    addStep(60, 100);
    EXPECT_EQ(channel0Order(), (std::vector<int>{50, 100, 101, 102, 60}));
    EXPECT_EQ(step(), "Step N" + kDeg + " 4");
}

TEST_F(EditorTest, DoubleClickShowsTheStepAndAddCopiesIt) {
    addSteps(2);
    f().ListSequence.setListIndex(0);
    f().ListSequence.dblClick();
    EXPECT_EQ(f().CWSlide1[0].value(), 100);
    // The first box shows the distance from the centre, 100 - 128 = -28, and box 12 shows the same
    // in degrees, half of it.
    EXPECT_EQ(f().Text1[0].text(), "-28");
    EXPECT_EQ(f().Text1[12].text(), "-14 " + kDeg);
    EXPECT_EQ(step(), "Step N" + kDeg + " 0");
    // The double click has loaded the sliders and the time box, so Add writes the same step again
    // below the selected one.
    f().CommandAdd.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 100, 101}));
    EXPECT_EQ(lines()[0], lines()[1]);
}

TEST_F(EditorTest, ShowingAStepSendsItsPositionsWhenThePortIsOpen) {
    addSteps(1, 200);
    f().CWSlide1[0].setValue(128);
    f().CWSlide1[11].setValue(255);
    // Opened only after the setup, so the slider moves above write nothing. The step holds 200 on
    // each channel and addSteps left the sliders there, so only channels 0 and 11 differ from it.
    fakes.port.open = true;
    f().ListSequence.dblClick();
    // Only the sliders that move send, in channel order.
    EXPECT_EQ(fakes.port.written, (std::vector<std::uint8_t>{8, 200, 43, 200}));
}

TEST_F(EditorTest, ShowStepClampsADurationTheBoxCannotShowAndKeepsTheStoredOne) {
    addSteps(1);
    f().data.EditBuffer[0][kDurationRow] = 0;  // as a loaded file may carry
    f().ListSequence.dblClick();
    // The box's minimum is 20, so it cannot show 0. Showing a step must not write the clamped
    // value back, or merely looking at it would change the data.
    EXPECT_EQ(f().CWNumEditTimeStep.value(), 20);
    EXPECT_EQ(f().data.EditBuffer[0][kDurationRow], 0);
}

TEST_F(EditorTest, FullListRefusesAddAndReplace) {
    addSteps(255, 0);
    EXPECT_TRUE(fakes.messages.shown.empty());
    // The list holds 256 steps at most: this one is the last accepted, and the next Add is
    // refused.
    addStep(200, 100);
    ASSERT_EQ(f().ListSequence.ListCount(), 256);
    EXPECT_TRUE(fakes.messages.shown.empty());
    const auto before = lines();
    f().ListSequence.setListIndex(10);
    // An accepted Add or Replace clears the breakpoints, so a marker that survives shows the
    // refusal came before anything was touched. Replace is refused as well, though it would not
    // lengthen the list.
    f().CommandBrk.click();
    const auto marked = lines();
    for (CommandButton* b : {&f().CommandAdd, &f().CommandReplace}) {
        fakes.messages.shown.clear();
        b->click();
        EXPECT_EQ(fakes.messages.shown, (std::vector{msg(texts::kProgram, texts::tooManyLines())}));
        EXPECT_EQ(lines(), marked);
        EXPECT_EQ(f().data.EditBuffer[10][kBreakRow], 1);
        EXPECT_EQ(f().data.store.SeqStepCount[0], 256);
    }
}

TEST_F(EditorTest, StepTimeAboveWhatTheStoreHoldsIsRefused) {
    addSteps(2);
    f().ListSequence.setListIndex(0);
    f().CommandBrk.click();
    const auto before = lines();
    // The first value past the store's range, and one the arrows reach.
    for (double ms : {32768.0, 32780.0}) {
        f().CWNumEditTimeStep.setValue(ms);
        for (CommandButton* b : {&f().CommandAdd, &f().CommandReplace}) {
            SCOPED_TRACE(std::to_string(ms) + " " + b->caption());
            fakes.messages.shown.clear();
            b->click();
            EXPECT_EQ(fakes.messages.shown, (std::vector{msg(texts::kProgram, texts::stepTooLong())}));
            EXPECT_EQ(lines(), before);
            EXPECT_EQ(f().data.EditBuffer[0][kBreakRow], 1);
        }
    }
    f().CWNumEditTimeStep.setValue(32760);
    // Add selects the line it inserts, so this step lands in row 1 and the one below in row 2.
    f().CommandAdd.click();
    EXPECT_EQ(f().data.store.SeqData[0].Durations[1], 32760);
    fakes.messages.shown.clear();
    f().CWNumEditTimeStep.setValue(32767);
    f().CommandAdd.click();
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_EQ(f().data.store.SeqData[0].Durations[2], 32767);
}

TEST_F(EditorTest, RemoveSelectsTheFollowingLineOrTheNewLast) {
    addSteps(3);
    f().ListSequence.setListIndex(1);
    f().CommandRem.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 102}));
    EXPECT_EQ(f().ListSequence.ListIndex(), 1);
    f().CommandRem.click();
    EXPECT_EQ(f().ListSequence.ListIndex(), 0);
    EXPECT_EQ(step(), "Step N" + kDeg + " 0");
    f().CommandRem.click();
    EXPECT_EQ(f().ListSequence.ListCount(), 0);
    // An emptied list leaves the selection at -1, and the caption shows that number as it is.
    EXPECT_EQ(step(), "Step N" + kDeg + " -1");
    EXPECT_EQ(f().data.store.SeqStepCount[0], 0);
    EXPECT_EQ(f().LabelByte.caption(), "0 bytes");
}

TEST_F(EditorTest, RemoveWithoutSelectionOnlyClearsBreakpoints) {
    addSteps(2);
    f().ListSequence.setListIndex(1);
    f().CommandBrk.click();
    f().ListSequence.setListIndex(-1);
    // Without a selection no step goes, but the breakpoints are cleared all the same, both the
    // marker in the line and the flag in the buffer.
    f().CommandRem.click();
    EXPECT_EQ(f().ListSequence.ListCount(), 2);
    EXPECT_EQ(f().data.EditBuffer[1][kBreakRow], 0);
    EXPECT_EQ(lines()[1].find("BREAK!"), std::string::npos);
}

TEST_F(EditorTest, ReplaceOverwritesTheSelectedStepInPlace) {
    addSteps(1);
    f().ListSequence.setListIndex(0);
    addStep(7, 300);
    f().ListSequence.setListIndex(0);
    setPose(9, 400);
    f().CommandReplace.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{9, 7}));
    EXPECT_EQ(f().ListSequence.ListIndex(), 0);
    EXPECT_EQ(f().data.store.SeqData[0].Durations[0], 400);

    // Replace needs a selected line; without one the steps stay as they are.
    f().ListSequence.setListIndex(-1);
    f().CommandReplace.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{9, 7}));
}

TEST_F(EditorTest, ArrowsWrapAround) {
    struct Case {
        int lines;
        int selected;
        CommandButton Form1::*arrow;
        int expected;
    };
    for (const Case& c : {Case{3, 2, &Form1::CommandUp, 0}, Case{3, 0, &Form1::CommandDwn, 2},
                          Case{3, -1, &Form1::CommandUp, 0}, Case{3, -1, &Form1::CommandDwn, -1},
                          Case{3, 1, &Form1::CommandUp, 2}, Case{3, 1, &Form1::CommandDwn, 0},
                          Case{0, -1, &Form1::CommandUp, -1}, Case{0, -1, &Form1::CommandDwn, -1}}) {
        restart();
        addSteps(c.lines);
        f().ListSequence.setListIndex(c.selected);
        // Set after the selection, so a caption that still reads this shows the arrow displayed no
        // step.
        f().LabelStep.setCaption("unchanged");
        (f().*c.arrow).click();
        EXPECT_EQ(f().ListSequence.ListIndex(), c.expected) << c.lines << " lines, from " << c.selected;
        if (c.expected >= 0) {
            EXPECT_EQ(step(), "Step N" + kDeg + " " + std::to_string(c.expected));
            EXPECT_EQ(f().CWSlide1[0].value(), 100 + c.expected);
        } else {
            EXPECT_EQ(step(), "unchanged");
        }
    }
}

TEST_F(EditorTest, SwitchingSequencesStoresAndReloadsInTheStoredForm) {
    addSteps(2);
    f().ListSequence.setListIndex(1);
    f().CommandBrk.click();
    f().CommandMoreSeq.click();
    EXPECT_EQ(f().data.CurrentSeq, 1);
    EXPECT_EQ(f().ListSequence.ListCount(), 0);
    EXPECT_EQ(f().LabelSeq.caption(), "Sequence N" + kDeg + " 1");
    EXPECT_EQ(f().LabelSeqEmu.caption(), "Sequence N" + kDeg + " 1");
    EXPECT_EQ(f().CommandOffset.caption(), "OffSet Seq. 1");
    EXPECT_EQ(f().data.EditBuffer[1][kBreakRow], 0);

    f().CommandLessSeq.click();
    std::string expected;
    for (int c = 0; c < 12; ++c) expected += "-13.5 " + kDeg + "\t";
    // Lines rebuilt from the store differ from those Add writes: two spaces before ms and a tab at
    // the end. Code that compares or parses lines has to cope with both forms.
    expected += "100  ms\t";
    EXPECT_EQ(lines()[1], expected);
    EXPECT_EQ(f().ListSequence.ListIndex(), -1);
    EXPECT_EQ(step(), "Step N" + kDeg + " ...");
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 101}));
}

TEST_F(EditorTest, LoadingAShorterSequenceLeavesTheOldRowsAboveItsCount) {
    addSteps(3, 100);
    f().CommandMoreSeq.click();
    addSteps(1, 50);
    // This stores sequence 1 and loads sequence 0 over rows 0 to 2. Going forward again overwrites
    // row 0 alone, since sequence 1 has one step.
    f().CommandLessSeq.click();
    f().CommandMoreSeq.click();
    // Sequence 1 has one step; rows 1 and 2 still hold sequence 0's steps, and
    // the next transfer copies them beyond the count where nothing reads them.
    EXPECT_EQ(channel0Order(), (std::vector<int>{50}));
    EXPECT_EQ(f().data.EditBuffer[1][0], 101);
    EXPECT_EQ(f().data.EditBuffer[2][0], 102);
    f().CommandLessSeq.click();
    EXPECT_EQ(f().data.store.SeqStepCount[1], 1);
    EXPECT_EQ(f().data.store.SeqData[1].Positions[2][0], 102);
}

TEST_F(EditorTest, OffsetCalcRefreshesEveryLabelThatNamesData) {
    addSteps(2);
    f().CommandMoreSeq.click();
    addSteps(1);
    for (Label* l : {&f().LabelSeq, &f().LabelSeqEmu, &f().CommandOffset, &f().LabelOffset, &f().LabelByte})
        l->setCaption("stale");
    // Built on the form's own controls and data, so OffsetCalc runs without a button around it.
    // The stale captions show that it writes all five labels: 2 steps give offset 28, and 3 steps
    // in all give 42 bytes.
    SequenceTransfer{f().ListSequence,
                     {f().LabelSeq, f().LabelSeqEmu, f().CommandOffset, f().LabelOffset, f().LabelByte},
                     f().data,
                     fakes.messages,
                     fakes.regional}
        .OffsetCalc();
    EXPECT_EQ(f().LabelSeq.caption(), "Sequence N" + kDeg + " 1");
    EXPECT_EQ(f().LabelSeqEmu.caption(), "Sequence N" + kDeg + " 1");
    EXPECT_EQ(f().CommandOffset.caption(), "OffSet Seq. 1");
    EXPECT_EQ(f().LabelOffset.caption(), "28 bytes");
    EXPECT_EQ(f().LabelByte.caption(), "42 bytes");
    EXPECT_EQ(f().data.SeqOffset[1], 28);
}

TEST_F(EditorTest, SequenceButtonsAtTheEndsChangeNoDataButRefreshLabels) {
    addSteps(2);
    f().ListSequence.setListIndex(1);
    // Already at the first sequence, so the list and its selection stay, but the step caption is
    // still reset.
    f().CommandLessSeq.click();
    EXPECT_EQ(f().data.CurrentSeq, 0);
    EXPECT_EQ(f().ListSequence.ListIndex(), 1);
    EXPECT_EQ(step(), "Step N" + kDeg + " ...");
    // More presses than there are sequences; the number stops at 15 and does not wrap to 0.
    for (int i = 0; i < 20; ++i) f().CommandMoreSeq.click();
    EXPECT_EQ(f().data.CurrentSeq, 15);
    EXPECT_EQ(f().LabelSeq.caption(), "Sequence N" + kDeg + " 15");
}

TEST_F(EditorTest, OffsetsSkipEmptySequences) {
    addSteps(3);
    f().CommandMoreSeq.click();
    f().CommandMoreSeq.click();
    addSteps(5);
    EXPECT_EQ(f().LabelOffset.caption(), "42 bytes");
    EXPECT_EQ(f().data.SeqOffset[0], 0);
    // An empty sequence gets offset 0, not the running total. Sequence 2 starts at 3 * 14 = 42,
    // and the total is 8 * 14 = 112.
    EXPECT_EQ(f().data.SeqOffset[1], 0);
    EXPECT_EQ(f().data.SeqOffset[2], 42);
    EXPECT_EQ(f().data.TotalBytes, 112);
    EXPECT_EQ(f().LabelByte.caption(), "112 bytes");
}

TEST_F(EditorTest, BudgetWarningFromTheFirstStepPastTheFlash) {
    // 1717 steps wait in other sequences; the editor adds the rest.
    for (int s = 1; s <= 6; ++s) f().data.store.SeqStepCount[s] = 256;
    f().data.store.SeqStepCount[7] = 181;
    const auto warning = msg(texts::kProgram, texts::outOfMemory());
    addSteps(1);
    EXPECT_EQ(f().data.TotalBytes, 24052);
    EXPECT_TRUE(fakes.messages.shown.empty());
    addSteps(1);
    EXPECT_EQ(f().data.TotalBytes, 24066);
    EXPECT_EQ(fakes.messages.shown, (std::vector{warning}));
    // The message only warns: the step stays in the list, and a further Add warns again.
    EXPECT_EQ(f().ListSequence.ListCount(), 2);
    addSteps(1);
    EXPECT_EQ(fakes.messages.shown, (std::vector{warning, warning}));
}

TEST_F(EditorTest, ClearSequenceLeavesTheStoreUntilTheNextTransfer) {
    addSteps(3);
    f().CommandClear.click();
    EXPECT_EQ(f().ListSequence.ListCount(), 0);
    EXPECT_EQ(step(), "Step N" + kDeg + " ...");
    // Clear empties the list and the buffer's view of it, while the count and the 42 bytes stay
    // until switching sequences transfers the empty list.
    EXPECT_EQ(f().data.store.SeqStepCount[0], 3);
    EXPECT_EQ(f().LabelByte.caption(), "42 bytes");
    f().CommandMoreSeq.click();
    EXPECT_EQ(f().data.store.SeqStepCount[0], 0);
    EXPECT_EQ(f().LabelByte.caption(), "0 bytes");
}

TEST_F(EditorTest, ClearAllEmptiesEverythingAndEveryLabelSaysSo) {
    addSteps(2);
    f().CommandMoreSeq.click();
    f().CommandMoreSeq.click();
    addSteps(1);
    f().CommandClearAll.click();
    EXPECT_EQ(f().ListSequence.ListCount(), 0);
    // Clear All also goes back from sequence 2 to sequence 0, so the labels that carry a number
    // must change too.
    EXPECT_EQ(f().data.CurrentSeq, 0);
    EXPECT_EQ(f().data.TotalBytes, 0);
    EXPECT_EQ(f().data.store.SeqStepCount[0], 0);
    EXPECT_EQ(f().LabelSeq.caption(), "Sequence N" + kDeg + " 0");
    EXPECT_EQ(f().LabelSeqEmu.caption(), "Sequence N" + kDeg + " 0");
    EXPECT_EQ(f().CommandOffset.caption(), "OffSet Seq. 0");
    EXPECT_EQ(f().LabelOffset.caption(), "0 bytes");
    EXPECT_EQ(f().LabelByte.caption(), "0 bytes");
    EXPECT_EQ(step(), "Step N" + kDeg + " ...");
}

TEST_F(EditorTest, ALoadOrAnUndoLeavesTheLabelsNamingTheCurrentState) {
    // Compares the captions with the data as it stands now, so a label left over from before the
    // load or undo fails whatever its old value was.
    const auto expectLabels = [this](const std::string& what) {
        SCOPED_TRACE(what);
        const auto& d = f().data;
        const std::string seq = std::to_string(d.CurrentSeq);
        EXPECT_EQ(f().LabelSeq.caption(), "Sequence N" + kDeg + " " + seq);
        EXPECT_EQ(f().LabelSeqEmu.caption(), "Sequence N" + kDeg + " " + seq);
        EXPECT_EQ(f().CommandOffset.caption(), "OffSet Seq. " + seq);
        EXPECT_EQ(f().LabelOffset.caption(), std::to_string(d.SeqOffset[d.CurrentSeq]) + " bytes");
        EXPECT_EQ(f().LabelByte.caption(), std::to_string(d.TotalBytes) + " bytes");
    };
    addSteps(2);
    // Sequences 1 and 2 stay empty, so sequence 3 starts right after the two steps of sequence 0,
    // at 28 bytes. The number 3 and this offset both differ from what the load brings.
    for (int i = 0; i < 3; ++i) f().CommandMoreSeq.click();
    addSteps(4);
    ASSERT_EQ(f().LabelOffset.caption(), "28 bytes");
    f().replaceStore(storeOfSteps(5));
    EXPECT_EQ(f().LabelSeqEmu.caption(), "Sequence N" + kDeg + " 0");
    EXPECT_EQ(f().LabelByte.caption(), "70 bytes");
    expectLabels("load");
    // Undo restores the current sequence number along with the steps.
    f().Undo.click();
    EXPECT_EQ(f().data.CurrentSeq, 3);
    expectLabels("undo of the load");
    f().CommandClearAll.click();
    f().Undo.click();
    expectLabels("undo of Clear All");
    f().Redo.click();
    expectLabels("redo of Clear All");
}

TEST_F(EditorTest, SetResetBreakTogglesMarkerAndFlag) {
    addSteps(2);
    f().ListSequence.setListIndex(0);
    const std::string plain = lines()[0];
    f().CommandBrk.click();
    // The marker is appended to the line's text, and the second press has to take off exactly
    // that, giving the plain line back.
    EXPECT_EQ(lines()[0], plain + "\tBREAK!");
    EXPECT_EQ(f().data.EditBuffer[0][kBreakRow], 1);
    f().CommandBrk.click();
    EXPECT_EQ(lines()[0], plain);
    EXPECT_EQ(f().data.EditBuffer[0][kBreakRow], 0);

    f().ListSequence.setListIndex(-1);
    f().CommandBrk.click();
    EXPECT_EQ(lines()[0], plain);

    f().ListSequence.setListIndex(1);
    f().CommandBrk.click();
    // Clears the breakpoints however they were set, unlike CommandBrk, which flips the selected
    // line only.
    f().CommandResBrk.click();
    EXPECT_EQ(lines()[1].find("BREAK!"), std::string::npos);
    EXPECT_EQ(f().data.EditBuffer[1][kBreakRow], 0);
}

TEST_F(EditorTest, CommandsThatClearBreakpointsLeaveNone) {
    using Action = void (*)(Form1&);
    for (Action act : std::initializer_list<Action>{
             [](Form1& f) { f.CommandAdd.click(); }, [](Form1& f) { f.CommandRem.click(); },
             [](Form1& f) { f.CommandReplace.click(); }, [](Form1& f) { f.CommandClear.click(); },
             [](Form1& f) { f.CommandClearAll.click(); }, [](Form1& f) { f.CommandMoreSeq.click(); },
             [](Form1& f) { f.CommandResBrk.click(); }}) {
        restart();
        addSteps(3);
        for (int i : {0, 2}) {
            f().ListSequence.setListIndex(i);
            f().CommandBrk.click();
        }
        f().ListSequence.setListIndex(1);
        act(f());
        for (const std::string& l : lines()) EXPECT_EQ(l.find("BREAK!"), std::string::npos);
        // Looks at each row of the buffer, also those past the line count, so no flag can wait
        // there for a later step.
        for (const auto& rows : f().data.EditBuffer) EXPECT_EQ(rows[kBreakRow], 0);
    }
}

class DragTest : public EditorTest {
protected:
    // The press picks up the line selected at that moment and the release drops it at the line
    // selected then. The index must therefore be set before each mouse call.
    void drag(int from, int to) {
        f().ListSequence.setListIndex(from);
        f().ListSequence.mouseDown();
        f().ListSequence.setListIndex(to);
        f().ListSequence.mouseUp();
    }
};

TEST_F(DragTest, MovesTheLineAndRebuildsTheBufferButNotTheStore) {
    struct Case {
        int from, to;
        std::vector<int> order;  // A B C D are 100 101 102 103
    };
    // The line is taken out first and then inserted at its target index: moving A from 0 to 2
    // gives B C A D, and moving D from 3 to 1 gives A D B C.
    for (const Case& c : {Case{0, 2, {101, 102, 100, 103}}, Case{3, 1, {100, 103, 101, 102}},
                          Case{1, 1, {100, 101, 102, 103}}}) {
        restart();
        addSteps(4);
        drag(c.from, c.to);
        EXPECT_EQ(channel0Order(), c.order) << c.from << " to " << c.to;
        EXPECT_EQ(f().ListSequence.ListIndex(), c.to);
        // The store keeps the order from before the drag, because a drop does no transfer.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(f().data.store.SeqData[0].Positions[i][0], 100 + i);
    }
}

TEST_F(DragTest, PressOnAnEmptyListMovesNothing) {
    f().ListSequence.mouseDown();
    f().ListSequence.mouseUp();
    EXPECT_EQ(f().ListSequence.ListCount(), 0);
}

TEST_F(DragTest, BreakpointFlagTravelsWithItsMarker) {
    addSteps(4);
    f().ListSequence.setListIndex(0);
    f().CommandBrk.click();
    drag(0, 2);
    EXPECT_EQ(channel0Order(), (std::vector<int>{101, 102, 100, 103}));
    for (int i = 0; i < 4; ++i) {
        const bool marked = lines()[i].find("BREAK!") != std::string::npos;
        EXPECT_EQ(marked, i == 2) << i;
        EXPECT_EQ(f().data.EditBuffer[i][kBreakRow], i == 2 ? 1 : 0) << i;
    }
    // The marked line clears with one press instead of gaining a second marker.
    f().CommandBrk.click();
    for (const std::string& l : lines()) EXPECT_EQ(l.find("BREAK!"), std::string::npos);
}

}  // namespace
}  // namespace tolvane::test
