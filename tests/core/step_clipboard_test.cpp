/*
 * Drives the form's clipboard commands on steps through a fake clipboard and checks the text
 * written, the order of the steps, the selection left behind and the sequence store. Lists are
 * built so that channel 0 tells the lines apart; after a click the tests compare list, edit buffer
 * and store, because an edit has to reach them all. Text travels in the line format of the
 * sequence file: twelve positions and a duration, each followed by a tab. A refused paste must
 * leave lines, counts, breakpoints and undo as they were.
 */
#include <gtest/gtest.h>

#include "fakes/form_fixture.h"
#include "model/step_line.h"
#include "model/user_texts.h"

namespace tolvane::test {
namespace {

class StepClipboardTest : public FormTest {
protected:
    // Steps whose channel 0 tells them apart: positions 100, 101, ...
    void addSteps(int count, int firstPosition = 100) {
        // Selecting the last line first keeps the new step at the end, whatever line a test had
        // selected before. On an empty list ListCount() - 1 is -1, which means no selection.
        for (int i = 0; i < count; ++i) {
            f().ListSequence.setListIndex(f().ListSequence.ListCount() - 1);
            addStep(firstPosition + i, 100);
        }
    }
    // Reads the edit buffer rather than the shown text, taking row i as list line i. It stops at
    // ListCount(), so rows past the end of the list do not matter.
    std::vector<int> channel0Order() const {
        std::vector<int> out;
        for (int i = 0; i < form->ListSequence.ListCount(); ++i) out.push_back(form->data.EditBuffer[i][0]);
        return out;
    }
    // A step line of the file: channel 0 at `first`, the others at 128.
    static std::string fileLine(int first, int duration) {
        // fileLine(10, 200) gives "10", eleven times "128", then "200", with a tab after the
        // duration too.
        std::string line = std::to_string(first) + "\t";
        for (int c = 1; c < kChannels; ++c) line += "128\t";
        return line + std::to_string(duration) + "\t\n";
    }
    void breakAt(int line) {
        // The break goes on the selected line, so this moves the selection. A test that needs
        // another line selected must set it afterwards.
        f().ListSequence.setListIndex(line);
        f().CommandBrk.click();
    }
    bool anyBreak() const {
        // Scans the whole buffer, also past the end of the list, so a flag left behind in an
        // unused row is found too.
        for (const auto& rows : form->data.EditBuffer)
            if (rows[kBreakRow]) return true;
        return false;
    }
};

TEST_F(StepClipboardTest, CopyWritesTheStepsAsTheFileWritesThem) {
    addSteps(3);
    f().CWNumEditTimeStep.setValue(740);
    f().ListSequence.setListIndex(0);
    f().CommandReplace.click();
    f().ListSequence.setListIndex(1);
    f().Copy.click();
    std::string line;
    for (int c = 0; c < kChannels; ++c) line += "101\t";
    EXPECT_EQ(fakes.clipboard.held, line + "100\t\n");

    f().CopySequence.click();
    std::string all;
    // Replace put the pose of the last step there.
    for (auto [position, duration] : {std::pair{102, 740}, {101, 100}, {102, 100}}) {
        for (int c = 0; c < kChannels; ++c) all += std::to_string(position) + "\t";
        all += std::to_string(duration) + "\t\n";
    }
    EXPECT_EQ(fakes.clipboard.held, all);

    f().ListSequence.setListIndex(-1);
    // The marker text shows that the clipboard is not even emptied when no line is selected.
    fakes.clipboard.held = "kept";
    f().Copy.click();
    f().Cut.click();
    f().Duplicate.click();
    EXPECT_EQ(fakes.clipboard.held, "kept") << "nothing selected, nothing copied";
    EXPECT_EQ(f().ListSequence.ListCount(), 3);
}

TEST_F(StepClipboardTest, PasteGoesAfterTheSelectionOrAtTheEndAndStoresAsAddDoes) {
    addSteps(3);
    breakAt(0);
    fakes.clipboard.held = fileLine(10, 200) + fileLine(11, 300);
    f().ListSequence.setListIndex(0);
    f().Paste.click();
    // Two lines pasted after index 0 take indices 1 and 2, and the last of them becomes the
    // current line.
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 10, 11, 101, 102}));
    EXPECT_EQ(f().ListSequence.ListIndex(), 2);
    EXPECT_EQ(f().LabelStep.caption(), "Step N\u00B0 2");
    StepRows pasted{};
    // fill() covers the duration row as well, so 300 has to be written after it.
    pasted.fill(128);
    pasted[0] = 11;
    pasted[kDurationRow] = 300;
    EXPECT_EQ(lines()[2], storedStepLine(pasted, "."));
    EXPECT_EQ(f().data.store.SeqStepCount[0], 5);
    EXPECT_EQ(f().data.store.SeqData[0].Durations[2], 300);
    // Five steps at 14 bytes each make 70.
    EXPECT_EQ(f().LabelByte.caption(), "70 bytes");
    EXPECT_FALSE(anyBreak()) << "breakpoints go as they do for Add";

    f().ListSequence.setListIndex(-1);
    fakes.clipboard.held = fileLine(12, 20);
    f().Paste.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 10, 11, 101, 102, 12}));
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(StepClipboardTest, PasteReadsLinesAsTheFileLoaderDoes) {
    // Set before restart(), so that the new form starts with the comma as its separator.
    fakes.regional.separator = ",";
    restart();
    // CR LF ends, fractions, spaces, and fields after the duration.
    std::string text = "255,9\t0\t 3 ";
    for (int c = 3; c < kChannels; ++c) text += "\t128";
    // fileLine() already ends its line, so the extra CR LF adds a blank line at the end. That is
    // accepted and adds no step, whereas a blank line between two steps is refused in the next
    // test.
    text += "\t12,5\tmore\r\n" + fileLine(1, 135) + "\r\n";
    fakes.clipboard.held = text;
    f().Paste.click();
    ASSERT_EQ(f().ListSequence.ListCount(), 2);
    // Fractions are cut off, not rounded: 255,9 gives 255, where rounding would give 256 and leave
    // the range.
    EXPECT_EQ(f().data.EditBuffer[0][0], 255);
    EXPECT_EQ(f().data.EditBuffer[0][2], 3);
    EXPECT_EQ(f().data.EditBuffer[0][kDurationRow], 12);
    EXPECT_EQ(f().data.EditBuffer[1][kDurationRow], 135);
}

TEST_F(StepClipboardTest, TextThatCannotBePastedChangesNothing) {
    const std::string format = texts::kFormatError;
    std::string twelveFields;
    for (int c = 0; c < kChannels; ++c) twelveFields += "128\t";
    struct Case {
        const char* what;
        std::string text;
        int linesBefore;
        std::string message;
        // False where the text is too long for the room left after the present lines but would fit
        // as a whole new sequence, so PasteSequence is not tried.
        bool overTheSequenceToo = true;
    };
    std::string tooMany;
    // The loop includes kSteps, which makes one line more than a sequence holds. The % 256 keeps
    // the positions within 0 to 255, so the count alone causes the refusal.
    for (int i = 0; i <= kSteps; ++i) tooMany += fileLine(i % 256, 100);
    // Several rows put a good line ahead of the bad one to show that no part of a text is pasted.
    // 32768 is the first duration above the limit of 32767. In the last row kSteps - 1 lines leave
    // room for one more, and two are offered.
    const std::vector<Case> cases = {
        {"nothing", "", 3, format},
        {"words", "Hello", 3, format},
        {"a line of the list",
         "0 \u00B0\t0 \u00B0\t0 \u00B0\t0 \u00B0\t0 \u00B0\t0 \u00B0\t0 \u00B0\t0 \u00B0\t0 "
         "\u00B0\t0 \u00B0\t0 \u00B0\t0 \u00B0\t500 ms",
         3, format},
        {"no duration", twelveFields, 3, format},
        {"a position of 256", fileLine(256, 100), 3, format},
        {"a negative position", fileLine(-1, 100), 3, format},
        {"a blank line between", fileLine(1, 100) + "\n" + fileLine(2, 100), 3, format},
        {"a good line, then a bad one", fileLine(1, 100) + "x\n", 3, format},
        {"a step too long", fileLine(1, 100) + fileLine(2, 40000), 3, texts::stepTooLong()},
        {"a step 1 ms too long", fileLine(1, 100) + fileLine(2, 32768), 3, texts::stepTooLong()},
        {"more lines than a sequence holds", tooMany, 3, texts::tooManyLines()},
        {"more lines than fit after the others", fileLine(1, 100) + fileLine(2, 100), kSteps - 1,
         texts::tooManyLines(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        addSteps(c.linesBefore);
        // Needs at least two lines. A paste that goes through clears the breakpoints, so finding
        // this one still set below shows that none of it was carried out.
        breakAt(1);
        const auto before = lines();
        const auto store = f().data.store.SeqStepCount;
        fakes.messages.shown.clear();
        fakes.clipboard.held = c.text;
        // Both menu items run on the same form without a restart, which works because the first
        // refusal must change nothing.
        for (MenuItem* paste : {&f().Paste, &f().PasteSequence}) {
            if (paste == &f().PasteSequence && !c.overTheSequenceToo) continue;
            paste->click();
            EXPECT_EQ(fakes.messages.shown, (std::vector<FakeMessages::Shown>{{"Program", c.message}}))
                << paste->caption();
            fakes.messages.shown.clear();
        }
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(f().data.store.SeqStepCount, store);
        EXPECT_EQ(f().data.EditBuffer[1][kBreakRow], 1);
        // Neither the refused pastes nor the breakpoint made an undo entry, so the newest one is
        // still the last Add.
        EXPECT_EQ(f().Undo.caption(), "Undo Add");
    }
}

TEST_F(StepClipboardTest, CutDuplicateAndDeleteWorkOnTheSelectedLine) {
    addSteps(3);
    f().ListSequence.setListIndex(1);
    f().Cut.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 102}));
    EXPECT_EQ(fakes.clipboard.held.substr(0, 4), "101\t");
    EXPECT_EQ(f().data.store.SeqStepCount[0], 2);

    f().ListSequence.setListIndex(0);
    const std::string shown = lines()[0];
    f().Duplicate.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 100, 102}));
    EXPECT_EQ(lines()[1], shown) << "the copy looks like its line";
    EXPECT_EQ(f().ListSequence.ListIndex(), 1);
    EXPECT_EQ(f().data.store.SeqStepCount[0], 3);

    // Duplicate left its copy as the current line, so Delete removes the copy; 102 moves up to
    // index 1 and becomes current.
    f().Delete.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 102}));
    EXPECT_EQ(f().ListSequence.ListIndex(), 1);

    restart();
    addSteps(kSteps);
    f().ListSequence.setListIndex(3);
    f().Duplicate.click();
    EXPECT_EQ(fakes.messages.takeTexts(), std::vector<std::string>{texts::tooManyLines()});
    EXPECT_EQ(f().ListSequence.ListCount(), kSteps);
}

TEST_F(StepClipboardTest, SeveralSelectedStepsAreCutCopiedDuplicatedAndDeletedAsOneEdit) {
    addSteps(5);
    f().ListSequence.setSelection(3, {1, 3});
    f().Copy.click();
    auto line = [](int p) {
        std::string l;
        for (int c = 0; c < kChannels; ++c) l += std::to_string(p) + "\t";
        return l + "100\t\n";
    };
    EXPECT_EQ(fakes.clipboard.held, line(101) + line(103));

    // The copies go in as one block after the last selected line, index 3, and so take 4 and 5.
    // They stay selected, and a single Undo removes both.
    f().Duplicate.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 101, 102, 103, 101, 103, 104}));
    EXPECT_EQ(f().ListSequence.selectedIndices(), (std::vector<int>{4, 5}));
    EXPECT_EQ(f().ListSequence.ListIndex(), 5);
    EXPECT_EQ(f().Undo.caption(), "Undo Duplicate");
    f().Undo.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 101, 102, 103, 104}));

    // Delete leaves the line after the last removed one where the first was.
    f().ListSequence.setSelection(1, {1, 3});
    f().Delete.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 102, 104}));
    EXPECT_EQ(f().ListSequence.ListIndex(), 1);
    EXPECT_EQ(f().data.store.SeqStepCount[0], 3);
    EXPECT_EQ(f().LabelStep.caption(), "Step N\u00B0 1");
    f().Undo.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 101, 102, 103, 104}));

    f().ListSequence.setSelection(4, {2, 3, 4});
    f().Cut.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 101}));
    EXPECT_EQ(f().ListSequence.ListIndex(), 1) << "the new last line";
    EXPECT_EQ(f().Undo.caption(), "Undo Cut");
    EXPECT_EQ(fakes.clipboard.held, line(102) + line(103) + line(104));
    f().Undo.click();
    EXPECT_EQ(f().ListSequence.ListCount(), 5);
    EXPECT_EQ(f().Redo.caption(), "Redo Cut");

    // Paste keeps to the current line.
    f().ListSequence.setSelection(0, {0, 3});
    f().Copy.click();
    f().ListSequence.setSelection(1, {1, 4});
    f().Paste.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 101, 100, 103, 102, 103, 104}));

    // Duplicating more lines than there is room for is refused whole.
    restart();
    // One line of room is left and two are to be duplicated, 255 + 2 = 257. Not even the first
    // copy may go in.
    addSteps(kSteps - 1);
    f().ListSequence.setSelection(2, {1, 2});
    f().Duplicate.click();
    EXPECT_EQ(fakes.messages.takeTexts(),
              std::vector<std::string>{"Impossible add other lines, max # of lines is 256!"});
    EXPECT_EQ(f().ListSequence.ListCount(), kSteps - 1);
}

TEST_F(StepClipboardTest, ASequenceCopiedToAnotherSlotIsTheSameThere) {
    addSteps(4);
    breakAt(2);
    f().CopySequence.click();
    f().CommandMoreSeq.click();
    f().CommandMoreSeq.click();
    // The six steps 30 to 35 already in this slot show that PasteSequence replaces the list
    // instead of adding to it.
    addSteps(6, 30);
    f().PasteSequence.click();
    EXPECT_EQ(channel0Order(), (std::vector<int>{100, 101, 102, 103}));
    EXPECT_EQ(f().ListSequence.ListIndex(), -1);
    EXPECT_EQ(f().LabelStep.caption(), "Step N\u00B0 ...");
    // The break set on the source sequence does not travel: the text holds positions and a
    // duration, with no field for it.
    EXPECT_FALSE(anyBreak());
    const SequenceStore& store = f().data.store;
    EXPECT_EQ(store.SeqStepCount[2], 4);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(store.SeqData[2].Positions[j], store.SeqData[0].Positions[j]) << j;
        EXPECT_EQ(store.SeqData[2].Durations[j], store.SeqData[0].Durations[j]) << j;
    }
    EXPECT_EQ(f().LabelOffset.caption(), "56 bytes");
}

}  // namespace
}  // namespace tolvane::test
