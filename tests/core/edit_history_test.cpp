/*
 * Exercises undo and redo through the form's own commands and compares snapshots of what the
 * editor shows and stores. A snapshot is taken around an edit, Undo must return to the one before
 * it and Redo to the one after. Besides the snapshots, the edit buffer is checked against the
 * listed lines, because the two are separate copies of the same steps. Several tests also fix what
 * must stay outside the history: changes of sequence, breakpoints set by hand, the sliders and the
 * port.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fakes/form_fixture.h"
#include "files/sequence_file.h"
#include "model/step_line.h"
#include "support/form_helpers.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

// What undo brings back, as the user sees it.
struct Shown {
    std::vector<std::string> lines;
    int selected;
    int currentSeq;
    std::vector<int> breaks;
    std::vector<std::int16_t> counts;
    std::vector<int> stored;  // every position and duration of every sequence
    std::string labelSeq;
    // The defaulted comparison covers the members as declared, so one added later is compared
    // without further work here.
    bool operator==(const Shown&) const = default;
};

// The helpers act through the same controls as a user, and several of them leave the selection on
// another line, so a test that depends on the selection sets it afterwards.
class EditHistoryTest : public FormTest {
protected:
    Shown shown() const {
        Shown s{lines(), form->ListSequence.ListIndex(), form->data.CurrentSeq, {}, {},
                {},      form->LabelSeq.caption()};
        // Goes over all rows and not just the listed ones, so a breakpoint left behind past the
        // end of the list shows up as a difference.
        for (int i = 0; i < kSteps; ++i)
            if (form->data.EditBuffer[i][kBreakRow]) s.breaks.push_back(i);
        const SequenceStore& store = form->data.store;
        s.counts.assign(store.SeqStepCount.begin(), store.SeqStepCount.end());
        // Takes in stored values beyond the step counts as well, so leftovers there must also come
        // back on undo.
        for (const StoredSequence& seq : store.SeqData) {
            for (const auto& step : seq.Positions) s.stored.insert(s.stored.end(), step.begin(), step.end());
            s.stored.insert(s.stored.end(), seq.Durations.begin(), seq.Durations.end());
        }
        return s;
    }
    // Undo refreshes the labels that commands may leave stale.
    void expectFreshLabels() {
        const auto& d = f().data;
        const int selected = f().ListSequence.ListIndex();
        EXPECT_EQ(f().LabelStep.caption(),
                  selected < 0 ? "Step N\u00B0 ..." : "Step N\u00B0 " + std::to_string(selected));
        EXPECT_EQ(f().LabelSeqEmu.caption(), "Sequence N\u00B0 " + std::to_string(d.CurrentSeq));
        EXPECT_EQ(f().CommandOffset.caption(), "OffSet Seq. " + std::to_string(d.CurrentSeq));
        EXPECT_EQ(f().LabelOffset.caption(), std::to_string(d.SeqOffset[d.CurrentSeq]) + " bytes");
        EXPECT_EQ(f().LabelByte.caption(), std::to_string(d.TotalBytes) + " bytes");
    }
    // Levels that can be undone; leaves everything as it was.
    int levels() {
        int n = 0;
        // Counts by clicking Undo until it is disabled and then clicks Redo as many times, so this
        // count itself relies on redo working.
        for (; f().Undo.enabled(); ++n) f().Undo.click();
        for (int i = 0; i < n; ++i) f().Redo.click();
        return n;
    }
    // Rows 0 to 12 of the shown steps follow their lines.
    void expectBufferFollowsLines() {
        for (int i = 0; i < f().ListSequence.ListCount(); ++i) {
            const auto step = readStepLine(lines()[i], ".");
            // A failed assertion leaves only this helper, not the test that called it; it keeps
            // the loop below from reading a line that could not be parsed.
            ASSERT_TRUE(step);
            for (int c = 0; c < kChannels; ++c)
                EXPECT_EQ(f().data.EditBuffer[i][c], positionFromAngle(step->angles[c])) << i;
            EXPECT_EQ(f().data.EditBuffer[i][kDurationRow], step->duration) << i;
        }
    }
    void addSteps(int count, int firstPosition = 100) {
        for (int i = 0; i < count; ++i) {
            // Selects the last line so that the next step goes in after it; on an empty list this
            // is -1, no selection. The positions count up from firstPosition, which keeps the
            // lines distinguishable.
            f().ListSequence.setListIndex(f().ListSequence.ListCount() - 1);
            addStep(firstPosition + i, 100);
        }
    }
    void breakAt(int line) {
        f().ListSequence.setListIndex(line);
        f().CommandBrk.click();
    }
    void drag(int from, int to) {
        // The order matters: the line must be selected before mouseDown to be the one that is
        // dragged.
        f().ListSequence.setListIndex(from);
        f().ListSequence.mouseDown();
        f().ListSequence.setListIndex(to);
        f().ListSequence.mouseUp();
    }
};

// Every covered command leaves one level under its name; one that changes
// nothing leaves none.
TEST_F(EditHistoryTest, EachEditIsOneLevelNamedAfterItsCommand) {
    struct Case {
        const char* name;
        std::function<void()> command;
        std::string undoCaption;  // "" when nothing may be undone
    };
    // An empty caption marks a command that must leave the history as it is. Some edits need a
    // Copy first; that adds no level, as the last case shows, so those still count as one.
    const std::vector<Case> cases = {
        {"Add", [this] { f().CommandAdd.click(); }, "Undo Add"},
        {"Remove", [this] { f().CommandRem.click(); }, "Undo Remove"},
        {"Replace", [this] { f().CommandReplace.click(); }, "Undo Replace"},
        {"drag", [this] { drag(0, 2); }, "Undo Move"},
        {"Clear Sequence", [this] { f().CommandClear.click(); }, "Undo Clear Sequence"},
        {"Clear All", [this] { f().CommandClearAll.click(); }, "Undo Clear All"},
        {"Interpolate",
         [this] {
             f().ListSequence.setListIndex(0);
             f().CommandInterpolate.click();
             f().dialogInterp()->OptionINterp.click(Interpolation::kNext);
             f().dialogInterp()->CWNumEditInterp.setValue(3);
             f().dialogInterp()->OKButton.click();
         },
         "Undo Interpolate"},
        {"a store put in place", [this] { fillStore(f(), 20, [](int) { return 60; }); }, "Undo Load Buffer"},
        {"Paste",
         [this] {
             f().Copy.click();
             f().Paste.click();
         },
         "Undo Paste"},
        {"Cut", [this] { f().Cut.click(); }, "Undo Cut"},
        {"Duplicate", [this] { f().Duplicate.click(); }, "Undo Duplicate"},
        {"Delete", [this] { f().Delete.click(); }, "Undo Delete"},
        {"Paste Sequence",
         [this] {
             f().CopySequence.click();
             f().PasteSequence.click();
         },
         "Undo Paste Sequence"},
        // Nothing changes.
        {"drag onto itself", [this] { drag(1, 1); }, ""},
        {"Remove without a selection or a breakpoint",
         [this] {
             f().CommandResBrk.click();
             f().ListSequence.setListIndex(-1);
             f().CommandRem.click();
         },
         ""},
        {"Load Buffer cancelled", [this] { f().LoadBuffer.click(); }, ""},
        {"Paste of no step lines",
         [this] {
             fakes.clipboard.held = "hello";
             f().Paste.click();
         },
         ""},
        {"a change of sequence", [this] { f().CommandMoreSeq.click(); }, ""},
        {"Set/Reset Break", [this] { breakAt(0); }, ""},
        {"Copy", [this] { f().Copy.click(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // Three steps, a breakpoint on the last and the middle one selected give the commands
        // something to change. These steps leave levels of their own, which is why the count is
        // compared with the one before.
        addSteps(3);
        breakAt(2);
        f().ListSequence.setListIndex(1);
        const int before = levels();
        const std::string caption = f().Undo.caption();
        const Shown start = shown();
        c.command();
        EXPECT_EQ(levels(), before + (c.undoCaption.empty() ? 0 : 1));
        EXPECT_EQ(f().Undo.caption(), c.undoCaption.empty() ? caption : c.undoCaption);
        fakes.messages.takeTexts();
        // Nothing was added, so the top level still belongs to the setup and undoing it would
        // prove nothing about this command.
        if (c.undoCaption.empty()) continue;
        // A drag or Interpolate picks its line first, so the selection before the edit is another.
        auto unselected = [](Shown s) {
            s.selected = -1;
            return s;
        };
        const Shown edited = shown();
        f().Undo.click();
        EXPECT_EQ(unselected(shown()), unselected(start));
        expectBufferFollowsLines();
        f().Redo.click();
        // Here the selection is compared too, because the snapshot was taken after the edit had
        // finished.
        EXPECT_EQ(shown(), edited);
        expectBufferFollowsLines();
    }
}

TEST_F(EditHistoryTest, UndoAndRedoBringBackEverythingTheEditorShowed) {
    addSteps(4);
    breakAt(1);
    f().CommandMoreSeq.click();
    addSteps(2, 50);
    breakAt(0);
    f().ListSequence.setListIndex(1);
    const Shown start = shown();
    f().CommandAdd.click();
    const Shown added = shown();
    drag(0, 2);
    const Shown dragged = shown();
    // Not an edit: it belongs to the state the next edit starts from.
    f().CommandLessSeq.click();
    const Shown otherSequence = shown();
    f().CommandClearAll.click();
    const Shown cleared = shown();
    // The loops below tell these two states apart only if they differ.
    ASSERT_NE(dragged, otherSequence);

    // Undoing Clear All returns to otherSequence, the state in which it was clicked. Undoing the
    // drag then goes straight to added, so the dragged snapshot is never met.
    for (const Shown* s : {&otherSequence, &added, &start}) {
        f().Undo.click();
        EXPECT_EQ(shown(), *s);
        expectFreshLabels();
        expectBufferFollowsLines();
    }
    EXPECT_EQ(f().Redo.caption(), "Redo Add");
    // Redo brings back what was there when undo was chosen.
    for (const Shown* s : {&added, &otherSequence, &cleared}) {
        // Redoing the drag lands on otherSequence and not on dragged, since the change of sequence
        // had happened by the time the drag was undone.
        f().Redo.click();
        EXPECT_EQ(shown(), *s);
        expectFreshLabels();
        expectBufferFollowsLines();
    }
    EXPECT_FALSE(f().Redo.enabled());
    EXPECT_EQ(f().Undo.caption(), "Undo Clear All");
}

// Undo reads again only the lines it changes; the rows of the others move with them.
TEST_F(EditHistoryTest, BufferRowsFollowTheirLinesAfterEveryUndoAndRedo) {
    addSteps(5);
    auto removeLine = [this](int line) {
        f().ListSequence.setListIndex(line);
        f().CommandRem.click();
    };
    // With lines A to E the edits give ABCD, BCD, BCCD, CCDB and CCB. Lines thus vanish at both
    // ends, double and move, and five undos take back exactly these edits without touching the
    // Adds.
    removeLine(4);
    removeLine(0);
    f().ListSequence.setListIndex(1);
    f().Duplicate.click();
    drag(0, 3);
    removeLine(2);
    for (int i = 0; i < 5; ++i) {
        f().Undo.click();
        expectBufferFollowsLines();
    }
    ASSERT_TRUE(f().Redo.enabled());
    for (int i = 0; i < 5; ++i) {
        f().Redo.click();
        expectBufferFollowsLines();
    }
}

TEST_F(EditHistoryTest, UndoSendsNothingAndMovesNoSlider) {
    f().ComboPort.choose(0);
    addSteps(3);
    f().CWSlide1[4].setValue(10);
    // Drops what the setup sent, so that the check below sees only the clear, the undos and the
    // redo.
    fakes.port.written.clear();
    f().CommandClearAll.click();
    f().Undo.click();
    f().Redo.click();
    f().Undo.click();
    EXPECT_EQ(f().ListSequence.ListCount(), 3);
    EXPECT_TRUE(fakes.port.written.empty());
    EXPECT_EQ(f().CWSlide1[4].value(), 10);
    // 102 is the position of the third added step, 100 + 2; undo must not put another step into
    // the sliders.
    EXPECT_EQ(f().CWSlide1[0].value(), 102);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(EditHistoryTest, TheEditMenuWaitsWhileTheInterpolationDialogIsOpen) {
    addSteps(3);
    f().ListSequence.setListIndex(1);
    f().CommandInterpolate.click();
    ASSERT_NE(f().dialogInterp(), nullptr);
    // A valid line of twelve positions and a duration, so Paste has something to insert and can
    // only be held back by the open dialog.
    fakes.clipboard.held = "128\t128\t128\t128\t128\t128\t128\t128\t128\t128\t128\t128\t100\t";
    for (MenuItem* item : {&f().Undo, &f().Paste, &f().Cut, &f().Duplicate, &f().Delete, &f().PasteSequence})
        item->click();
    EXPECT_EQ(f().ListSequence.ListCount(), 3);
    EXPECT_EQ(f().ListSequence.ListIndex(), 1) << "the dialog's step is still the selected one";
    f().dialogInterp()->CancelButton.click();
    // Once the dialog is closed the menu works again, and the level undone is the last Add, which
    // shows that the clicks above left none.
    f().Undo.click();
    EXPECT_EQ(f().ListSequence.ListCount(), 2);
}

TEST_F(EditHistoryTest, ANewEditDropsWhatCouldBeRedone) {
    addSteps(2);
    f().Undo.click();
    ASSERT_TRUE(f().Redo.enabled());
    // One step is still listed, so Clear is a real edit; it takes the place of the undone Add,
    // which can no longer be redone.
    f().CommandClear.click();
    EXPECT_FALSE(f().Redo.enabled());
    EXPECT_EQ(f().Redo.caption(), "Redo");
    EXPECT_EQ(f().Undo.caption(), "Undo Clear Sequence");
}

TEST_F(EditHistoryTest, KeepsTheLastHundredLevels) {
    // Five more edits than the history holds push out the five oldest. Undoing the rest therefore
    // stops at 5 steps instead of an empty list, and redoing them leads back to the full number.
    addSteps(EditHistory::kLevels + 5);
    int undone = 0;
    while (f().Undo.enabled()) {
        f().Undo.click();
        ++undone;
    }
    EXPECT_EQ(undone, EditHistory::kLevels);
    EXPECT_EQ(f().Undo.caption(), "Undo");
    EXPECT_EQ(f().ListSequence.ListCount(), 5);
    for (int i = 0; i < EditHistory::kLevels; ++i) f().Redo.click();
    EXPECT_EQ(f().ListSequence.ListCount(), EditHistory::kLevels + 5);
}

TEST_F(EditHistoryTest, ALoadIsTakenBackWhole) {
    addSteps(3);
    breakAt(1);
    const Shown edited = shown();
    std::string name = (fs::temp_directory_path() / "tolvane-undo-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    const fs::path dir = name;
    SequenceStore file;
    file.SeqStepCount = {2, 0, 1};
    // A value that is easy to recognise after the redo at the end of the test.
    file.SeqData[2].Durations[0] = 900;
    std::ofstream(dir / "a.dat", std::ios::binary) << writeSequenceFile(file);
    fakes.fileDialog.answers.push_back((dir / "a.dat").string());
    f().LoadBuffer.click();
    // The file is gone before undo and redo are clicked, so redo has to bring the loaded store
    // back from memory.
    fs::remove_all(dir);
    // Makes sure the load took place; otherwise the undo below would take back an Add instead.
    ASSERT_EQ(f().data.store.SeqStepCount[2], 1);
    EXPECT_EQ(f().Undo.caption(), "Undo Load Buffer");
    f().Undo.click();
    // A single undo restores the lines, the breakpoint and the stored sequences together.
    EXPECT_EQ(shown(), edited);
    f().Redo.click();
    EXPECT_EQ(f().data.store.SeqData[2].Durations[0], 900);
}

}  // namespace
}  // namespace tolvane::test
