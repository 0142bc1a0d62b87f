/*
 * Drives the step list of the main window and checks it against the form behind it, in both
 * directions. Mouse and key events sent to the list must change the form's selection, step order
 * or sliders, and changes made through the form must show in the lines. Tests start from four
 * steps whose first channel holds 100 to 103, so a step can be recognised by that number wherever
 * it ends up. Later tests measure drawn pixels, the text given to screen readers and the content
 * width.
 */
#include "gui/step_list_widget.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "fakes/form_fixture.h"
#include "gui/main_window.h"
#include "robot/robot_profile.h"

namespace tolvane::test {
namespace {

class StepListWidgetTest : public FormTest {
protected:
    void SetUp() override {
        // Selecting the last line so far (-1 while the list is empty) before each add leaves rows
        // 0 to 3 holding 100, 101, 102 and 103, the order the tests count on.
        for (int i = 0; i < 4; ++i) {
            f().ListSequence.setListIndex(i - 1);
            addStep(100 + i, 100);
        }
        // With nothing selected at the start, a selection seen later was made by the test itself.
        f().ListSequence.setListIndex(-1);
        window.show();
    }

    QPoint centreOf(int row) { return list->visualItemRect(list->item(row)).center(); }
    // Mouse events of a scroll area arrive at its viewport, so both the position and the receiver
    // are the viewport's. sendEvent returns after the event is handled, which lets the event live
    // on the stack and the result be checked at once.
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons held,
              Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, held, keys);
        QApplication::sendEvent(list->viewport(), &event);
    }
    void press(int row) { send(QEvent::MouseButtonPress, centreOf(row), Qt::LeftButton); }
    void moveHeld(int row) { send(QEvent::MouseMove, centreOf(row), Qt::LeftButton); }
    // On a release Qt reports the buttons still down, which no longer include the one let go;
    // hence NoButton here, while a move made during a drag carries LeftButton.
    void release(int row) { send(QEvent::MouseButtonRelease, centreOf(row), Qt::NoButton); }
    // Reads the steps from the form's buffer, not from the widget, so a line that only looks moved
    // does not pass.
    std::vector<int> order() {
        std::vector<int> out;
        for (int i = 0; i < f().ListSequence.ListCount(); ++i) out.push_back(f().data.EditBuffer[i][0]);
        return out;
    }

    gui::MainWindow window{f()};
    // Initialised after window, whose child it is; the window deletes it.
    QListWidget* list = window.findChild<QListWidget*>("ListSequence");
};

TEST_F(StepListWidgetTest, DraggingALineWithTheButtonHeldMovesTheStep) {
    press(0);
    moveHeld(1);
    moveHeld(2);
    release(2);
    // Step 100 travels from row 0 to row 2, the two steps it passes move up by one, and 103 stays.
    // The selection has to follow the moved step in the form and in the widget alike.
    EXPECT_EQ(order(), (std::vector<int>{101, 102, 100, 103}));
    EXPECT_EQ(f().ListSequence.ListIndex(), 2);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(list->item(2)->text().toStdString(), f().ListSequence.List(2));
}

TEST_F(StepListWidgetTest, ShiftAndCtrlClicksSelectSeveralStepsForTheEditMenu) {
    auto click = [&](int row, Qt::KeyboardModifiers keys) {
        send(QEvent::MouseButtonPress, centreOf(row), Qt::LeftButton, keys);
        send(QEvent::MouseButtonRelease, centreOf(row), Qt::NoButton, keys);
    };
    click(0, Qt::NoModifier);
    click(2, Qt::ShiftModifier);
    EXPECT_EQ(f().ListSequence.selectedIndices(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(f().ListSequence.ListIndex(), 2);
    // Ctrl takes row 1 out of {0, 1, 2} and leaves a selection with a gap, so the delete below
    // must remove 100 and 102 but spare 101 between them.
    click(1, Qt::ControlModifier);
    EXPECT_EQ(f().ListSequence.selectedIndices(), (std::vector<int>{0, 2}));
    EXPECT_EQ(order(), (std::vector<int>{100, 101, 102, 103})) << "selecting moves no step";
    f().Delete.click();
    EXPECT_EQ(order(), (std::vector<int>{101, 103}));
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(f().Undo.caption(), "Undo Delete");
    f().Undo.click();
    EXPECT_EQ(order(), (std::vector<int>{100, 101, 102, 103}));
    // A selection made in the model shows in the list.
    f().ListSequence.setSelection(3, {1, 3});
    EXPECT_EQ(list->selectedItems().size(), 2);
    EXPECT_EQ(list->currentRow(), 3);
    // A click without modifiers replaces the selection of two lines by the clicked one alone.
    click(0, Qt::NoModifier);
    EXPECT_EQ(f().ListSequence.selectedIndices(), std::vector<int>{0});
}

TEST_F(StepListWidgetTest, APlainClickSelectsAndMovesNothing) {
    press(3);
    release(3);
    EXPECT_EQ(order(), (std::vector<int>{100, 101, 102, 103}));
    EXPECT_EQ(f().ListSequence.ListIndex(), 3);
}

TEST_F(StepListWidgetTest, AClickBelowTheLastLineKeepsTheSelectionShown) {
    press(1);
    release(1);
    // Four line heights under the centre of the last row there is no item, so the click hits empty
    // viewport.
    const QPoint below = centreOf(3) + QPoint(0, 4 * list->visualItemRect(list->item(3)).height());
    send(QEvent::MouseButtonPress, below, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, below, Qt::NoButton);
    EXPECT_EQ(f().ListSequence.ListIndex(), 1);
    // An ASSERT, because front() on an empty list would be undefined.
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->row(list->selectedItems().front()), 1);
    EXPECT_EQ(order(), (std::vector<int>{100, 101, 102, 103}));
}

TEST_F(StepListWidgetTest, ModelChangesShowLineByLine) {
    f().ListSequence.setListIndex(1);
    f().CommandBrk.click();
    EXPECT_TRUE(list->item(1)->text().endsWith("\tBREAK!"));
    EXPECT_EQ(list->currentRow(), 1);
    // Removing row 1 leaves three lines, and the selection stays on row 1, now the line that
    // followed.
    f().CommandRem.click();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 1);
    f().CommandClearAll.click();
    EXPECT_EQ(list->count(), 0);
}

TEST_F(StepListWidgetTest, TheBreakMarkerOfALineFromTheStoreIsInSight) {
    // Lines the store gives back (a read-back, a load) end in a tab.
    SequenceStore store;
    store.SeqStepCount[0] = 1;
    store.SeqData[0].Durations[0] = 800;
    f().replaceStore(store);
    f().ListSequence.setListIndex(-1);
    // Counts dark pixels in a strip at most 60 wide starting at x, cut off at the image's edge. No
    // line may be selected while it runs, since a highlight would alter the grey values; that is
    // why the index is set to -1 before each measurement.
    auto inkRightOf = [&](int x) {
        const QImage row = list->viewport()->grab(list->visualItemRect(list->item(0))).toImage();
        int ink = 0;
        for (int px = x; px < std::min(row.width(), x + 60); ++px)
            for (int py = 0; py < row.height(); ++py) ink += qGray(row.pixel(px, py)) < 128;
        return ink;
    };
    auto* steps = static_cast<gui::StepListWidget*>(list);
    // The left margin of 4, twelve angle columns and the duration column: the x at which the
    // marker should start.
    const int afterDuration = 4 + 12 * steps->angleColumnWidth() + steps->durationColumnWidth();
    const int plain = inkRightOf(afterDuration);
    f().ListSequence.setListIndex(0);
    f().CommandBrk.click();
    f().ListSequence.setListIndex(-1);
    // Right after the duration, whatever the width of the list.
    EXPECT_GT(inkRightOf(afterDuration), plain + 20) << f().ListSequence.List(0);
}

// Whatever the font, each column's text ends before the next column begins.
TEST_F(StepListWidgetTest, TheColumnsLineUpAndNeverRunIntoEachOther) {
    auto* steps = static_cast<gui::StepListWidget*>(list);
    // -46.5 ° and -21.5 ° side by side, and the longest duration there is.
    SequenceStore store;
    store.SeqStepCount[0] = 1;
    // Even channels hold 35 and odd ones 85. An angle is (position - 128) / 2, so 35 gives -46.5
    // and 85 gives -21.5.
    for (int c = 0; c < kChannels; ++c) store.SeqData[0].Positions[0][c] = c % 2 ? 85 : 35;
    store.SeqData[0].Durations[0] = -32768;
    f().replaceStore(store);
    f().ListSequence.setListIndex(-1);
    ASSERT_EQ(list->count(), 1);
    for (double points : {7.0, 9.0, 12.0, 16.0}) {
        SCOPED_TRACE(points);
        QFont font = list->font();
        font.setPointSizeF(points);
        list->setFont(font);
        // Lets the list react to the new font before its widths and its picture are taken.
        QApplication::processEvents();
        const QFontMetrics metrics(font);
        EXPECT_GE(steps->angleColumnWidth(),
                  metrics.horizontalAdvance(QString::fromUtf8("-63.5 \u00B0")) + 6);
        const QImage row = list->viewport()->grab(list->visualItemRect(list->item(0))).toImage();
        // Keeps the pixel reads below inside the image: the last boundary is 4 + kChannels *
        // width, and the loop stops one pixel short of it.
        ASSERT_GE(row.width(), 4 + kChannels * steps->angleColumnWidth());
        ASSERT_GT(row.height(), metrics.height() / 2);
        for (int column = 1; column <= kChannels; ++column) {
            const int boundary = 4 + column * steps->angleColumnWidth();
            int ink = 0;
            // The last four pixels of each column must stay blank. The limit of 160 is stricter
            // than a test for black, so the grey edges of smoothed letters count as ink too.
            for (int x = boundary - 4; x < boundary; ++x)
                for (int y = 0; y < row.height(); ++y) ink += qGray(row.pixel(x, y)) < 160;
            EXPECT_EQ(ink, 0) << "before column " << column;
        }
    }
}

TEST_F(StepListWidgetTest, EnterShowsTheSelectedStepAsADoubleClickDoes) {
    f().ListSequence.setListIndex(2);
    // Moves the sliders away from the step's values, so the 102 found below can only have come
    // from the step shown by Enter.
    setPose(128, 100);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(f().CWSlide1[0].value(), 102);
    EXPECT_EQ(f().LabelStep.caption(), "Step N\u00B0 2");
}

TEST_F(StepListWidgetTest, LinesAreReadWithTheirNumberAndChannelsAndNeedNoSidewaysScrolling) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(a, nullptr);
    QString read;
    // If no child matches, read stays empty and the expectations below fail.
    for (int i = 0; i < a->childCount(); ++i)
        if (a->child(i)->text(QAccessible::Name).startsWith("Step 1:"))
            read = a->child(i)->text(QAccessible::Name);
    // Position 101 is an angle of -13.5 degrees.
    EXPECT_TRUE(read.startsWith(QString::fromUtf8("Step 1: Ch0 -13.5\u00B0, Ch1 -13.5\u00B0, ")))
        << read.toStdString();
    EXPECT_TRUE(read.contains(QString::fromUtf8("Ch11 -13.5\u00B0, 100 ms"))) << read.toStdString();
    // One tab follows each angle, and the duration comes last without one. The spoken form is a
    // separate text, so the drawn line keeps its tabs.
    EXPECT_EQ(list->item(1)->text().count('\t'), kChannels) << "the screen shows the line as it was";
    // A robot's names are read with the channels they name.
    RobotProfile robot;
    // Only channel 1 gets a name; channel 0 must still be read by its number alone.
    robot.channels[1].name = "knee";
    f().setRobotProfile(robot);
    EXPECT_TRUE(list->item(1)
                    ->data(Qt::AccessibleTextRole)
                    .toString()
                    .startsWith(QString::fromUtf8("Step 1: Ch0 -13.5\u00B0, Ch1 knee -13.5\u00B0, ")))
        << list->item(1)->data(Qt::AccessibleTextRole).toString().toStdString();
    f().setRobotProfile({});

    QApplication::processEvents();
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const int plain = static_cast<gui::StepListWidget*>(list)->contentWidth();
    f().ListSequence.setListIndex(1);
    f().CommandBrk.click();
    // The marker widens the content, and taking the break away must bring back exactly the earlier
    // width.
    EXPECT_GT(static_cast<gui::StepListWidget*>(list)->contentWidth(), plain) << "room for the marker";
    f().CommandResBrk.click();
    EXPECT_EQ(static_cast<gui::StepListWidget*>(list)->contentWidth(), plain);
}

}  // namespace
}  // namespace tolvane::test
