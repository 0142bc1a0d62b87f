/*
 * Works the sequence chart inside the real main window and checks both what it shows and what
 * mouse, wheel and keys do to the form. The chart model comes from the form, while the window
 * holds the plot that draws it and follows it through the event loop. Tests therefore act, call
 * settle() and then read the plot's timeline, geometry or labels, and they work out pixel
 * positions from that geometry. The chart's clock is a number in the fixture and the emulator's
 * timer is a fake, so a test decides when time passes. The tests of saving write real files, a
 * device node and a FIFO.
 */
#include "gui/sequence_chart_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>
#include <thread>

#include "fakes/form_fixture.h"
#include "files/sequence_file.h"
#include "gui/chart_renderer.h"
#include "gui/main_window.h"
#include "gui/sequence_chart_widget.h"
#include "qt/signal_closer.h"
#include "support/event_loop.h"
#include "support/form_helpers.h"
#include "support/sample_stores.h"
#include "support/temp_dir.h"

namespace tolvane::test {
namespace {

// Collects the regions the plot is asked to paint.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
    // A filter sees the event before the widget does. Returning false passes it on, so the plot
    // still paints.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
    // Leaves an empty list behind, so the next reading holds just what was painted since this one.
    std::vector<QRegion> take() { return std::exchange(regions, {}); }
    std::vector<QRegion> regions;
};

// Adds a shown main window to the form that FormTest supplies through f(). The chart itself stays
// closed until a test calls open(), so steps can be added before or after it is in sight.
class ChartWindowTest : public FormTest {
protected:
    void SetUp() override {
        window.show();
        // The chart asks this for the time, so adding to now moves the playhead by that many
        // milliseconds.
        chart().clock = [this] { return now; };
    }
    SequenceChart& chart() { return f().chart(); }
    // Looks through the whole menu bar and gives the first action with exactly this caption. A
    // missing one is recorded as a failure and comes back as null.
    QAction* action(const QString& caption) {
        for (QAction* a : window.menuBar()->findChildren<QAction*>())
            if (a->text() == caption) return a;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    void open() {
        action("Sequence Chart")->trigger();
        settle();
    }
    // The plot and the labels catch up through the event loop, and handling one event can queue
    // another, such as a repaint after a layout. Three rounds let such followers run without
    // waiting on a clock.
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    QString text(const char* label) { return chartWindow->findChild<QLabel*>(label)->text(); }
    // Steps whose channel c sits at 20 c + 10 + step, 500 ms each.
    void addSteps(int n) {
        for (int i = 0; i < n; ++i) {
            // For example, channel 3 of step 2 gets 20 * 3 + 10 + 2 = 72. As long as n is at most
            // 20, no two pairs of channel and step share a value, so one number tells a test which
            // step it is looking at.
            for (int c = 0; c < kChannels; ++c) f().CWSlide1[c].setValue(20 * c + 10 + i);
            f().CWNumEditTimeStep.setValue(500);
            // Adding takes the sliders and the time step as they stand, so both are set first.
            // Afterwards the sliders still hold the pose of the last step added.
            f().CommandAdd.click();
        }
    }
    // Asks the plot for its geometry at each call, so the point is right after a zoom, an edit or
    // a resize too.
    QPoint centreOf(int step) {
        const QRect r = renderer().columnRect(plot->chartGeometry(), step);
        return r.center();
    }
    // Built afresh from the chart's present state and the plot's font, to give the same rectangles
    // the plot works with.
    gui::ChartRenderer renderer() { return gui::ChartRenderer(chart(), plot->font()); }

    double now = 1000;
    // Must stand above the two pointers below, which are borrowed from it and live as long as it
    // does.
    gui::MainWindow window{f()};
    gui::SequenceChartWindow* chartWindow = window.chartWindow();
    gui::SequenceChartWidget* plot = chartWindow->plot();
};

TEST_F(ChartWindowTest, AdvancedMenuOpensADockUnderTheEditorThatClosesFloatsAndReopens) {
    // Added after the window was built, yet the item has to land above "Sequence Chart", which
    // stays last in the menu.
    window.addAdvancedItem("Simulated Board", [] {});
    const QList<QAction*> items = window.menuBar()->findChild<QMenu*>("Advanced")->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[items.size() - 2]->text(), "Simulated Board");
    EXPECT_EQ(items.back()->text(), "Sequence Chart");

    QDockWidget* dock = window.chartDock();
    EXPECT_FALSE(chartWindow->isVisible());
    open();
    ASSERT_EQ(chartWindow->parentWidget(), dock);
    EXPECT_TRUE(chartWindow->isVisible());
    EXPECT_FALSE(dock->isFloating());
    EXPECT_EQ(window.dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    EXPECT_EQ(dock->windowTitle(), "Sequence Chart");
    EXPECT_TRUE(dock->features() & QDockWidget::DockWidgetClosable);
    EXPECT_TRUE(dock->features() & QDockWidget::DockWidgetFloatable);
    // Still a window to assistive technology, with its own toolbar and name.
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(chartWindow);
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->role(), QAccessible::Window);
    EXPECT_EQ(a11y->text(QAccessible::Name), "Sequence Chart");

    // Closing the dock's frame has to reach the form's model as well, or the form would go on
    // taking the chart for visible.
    dock->close();
    settle();
    EXPECT_FALSE(chartWindow->isVisible());
    EXPECT_FALSE(chart().window.visible());
    open();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(chart().window.visible());

    // Floating, it is a window of its own, closed and reopened the same way.
    dock->setFloating(true);
    settle();
    EXPECT_TRUE(dock->isWindow());
    EXPECT_TRUE(chartWindow->isVisible());
    dock->close();
    settle();
    EXPECT_FALSE(chart().window.visible());
    open();
    // Reopening brings the dock back floating, as it was when it was closed, and not docked again.
    EXPECT_TRUE(dock->isVisible() && dock->isFloating());
}

TEST_F(ChartWindowTest, EditsSequencesAndLoadsReachTheChart) {
    open();
    // With no steps the plot describes itself with the same hint text to assistive technology.
    EXPECT_EQ(plot->accessibleDescription().toStdString(), emptyHint());
    addSteps(3);
    // The step just added is the selected one, so the breakpoint falls on step 2.
    f().CommandBrk.click();
    settle();
    EXPECT_EQ(plot->shownTimeline().count(), 3);
    EXPECT_TRUE(plot->shownTimeline().steps()[2].breakpoint);
    EXPECT_EQ(text("ChartSteps"), "Steps: 3");
    // Three steps of 500 ms.
    EXPECT_EQ(text("ChartLength"), "Sequence Duration: 1.5 s");

    f().CommandMoreSeq.click();
    settle();
    EXPECT_EQ(plot->shownTimeline().count(), 0);
    EXPECT_EQ(text("ChartSequence"), QString::fromUtf8("Sequence N\u00B0 1"));
    EXPECT_EQ(plot->accessibleDescription().toStdString(), emptyHint());

    fillStore(f(), 300, [](int) { return 40; });
    settle();
    EXPECT_EQ(plot->shownTimeline().count(), kSteps);
    // The chart was on sequence 1; loading a whole store takes it back to sequence 0, and the
    // label must follow.
    EXPECT_EQ(text("ChartSequence"), QString::fromUtf8("Sequence N\u00B0 0"));
    EXPECT_EQ(text("ChartLength"), "Sequence Duration: 10.24 s");

    // Undo and redo reach it as any edit does.
    f().ListSequence.setListIndex(0);
    f().CommandRem.click();
    settle();
    EXPECT_EQ(plot->shownTimeline().count(), kSteps - 1);
    f().Undo.click();
    settle();
    EXPECT_EQ(plot->shownTimeline().count(), kSteps);
    f().Redo.click();
    settle();
    EXPECT_EQ(plot->shownTimeline().count(), kSteps - 1);
}

TEST_F(ChartWindowTest, ASelectionRepaintsOnlyTheColumnsItLeavesAndEnters) {
    addSteps(8);
    open();
    // Installed after the chart has opened and settled, so the first full paint is not counted.
    PaintSpy spy(plot);
    f().ListSequence.setListIndex(2);
    // Both selections come before events are processed, so their repaints may arrive merged; the
    // check works on the union of all regions for that reason.
    f().ListSequence.setListIndex(5);
    settle();
    const QRegion touched = std::accumulate(spy.regions.begin(), spy.regions.end(), QRegion());
    const gui::ChartRenderer r = renderer();
    // Column 7 is here because the last step added was selected at the start. The selection then
    // leaves 7 for 2 and 2 for 5.
    const QRegion columns = QRegion(r.columnRect(plot->chartGeometry(), 7))
                                .united(r.columnRect(plot->chartGeometry(), 2))
                                .united(r.columnRect(plot->chartGeometry(), 5));
    ASSERT_FALSE(touched.isEmpty());
    // Nothing may remain once the three columns are cut away. Painting less than the whole columns
    // would pass as well.
    EXPECT_EQ(touched.subtracted(columns), QRegion()) << "painted outside the three columns";
}

TEST_F(ChartWindowTest, EmulatorStepsMoveAPlayheadThatRepaintsOnlyItsStrip) {
    f().ComboPort.choose(0);
    addSteps(4);
    // The breakpoint goes to whichever step is selected, so the selection moves to 1 for it and
    // then back to 0.
    f().ListSequence.setListIndex(1);
    f().CommandBrk.click();
    f().ListSequence.setListIndex(0);
    open();
    EXPECT_FALSE(plot->shownPlayheadX());

    f().CWButtonEmuPC.press();
    settle();
    EXPECT_TRUE(plot->animating());
    const auto column0 = plot->chartGeometry().columnSpan(0);
    ASSERT_TRUE(plot->shownPlayheadX());
    // The playhead is held in whole pixels, so the column's edge is rounded the same way before
    // comparing.
    EXPECT_EQ(*plot->shownPlayheadX(), std::lround(column0.left));

    PaintSpy spy(plot);
    now += 250;  // half of step 0
    // The test does not tell the plot that time has moved. While animating the plot looks at the
    // clock by itself, so real events are pumped until it notices.
    ASSERT_TRUE(pumpUntil([&] { return plot->shownPlayheadX() != std::lround(column0.left); }));
    settle();
    // 250 of 500 ms is the middle of the column.
    EXPECT_EQ(*plot->shownPlayheadX(), std::lround((column0.left + column0.right) / 2));
    // A repaint may span the strip the line left, the strip it enters and the half column between,
    // with 2 pixels for rounding. With a strip of 3 pixels and a column of 100 that allows 6 + 50
    // + 2 = 58.
    for (const QRegion& r : spy.take())
        EXPECT_LE(r.boundingRect().width(), 2 * renderer().playheadRect(plot->chartGeometry(), 0).width() +
                                                std::lround(column0.right - column0.left) / 2 + 2);

    fakes.timer.tick();  // step 1, a breakpoint: the emulator stops there
    settle();
    EXPECT_FALSE(plot->animating());
    // The chart's clock still stands in the middle of step 0; the line jumps to the start of step
    // 1 because the emulator moved on.
    EXPECT_EQ(*plot->shownPlayheadX(), std::lround(plot->chartGeometry().columnSpan(1).left));
    // The breakpoint merely holds the run, with its playhead in place. This second press ends it,
    // and then the line goes.
    f().CWButtonEmuPC.press();
    settle();
    EXPECT_FALSE(plot->shownPlayheadX());
}

TEST_F(ChartWindowTest, ClickSelectsAColumnsStepAndDoubleClickShowsIt) {
    addSteps(4);
    // Clears the selection left by adding, so that the click has something to change.
    f().ListSequence.setListIndex(-1);
    open();
    QTest::mouseClick(plot, Qt::LeftButton, {}, centreOf(2));
    EXPECT_EQ(f().ListSequence.ListIndex(), 2);
    QTest::mouseDClick(plot, Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(f().ListSequence.ListIndex(), 1);
    // The double click also puts the step's pose on the sliders: channel 4 of step 1 is 91.
    EXPECT_EQ(f().CWSlide1[4].value(), 20 * 4 + 10 + 1);
    EXPECT_EQ(f().LabelStep.caption(), "Step N\u00B0 1");
    // Goes on from the step the double click selected.
    QTest::keyClick(plot, Qt::Key_Right);
    EXPECT_EQ(f().ListSequence.ListIndex(), 2);
    QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(plot->width() - 2, plot->height() / 2));
    EXPECT_EQ(f().ListSequence.ListIndex(), 2) << "beside the steps";
}

TEST_F(ChartWindowTest, ZoomScrollAndFitFromTheWheelTheKeysAndTheScrollBar) {
    addSteps(40);
    open();
    QScrollBar* scroll = chartWindow->timeScroll();
    EXPECT_FALSE(scroll->isEnabled()) << "all in sight";
    // The point and its time are taken before zooming, because the geometry read afterwards is
    // another one.
    const QPoint at = centreOf(10);
    const double msThere = plot->chartGeometry().msAt(at.x());
    // A wheel notch is 120 units, so 240 is two notches. With Ctrl held each multiplies the zoom
    // by 1.25, giving 1.5625.
    QWheelEvent zoom(at, plot->mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &zoom);
    settle();
    EXPECT_DOUBLE_EQ(chart().view().zoom, 1.25 * 1.25);
    EXPECT_NEAR(plot->chartGeometry().msAt(at.x()), msThere, 1e-6) << "the time under the pointer stays";
    EXPECT_TRUE(scroll->isEnabled());
    // The scroll bar counts in milliseconds and takes whole numbers, hence the rounding.
    EXPECT_EQ(scroll->value(), static_cast<int>(std::lround(chart().view().startMs)));

    // One notch towards the user without Ctrl, which scrolls and leaves the zoom as it is.
    QWheelEvent down(at, plot->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    const double before = chart().view().startMs;
    QApplication::sendEvent(plot, &down);
    settle();
    EXPECT_GT(chart().view().startMs, before) << "the wheel scrolls on in time";

    plot->setFocus();
    QTest::keyClick(plot, Qt::Key_0, Qt::ControlModifier);
    // Ctrl+0 returns to the default view, so the zooming by keys starts from 1.
    EXPECT_EQ(chart().view(), ChartView{});
    QTest::keyClick(plot, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(plot, Qt::Key_Plus, Qt::ControlModifier);
    // The keys work in coarser steps than the wheel: each press doubles or halves, so 1 becomes 2,
    // then 4, and minus gives 2.
    EXPECT_DOUBLE_EQ(chart().view().zoom, 4);
    QTest::keyClick(plot, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(chart().view().zoom, 2);
    scroll->setValue(scroll->maximum());
    // 40 steps of 500 ms last 20000 ms. At zoom 2 half of that is in sight, so the view can start
    // at 10000 ms at the latest.
    EXPECT_DOUBLE_EQ(chart().view().startMs, 10000);
    settle();
    // 10000 ms is where step 20 begins; one pixel inside the area keeps clear of the edge.
    EXPECT_EQ(plot->chartGeometry().columnAt(plot->chartGeometry().area().left + 1), 20);

    // A step chosen in the list comes into sight.
    f().ListSequence.setListIndex(3);
    settle();
    // Step 3 begins at 3 * 500 = 1500 ms, so a later start would cut it off.
    EXPECT_LE(chart().view().startMs, 1500);
    EXPECT_EQ(plot->chartGeometry().view(), chart().view());
    for (const char* name : {"ZoomIn", "ZoomOut", "Fit"})
        EXPECT_NE(chartWindow->toolBar()->findChild<QAction*>(name), nullptr) << name;
}

// The pointer with the left button held, as a drag moves it.
void drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
    QTest::mousePress(w, Qt::LeftButton, keys, from);
    // Moves in quarters of the way, so the widget sees a drag in progress and not a single jump.
    for (int k = 1; k <= 4; ++k) {
        const QPointF at = from + (to - from) * k / 4.0;
        // Qt gives a move no button of its own and lists the one held down among the buttons.
        // Without the left button there, the move would not count as a drag.
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, keys);
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, keys, to);
}

TEST_F(ChartWindowTest, DraggingALevelOrAnEdgeEditsTheStepAsOneUndoLevel) {
    addSteps(4);
    open();
    // A copy, so it keeps describing the plot as it was before the edits. The height of a value
    // stays usable later, while the time scale is read again once durations matter.
    const ChartGeometry g = plot->chartGeometry();
    const auto span = g.columnSpan(1);
    const int x = static_cast<int>((span.left + span.right) / 2);
    const int y = static_cast<int>(std::lround(g.yOf(30 + 1)));  // channel 1 of step 1
    // Channel 1 is taken at 31 and dropped on the pixel row nearest 200.
    drag(plot, QPoint(x, y), QPoint(x, static_cast<int>(std::lround(g.yOf(200)))));
    settle();
    EXPECT_EQ(f().data.EditBuffer[1][1], 200);
    // The edit must reach the stored sequence as well as the edit buffer. Both are indexed by step
    // first, then channel.
    EXPECT_EQ(f().data.store.SeqData[0].Positions[1][1], 200);
    EXPECT_EQ(f().data.EditBuffer[1][0], 10 + 1) << "only the level taken";
    // The list shows (value - 128) / 2 degrees: 11 gives -58.5 and 200 gives 36. The 15 are bytes,
    // as each degree sign takes two in UTF-8.
    EXPECT_EQ(f().ListSequence.List(1).substr(0, 15), "-58.5 \u00B0\t36 \u00B0\t");
    EXPECT_EQ(f().ListSequence.ListIndex(), 1);
    EXPECT_EQ(f().Undo.caption(), "Undo Change Position");
    EXPECT_EQ(plot->shownTimeline().steps()[1].positions[1], 200);
    // They still hold the last step added, whose channel 1 is 33.
    EXPECT_EQ(f().CWSlide1[1].value(), 30 + 3) << "the sliders keep their pose";

    // Shift takes every shown level of the step with it.
    chartWindow->legendItem(11)->setChecked(false);
    settle();
    // Channel 0 of step 2 stands at 12, and its line is the one taken hold of.
    const int y0 = static_cast<int>(std::lround(g.yOf(10 + 2)));
    const auto span2 = plot->chartGeometry().columnSpan(2);
    const int x2 = static_cast<int>((span2.left + span2.right) / 2);
    drag(plot, QPoint(x2, y0), QPoint(x2, y0 - 40), Qt::ShiftModifier);
    settle();
    // How much 40 pixels are worth depends on the plot's height, so the shift is read off channel
    // 0 and the others are measured against it.
    const int by = f().data.EditBuffer[2][0] - 12;
    EXPECT_GT(by, 20);
    EXPECT_EQ(f().data.EditBuffer[2][5], 20 * 5 + 10 + 2 + by);
    EXPECT_EQ(f().data.EditBuffer[2][11], 20 * 11 + 10 + 2) << "a hidden line stays";
    EXPECT_EQ(f().Undo.caption(), "Undo Change Positions");

    // The right edge of step 0 to about 740 ms: 740 in 20 ms units.
    const ChartGeometry now = plot->chartGeometry();
    // Taken from geometry read again after the earlier edits. The right edge of a column is the
    // handle for its duration.
    const int edge = static_cast<int>(std::lround(now.columnSpan(0).right));
    const int to = static_cast<int>(std::lround(now.xOf(745)));
    drag(plot, QPoint(edge, 40), QPoint(to, 40));
    settle();
    // The duration snaps to multiples of 20 ms. The next line allows 20 ms either way for that and
    // for the rounding to pixels.
    EXPECT_EQ(f().data.EditBuffer[0][kDurationRow] % 20, 0);
    EXPECT_NEAR(f().data.EditBuffer[0][kDurationRow], 745, 20);
    EXPECT_EQ(f().Undo.caption(), "Undo Change Duration");
    // The other three steps keep 1500 ms between them. With step 0 at 740 ms the whole would be
    // 2240 ms.
    EXPECT_EQ(text("ChartLength").toStdString(),
              "Sequence Duration: " + secondsText(1500 + f().data.EditBuffer[0][kDurationRow], ".") + " s");

    // Each drag is one level.
    f().Undo.click();
    f().Undo.click();
    f().Undo.click();
    settle();
    // Three undos take back the duration, the shifted pose and the single level, in that order; a
    // drag recorded as several levels would leave something behind here.
    EXPECT_EQ(f().data.EditBuffer[1][1], 31);
    EXPECT_EQ(f().data.EditBuffer[0][kDurationRow], 500);
    EXPECT_EQ(f().data.EditBuffer[2][0], 12);

    // A press that moves nothing edits nothing, and Escape lets a drag go.
    const std::string undo = f().Undo.caption();
    // All four moves inside drag() land on the starting point as well.
    drag(plot, QPoint(x, y), QPoint(x, y));
    QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(x, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y - 30), plot->mapToGlobal(QPointF(x, y - 30)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(plot, &move);
    // Comes between the move and the release, so the release finds no drag left to carry out.
    QTest::keyClick(plot, Qt::Key_Escape);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(x, y - 30));
    // An unchanged caption shows that neither attempt added an undo level.
    EXPECT_EQ(f().Undo.caption(), undo);
    EXPECT_EQ(f().data.EditBuffer[1][1], 31);
}

TEST_F(ChartWindowTest, ColumnsAreMovedPickedAndEditedFromTheirMenu) {
    addSteps(4);
    open();
    auto middle = [this](int step) {
        const auto span = plot->chartGeometry().columnSpan(step);
        // Low in the column, below every line.
        return QPoint(
            static_cast<int>((span.left + span.right) / 2),
            static_cast<int>(plot->chartGeometry().area().top + plot->chartGeometry().area().height - 2));
    };
    // Channel 1 of a step is 30 plus the number it was added with, so taking 30 off names the step
    // wherever it has gone.
    const auto order = [this] {
        std::vector<int> out;
        for (int i = 0; i < f().ListSequence.ListCount(); ++i) out.push_back(f().data.EditBuffer[i][1] - 30);
        return out;
    };
    // A column dragged onto another moves as a line of the list does.
    drag(plot, middle(0), middle(2));
    settle();
    // Step 0 leaves its place and ends up where column 2 was.
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(f().Undo.caption(), "Undo Move");

    QTest::mouseClick(plot, Qt::LeftButton, {}, middle(1));
    QTest::mouseClick(plot, Qt::LeftButton, Qt::ShiftModifier, middle(3));
    // Shift extends from the column clicked before, 1, to 3; Ctrl then takes 2 out again.
    EXPECT_EQ(f().ListSequence.selectedIndices(), (std::vector<int>{1, 2, 3}));
    QTest::mouseClick(plot, Qt::LeftButton, Qt::ControlModifier, middle(2));
    EXPECT_EQ(f().ListSequence.selectedIndices(), (std::vector<int>{1, 3}));
    auto* list = window.findChild<QListWidget*>("ListSequence");
    EXPECT_EQ(list->selectedItems().size(), 2) << "the list shows the chart's selection";
    // Swept along the column numbers, the columns passed over are selected.
    const int numbers = static_cast<int>(plot->chartGeometry().area().top) - 6;
    // Six pixels above the plot area, where the numbers stand, a drag selects, while inside a
    // column it would move the step. This one runs from right to left.
    drag(plot, QPoint(middle(2).x(), numbers), QPoint(middle(0).x(), numbers));
    EXPECT_EQ(f().ListSequence.selectedIndices(), (std::vector<int>{0, 1, 2}));
    // The current step is the column where the sweep ended.
    EXPECT_EQ(f().ListSequence.ListIndex(), 0);
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 0, 3})) << "selecting moves nothing";
    // Ctrl toggles: 0 and 2 drop out of {0, 1, 2} and 3 comes in, which leaves columns 1 and 3 for
    // the menu below.
    QTest::mouseClick(plot, Qt::LeftButton, Qt::ControlModifier, middle(0));
    QTest::mouseClick(plot, Qt::LeftButton, Qt::ControlModifier, middle(2));
    QTest::mouseClick(plot, Qt::LeftButton, Qt::ControlModifier, middle(3));
    EXPECT_EQ(f().ListSequence.selectedIndices(), (std::vector<int>{1, 3}));

    // Chooses from the context menu by caption. The choice is queued before the event is sent,
    // because a menu that runs its own event loop holds up sendEvent until it closes, and the
    // timer fires inside that loop.
    auto menuChoice = [this](QPoint at, const QString& caption) {
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Ends just this callback when no menu is up; chosen then stays false and the
            // expectation below fails too.
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->text() == caption) {
                    chosen = true;
                    // The menu is closed before its action runs, and the return keeps the loop
                    // from touching it again.
                    menu->close();
                    a->trigger();
                    return;
                }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, plot->mapToGlobal(at));
        QApplication::sendEvent(plot, &event);
        // Lets the timer fire if it has not yet, before the locals it refers to go out of scope.
        settle();
        EXPECT_TRUE(chosen) << caption.toStdString();
    };
    // The menu's edits take the selection it was opened on.
    menuChoice(middle(3), "Duplicate");
    // Columns 1 and 3 hold the steps added as 2 and 3, and their copies follow the last selected
    // column.
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 0, 3, 2, 3}));
    EXPECT_EQ(f().Undo.caption(), "Undo Duplicate");
    // Back to four columns, which the counts below start from.
    f().Undo.click();
    // Outside the selection, a right click picks the column first.
    menuChoice(middle(0), "Insert Step After");
    EXPECT_EQ(f().ListSequence.ListCount(), 5);
    // The new step stands right after column 0 and becomes the selected one.
    EXPECT_EQ(f().ListSequence.ListIndex(), 1);
    EXPECT_EQ(f().data.EditBuffer[1][1], f().CWSlide1[1].value()) << "the pose of the sliders";
    menuChoice(middle(0), "Insert Step Before");
    // Inserted before column 0, the new step takes index 0 itself.
    EXPECT_EQ(f().ListSequence.ListIndex(), 0);
    EXPECT_EQ(f().ListSequence.ListCount(), 6);
    EXPECT_EQ(f().Undo.caption(), "Undo Add");
    menuChoice(middle(2), "Set/Reset Break");
    EXPECT_TRUE(f().data.EditBuffer[2][kBreakRow] != 0);
    menuChoice(middle(2), "Remove");
    EXPECT_EQ(f().ListSequence.ListCount(), 5);
    EXPECT_EQ(f().Undo.caption(), "Undo Remove");
}

TEST_F(ChartWindowTest, SeveralSelectedColumnsAreDraggedTogether) {
    addSteps(5);
    open();
    // A point two pixels above the bottom of the column, clear of the level lines, so that a press
    // there takes the column and not a level.
    auto low = [this](int step) {
        const auto span = plot->chartGeometry().columnSpan(step);
        const PlotArea a = plot->chartGeometry().area();
        return QPoint(static_cast<int>((span.left + span.right) / 2), static_cast<int>(a.top + a.height - 2));
    };
    const auto order = [this] {
        std::vector<int> out;
        for (int i = 0; i < f().ListSequence.ListCount(); ++i) out.push_back(f().data.EditBuffer[i][1] - 30);
        return out;
    };
    QTest::mouseClick(plot, Qt::LeftButton, {}, low(0));
    QTest::mouseClick(plot, Qt::LeftButton, Qt::ShiftModifier, low(1));
    // The press lands on a column that is already selected, so it must not reduce the selection,
    // or step 1 would travel alone.
    drag(plot, low(1), low(3));
    settle();
    // Without 0 and 1 the rest is 2, 3, 4, and the pair goes in behind 3, where the pointer let
    // go.
    EXPECT_EQ(order(), (std::vector<int>{2, 3, 0, 1, 4}));
    // The selection travels with the steps to their new places.
    EXPECT_EQ(f().ListSequence.selectedIndices(), (std::vector<int>{2, 3}));
    EXPECT_EQ(f().Undo.caption(), "Undo Move");
    // A plain click on one of them, without a drag, selects it alone.
    QTest::mouseClick(plot, Qt::LeftButton, {}, low(2));
    EXPECT_EQ(f().ListSequence.selectedIndices(), std::vector<int>{2});
}

TEST_F(ChartWindowTest, LanesShowEachChannelInABandOfItsOwnUnderItsName) {
    addSteps(4);
    open();
    std::array<std::string, kChannels> names;
    names[3] = "Neck";
    chart().setChannelNames(names);
    settle();
    EXPECT_EQ(chartWindow->legendItem(3)->text(), "Ch3 Neck");
    // A channel without a name keeps its plain number.
    EXPECT_EQ(chartWindow->legendItem(4)->text(), "Ch4");
    QAction* lanes = chartWindow->findChild<QAction*>("Lanes");
    ASSERT_NE(lanes, nullptr);
    lanes->trigger();
    settle();
    EXPECT_TRUE(chart().lanes());
    EXPECT_EQ(plot->chartGeometry().laneCount(), kChannels);
    chartWindow->legendItem(0)->setChecked(false);
    settle();
    // Read after hiding channel 0, since the remaining lanes are laid out anew.
    const ChartGeometry g = plot->chartGeometry();
    EXPECT_EQ(g.laneCount(), kChannels - 1) << "a hidden channel gives up its lane";
    // A level dragged in its lane, to the top of it.
    const auto span = g.columnSpan(2);
    const int x = static_cast<int>((span.left + span.right) / 2);
    // The argument is the channel and not the lane's place: with channel 0 hidden, channel 3 sits
    // in the third lane from the start.
    const PlotArea lane = g.laneArea(3);
    // Takes channel 3 of step 2 at its 72 and lets go 30 pixels above the lane, so the pointer
    // ends outside its range.
    drag(plot, QPoint(x, static_cast<int>(std::lround(g.yOf(20 * 3 + 10 + 2, 3)))),
         QPoint(x, static_cast<int>(lane.top) - 30));
    settle();
    // Beyond the lane's top the value stops at 255 and does not run on into the neighbouring lane.
    EXPECT_EQ(f().data.EditBuffer[2][3], 255);
    EXPECT_EQ(f().data.EditBuffer[2][4], 20 * 4 + 10 + 2);
    EXPECT_EQ(f().Undo.caption(), "Undo Change Position");
    lanes->trigger();
    settle();
    EXPECT_FALSE(plot->chartGeometry().lanes());
}

TEST_F(ChartWindowTest, DraggingAlongTheTimeRulerScrubsThePoseOntoTheSliders) {
    addSteps(4);
    f().ListSequence.setListIndex(0);
    open();
    // Floating, the chart is a window of its own: what the main window lays out again
    // when the sliders move (their labels, their tooltips) is not the scrub's doing.
    for (QDockWidget* dock : window.findChildren<QDockWidget*>())
        if (dock->isAncestorOf(plot)) dock->setFloating(true);
    settle();
    const ChartGeometry g = plot->chartGeometry();
    // Six pixels below the plot area, on the ruler, where a press scrubs and leaves levels and
    // columns alone.
    const int ruler = static_cast<int>(g.area().top + g.area().height) + 6;
    auto xAt = [&](double ms) { return static_cast<int>(std::lround(g.xOf(ms))); };
    PaintSpy spy(plot);
    QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(xAt(250), ruler));
    // 250 ms lies in step 0, so the press alone already shows a pose, before any move.
    EXPECT_EQ(f().CWSlide1[2].value(), 20 * 2 + 10 + 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(xAt(1250), ruler),
                     plot->mapToGlobal(QPointF(xAt(1250), ruler)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(plot, &move);
    settle();
    // 1250 / 500 = 2.5, so the pose is that of step 2, 52 for channel 2, with nothing blended in
    // from step 3.
    EXPECT_EQ(f().CWSlide1[2].value(), 20 * 2 + 10 + 2) << "step 2 is held at 1.25 s";
    EXPECT_EQ(f().CWNumEditTimeStep.value(), 500);
    ASSERT_TRUE(chart().scrubMs().has_value());
    // Pixels are coarser than milliseconds, hence the tolerance.
    EXPECT_NEAR(*chart().scrubMs(), 1250, 2);
    const auto painted = spy.take();
    ASSERT_FALSE(painted.empty());
    for (const QRegion& r : painted) {
        // Adds up the rectangles of the region and does not take its bounding box. The marker's
        // old and new strips lie a thousand milliseconds apart, and a box around both would cover
        // much of the plot.
        long long area = 0;
        for (const QRect& rect : r) area += static_cast<long long>(rect.width()) * rect.height();
        EXPECT_LT(area, plot->width() * plot->height() / 10) << "only the marker's strips";
    }
    QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(xAt(1250), ruler));
    // Letting go ends the scrub; the selected step and the number of steps are as they were.
    EXPECT_FALSE(chart().scrubMs().has_value());
    EXPECT_EQ(f().ListSequence.ListIndex(), 0);
    EXPECT_EQ(f().ListSequence.ListCount(), 4);

    // The playhead, stopped on a breakpoint, is taken by its line and scrubs too.
    f().ComboPort.choose(0);
    // Sets the breakpoint on step 1 and returns the selection to 0, so that a single tick brings
    // the emulator to its stop.
    f().ListSequence.setListIndex(1);
    f().CommandBrk.click();
    f().ListSequence.setListIndex(0);
    f().CWButtonEmuPC.press();
    fakes.timer.tick();
    settle();
    ASSERT_TRUE(plot->shownPlayheadX().has_value());
    const int head = *plot->shownPlayheadX();
    const int middle = static_cast<int>(g.area().top + g.area().height / 2);
    // The playhead stands at the start of step 1, which is also the right edge of step 0. The
    // press has to count as taking the playhead and not as dragging that duration.
    QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(head, middle));
    EXPECT_TRUE(chart().scrubMs().has_value());
    QMouseEvent along(QEvent::MouseMove, QPointF(xAt(1750), middle),
                      plot->mapToGlobal(QPointF(xAt(1750), middle)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(plot, &along);
    // 1750 / 500 = 3.5, so step 3 is shown, with 53 on channel 2.
    EXPECT_EQ(f().CWSlide1[2].value(), 20 * 2 + 10 + 3);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(xAt(1750), middle));
    EXPECT_EQ(f().ListSequence.ListIndex(), 1) << "the emulator's step stays selected";
    // Ends the run, which the breakpoint had merely held.
    f().CWButtonEmuPC.press();
}

TEST_F(ChartWindowTest, SpaceStartsAndStopsPcEmuAndTheToolbarSetsHowItPlays) {
    f().ComboPort.choose(0);
    addSteps(3);
    f().ListSequence.setListIndex(0);
    open();
    plot->setFocus();
    QTest::keyClick(plot, Qt::Key_Space);
    EXPECT_TRUE(f().CWButtonEmuPC.value());
    // The toolbar button shows the run no matter what started it, here the space bar.
    EXPECT_TRUE(chartWindow->findChild<QAction*>("Play")->isChecked());
    QTest::keyClick(plot, Qt::Key_Space);
    EXPECT_FALSE(f().CWButtonEmuPC.value());
    EXPECT_FALSE(chartWindow->findChild<QAction*>("Play")->isChecked());
    chartWindow->findChild<QAction*>("Play")->trigger();
    EXPECT_TRUE(f().CWButtonEmuPC.value());
    chartWindow->findChild<QAction*>("Play")->trigger();
    EXPECT_FALSE(f().CWButtonEmuPC.value());

    auto* speed = chartWindow->findChild<QComboBox*>("PlaySpeed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->currentText(), QString::fromUtf8("1\u00D7"));
    ASSERT_EQ(speed->count(), 5);
    EXPECT_EQ(speed->itemText(0), QString::fromUtf8("0.25\u00D7"));
    speed->setCurrentIndex(4);
    // QComboBox sends activated() for a choice by the user and not for setCurrentIndex(), so the
    // test emits it itself.
    emit speed->activated(4);
    EXPECT_EQ(f().playOptions().speed, 4);
    chartWindow->findChild<QAction*>("PlayLoop")->trigger();
    // Looping is on to begin with, so one trigger turns it off.
    EXPECT_FALSE(f().playOptions().loop);
    EXPECT_FALSE(action("PC Emu Loop")->isChecked()) << "the Advanced menu follows";
    action("PC Emu From Selected Step")->trigger();
    settle();
    EXPECT_TRUE(chartWindow->findChild<QAction*>("PlayFromSelected")->isChecked());
    // Differs from the step's own 500 ms, so the value checked below can only have come from
    // showing the selected step.
    f().CWNumEditTimeStep.setValue(20);
    f().ListSequence.setListIndex(1);
    QTest::keyClick(plot, Qt::Key_Space);
    // 500 / 4 = 125: the speed shortens the timer's interval, while the step keeps its stored
    // duration.
    EXPECT_EQ(fakes.timer.interval(), 125) << "500 ms at 4x";
    EXPECT_EQ(f().CWNumEditTimeStep.value(), 500) << "the selected step shown at once";
    QTest::keyClick(plot, Qt::Key_Space);

    // "Record" and its pause, in the toolbar and the Advanced menu.
    auto* pause = chartWindow->findChild<QSpinBox*>("RecordPause");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->value(), 300);
    pause->setValue(500);
    EXPECT_EQ(f().recorder().pauseMs(), 500);
    chartWindow->findChild<QAction*>("Record")->trigger();
    settle();
    EXPECT_TRUE(f().recorder().recording());
    EXPECT_TRUE(action("Record")->isChecked());
    // Started from the toolbar and stopped from the menu, so both actions have to follow the one
    // recorder.
    action("Record")->trigger();
    settle();
    EXPECT_FALSE(chartWindow->findChild<QAction*>("Record")->isChecked());
}

TEST_F(ChartWindowTest, HoveringAColumnTellsItsStep) {
    addSteps(3);
    open();
    // Sent directly, which spares the wait for the pointer to rest.
    QHelpEvent help(QEvent::ToolTip, centreOf(1), plot->mapToGlobal(centreOf(1)));
    QApplication::sendEvent(plot, &help);
    const QString tip = QToolTip::text();
    EXPECT_TRUE(tip.contains(QString::fromUtf8("Step N\u00B0 1"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains("0.5 s")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("500 ms")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Ch11")) << tip.toStdString();
}

TEST_F(ChartWindowTest, LegendHidesAndShowsAChannel) {
    addSteps(1);
    open();
    // With one step, channel 3 has its level at 70; the pixel is taken at the middle of the
    // column.
    const int y = std::lround(plot->chartGeometry().yOf(20 * 3 + 10));
    const int x = centreOf(0).x();
    auto colourAt = [&] {
        // The grabbed picture is in device pixels, so the point is scaled for screens with a ratio
        // other than 1.
        return plot->grab().toImage().pixelColor(QPoint(x, y) * plot->devicePixelRatioF());
    };
    EXPECT_EQ(colourAt(), gui::ChartRenderer::channelColour(3));
    chartWindow->legendItem(3)->click();
    EXPECT_FALSE(chart().channelShown(3));
    EXPECT_NE(colourAt(), gui::ChartRenderer::channelColour(3));
    chartWindow->legendItem(3)->click();
    EXPECT_EQ(colourAt(), gui::ChartRenderer::channelColour(3));
}

TEST_F(ChartWindowTest, SaveImageWritesPngAndSvgOrSaysItCouldNot) {
    addSteps(5);
    open();
    TempDir dir;
    auto inDir = [&](const char* name) { return QString::fromStdString((dir / name).string()); };
    auto save = [&](const char* name) {
        // Replaces the queued answers, so each save gets exactly the path it names.
        fakes.fileDialog.answers = {inDir(name).toStdString()};
        chartWindow->findChild<QPushButton*>("SaveImage")->click();
        return fakes.messages.takeTexts();
    };
    // The name has no suffix and the picture is then read from chart.png, so PNG is the default.
    EXPECT_EQ(save("chart"), std::vector<std::string>{"Image Saved!"});
    QImage png(inDir("chart.png"));
    EXPECT_EQ(png.size(), plot->imageSize());

    // Here the suffix of the chosen name decides the format.
    EXPECT_EQ(save("chart.svg"), std::vector<std::string>{"Image Saved!"});
    QFile svg(inDir("chart.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray bytes = svg.readAll();
    EXPECT_TRUE(bytes.contains("<svg")) << bytes.left(200).toStdString();
    EXPECT_TRUE(bytes.contains("Ch11"));
    // The closing tag shows that the file was written to its end.
    EXPECT_TRUE(bytes.trimmed().endsWith("</svg>"));

    EXPECT_EQ(save("missing/chart.png"), std::vector<std::string>{"Image Not Saved!"});
    // A save into a folder that does not exist must not create it either.
    EXPECT_FALSE(QFile::exists(inDir("missing")));
}

// "Save Image…" and "Save Buffer" write as tolvane-cli -o does: a node stays what it is, a
// read-only file is kept, and a FIFO that takes nothing or whose reader quits costs no window.
TEST_F(ChartWindowTest, SavesNeverReplaceANodeNorHangOnAFifo) {
    // The window's own handling of signals, SIGPIPE ignored among them.
    gui::SignalCloser closer({});
    addSteps(2);
    open();
    TempDir dir;
    namespace fs = std::filesystem;
    auto saveImage = [&](const fs::path& path) {
        fakes.fileDialog.answers = {path.string()};
        chartWindow->findChild<QPushButton*>("SaveImage")->click();
        return fakes.messages.takeTexts();
    };
    // A save that writes a new file and renames it into place would turn the link into an ordinary
    // file. Writing through the link leaves it, and the device behind it, as they were.
    fs::create_symlink("/dev/null", dir / "null.png");
    EXPECT_EQ(saveImage(dir / "null.png"), std::vector<std::string>{"Image Saved!"});
    EXPECT_TRUE(fs::is_symlink(dir / "null.png"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // Nobody reads from this FIFO yet. An ordinary open for writing would wait for a reader and
    // freeze the window, so the save must report failure instead.
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    EXPECT_EQ(saveImage(dir / "fifo.png"), std::vector<std::string>{"Image Not Saved!"});
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.png"));
    { std::ofstream(dir / "locked.png") << "old"; }
    // Leaves no write permission. The old content is 3 bytes long, and its size shows below that
    // it was not replaced.
    fs::permissions(dir / "locked.png", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(saveImage(dir / "locked.png"), std::vector<std::string>{"Image Not Saved!"});
    EXPECT_EQ(fs::file_size(dir / "locked.png"), 3u);

    // A full flash is far more than a pipe holds.
    f().replaceStore(storeOfSteps(kFlashBytes / kBytesPerStep));
    ASSERT_GT(writeSequenceFile(f().data.store).size(), 65536u);
    auto saveBuffer = [&] {
        fakes.fileDialog.answers = {(dir / "fifo.png").string()};
        f().SaveBuffer.click();
        return fakes.messages.takeTexts();
    };
    // Without O_NONBLOCK this open would itself wait for a writer to come.
    const int reader = ::open((dir / "fifo.png").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // A reader that takes nothing: the save gives up rather than hold the window for ever.
    EXPECT_EQ(saveBuffer(), std::vector<std::string>{"Data Not Saved!"});
    // One that quits after its first bytes.
    std::thread quitter([reader] {
        // While nothing has come, read() gives 0 without a writer or -1 on an empty pipe, so the
        // loop polls for up to 100 ms and tries again. After the first bytes it closes its end,
        // and a writer still at work gets EPIPE.
        pollfd p{reader, POLLIN, 0};
        char some[4096];
        while (::read(reader, some, sizeof some) <= 0) ::poll(&p, 1, 100);
        ::close(reader);
    });
    EXPECT_EQ(saveBuffer(), std::vector<std::string>{"Data Not Saved!"});
    // The thread owns the descriptor and closes it; it has to finish before the test ends.
    quitter.join();
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.png"));
}

TEST_F(ChartWindowTest, SaysWhichSequenceTheBoardPlays) {
    f().ComboPort.choose(0);
    open();
    auto* board = chartWindow->findChild<QLabel*>("ChartBoard");
    EXPECT_TRUE(board->isHidden());
    // Two clicks lead from sequence 0 to sequence 2, the number the label must give.
    f().CommandMoreSeq.click();
    f().CommandMoreSeq.click();
    f().CWButtonRealEmu.press();
    settle();
    EXPECT_FALSE(board->isHidden());
    EXPECT_EQ(board->text(), QString::fromUtf8("Real Emu plays Sequence N\u00B0 2"));
    f().CWButtonRealEmu.press();
    settle();
    EXPECT_TRUE(board->isHidden());
}

// The chart window with a sequence while the emulator plays it, and emptied;
// TOLVANE_SCREENSHOTS=dir keeps the pictures there.
TEST_F(ChartWindowTest, Screenshots) {
    const TempDir scratch;
    const char* kept = std::getenv("TOLVANE_SCREENSHOTS");
    // Without the variable the pictures go to a temporary directory, so the test runs the same way
    // and leaves nothing behind.
    const QString dir = kept ? QString::fromLocal8Bit(kept) : QString::fromStdString(scratch.path().string());
    // The colours the plot shows: a drawn sequence has its twelve lanes and their marks.
    const auto plotColours = [this](const QImage& shot) {
        // Position and size of the plot within the window's picture, scaled to device pixels as
        // the picture is.
        const QRect at(plot->mapTo(chartWindow, QPoint()) * shot.devicePixelRatio(),
                       plot->size() * shot.devicePixelRatio());
        std::set<QRgb> colours;
        // Every second pixel in each direction is enough to meet the colours and reads a quarter
        // of them.
        for (int y = at.top(); y <= at.bottom(); y += 2)
            for (int x = at.left(); x <= at.right(); x += 2) colours.insert(shot.pixel(x, y));
        return colours.size();
    };
    const auto shoot = [&](const QString& name) {
        const QImage shot = chartWindow->grab().toImage();
        EXPECT_EQ(shot.size(), chartWindow->size() * shot.devicePixelRatio()) << name.toStdString();
        const QString path = dir + "/" + name;
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
        // Reads the file back, which shows that it can be decoded and has its full size.
        EXPECT_EQ(QImage(path).size(), shot.size()) << path.toStdString();
        return shot;
    };
    f().ComboPort.choose(0);
    SequenceStore store;
    const int n = 24;
    store.SeqStepCount[0] = n;
    for (int j = 0; j < n; ++j) {
        for (int c = 0; c < kChannels; ++c) {
            // Waves shifted from channel to channel. The widest swing is channel 10 with 60 + 40 =
            // 100, so values stay within 28 and 228 and fit a byte; every third channel swings
            // half as far.
            const double phase = j * 0.45 + c * 0.55;
            store.SeqData[0].Positions[j][c] =
                static_cast<std::uint8_t>(128 + (60 + 4 * c) * std::sin(phase) * (c % 3 == 2 ? 0.5 : 1.0));
        }
        // Every fifth step lasts 900 ms and the others 300 to 420, so the columns differ in width.
        store.SeqData[0].Durations[j] = static_cast<std::int16_t>(j % 5 == 4 ? 900 : 300 + 40 * (j % 4));
    }
    f().replaceStore(store);
    // Breakpoints go on steps 9 and 16; the selection then rests on 6.
    f().ListSequence.setListIndex(9);
    f().CommandBrk.click();
    f().ListSequence.setListIndex(16);
    f().CommandBrk.click();
    f().ListSequence.setListIndex(6);
    open();
    f().CWButtonEmuPC.press();
    EXPECT_TRUE(chart().playheadMoving());
    // Shorter than the shortest step of 300 ms, so the playhead is pictured partway through a
    // column without a timer tick.
    now += 220;
    pumpFor(100);
    EXPECT_EQ(chart().timeline().count(), n);
    const std::size_t playing = plotColours(shoot("chart.png"));
    EXPECT_GE(playing, static_cast<std::size_t>(kChannels)) << "a lane for every channel";
    f().CWButtonEmuPC.press();
    std::array<std::string, kChannels> names;
    // Channel 4, for example, becomes "Left Knee Back": below 6, remainder 1 by 3 and remainder 4
    // by 6.
    for (int c = 0; c < kChannels; ++c)
        names[c] = std::string(c < 6 ? "Left " : "Right ") + std::array{"Hip", "Knee", "Ankle"}[c % 3] +
                   (c % 6 < 3 ? " Front" : " Back");
    chart().setChannelNames(names);
    // Hides the four channels named "Ankle", which leaves eight lanes for the picture.
    for (int c : {2, 5, 8, 11}) chartWindow->legendItem(c)->setChecked(false);
    chartWindow->findChild<QAction*>("Lanes")->trigger();
    f().ListSequence.setSelection(8, {6, 7, 8});
    chartWindow->resize(1016, 620);
    pumpFor(50);
    chartWindow->grab().save(QStringLiteral("%1/chart_lanes.png").arg(dir));
    // Lanes, names and hidden channels are put back before clearing, so the drop in colours is due
    // to the missing steps.
    chartWindow->findChild<QAction*>("Lanes")->trigger();
    chart().setChannelNames({});
    for (int c : {2, 5, 8, 11}) chartWindow->legendItem(c)->setChecked(true);
    f().CommandClear.click();
    pumpFor(50);
    EXPECT_FALSE(chart().playheadMoving());
    EXPECT_TRUE(chart().timeline().empty());
    EXPECT_LT(plotColours(shoot("chart_empty.png")), playing) << "no lanes left";
}

}  // namespace
}  // namespace tolvane::test
