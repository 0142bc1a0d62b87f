#include "gui/sequence_chart_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "fakes/form_fixture.h"
#include "gui/chart_renderer.h"
#include "gui/main_window.h"
#include "gui/sequence_chart_widget.h"
#include "support/event_loop.h"
#include "support/form_helpers.h"
#include "support/temp_dir.h"

namespace tolvane::test {
namespace {

// Collects the regions the plot is asked to paint.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
    std::vector<QRegion> take() { return std::exchange(regions, {}); }
    std::vector<QRegion> regions;
};

class ChartWindowTest : public FormTest {
protected:
    void SetUp() override {
        window.show();
        chart().clock = [this] { return now; };
    }
    SequenceChart& chart() { return f().chart(); }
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
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    QString text(const char* label) { return chartWindow->findChild<QLabel*>(label)->text(); }
    // Steps whose channel c sits at 20 c + 10 + step, 500 ms each.
    void addSteps(int n) {
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < kChannels; ++c) f().CWSlide1[c].setValue(20 * c + 10 + i);
            f().CWNumEditTimeStep.setValue(500);
            f().CommandAdd.click();
        }
    }
    QPoint centreOf(int step) {
        const QRect r = renderer().columnRect(plot->chartGeometry(), step);
        return r.center();
    }
    gui::ChartRenderer renderer() { return gui::ChartRenderer(chart(), plot->font()); }

    double now = 1000;
    gui::MainWindow window{f()};
    gui::SequenceChartWindow* chartWindow =
        window.findChild<gui::SequenceChartWindow*>("SequenceChartWindow");
    gui::SequenceChartWidget* plot = chartWindow->plot();
};

TEST_F(ChartWindowTest, AdvancedMenuOpensAResizableWindowOfItsOwn) {
    window.addAdvancedItem("Simulated Board", [] {});
    const QList<QAction*> items = window.menuBar()->findChild<QMenu*>("Advanced")->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[items.size() - 2]->text(), "Simulated Board");
    EXPECT_EQ(items.back()->text(), "Sequence Chart");

    EXPECT_FALSE(chartWindow->isVisible());
    open();
    EXPECT_TRUE(chartWindow->isVisible());
    EXPECT_TRUE(chartWindow->isWindow());
    EXPECT_EQ(chartWindow->windowTitle(), "Sequence Chart");
    EXPECT_NE(chartWindow->minimumSize(), chartWindow->maximumSize());
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(chartWindow);
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->role(), QAccessible::Window);
    EXPECT_EQ(a11y->text(QAccessible::Name), "Sequence Chart");

    chartWindow->close();
    EXPECT_FALSE(chartWindow->isVisible());
    EXPECT_FALSE(chart().window.visible());
    open();
    EXPECT_TRUE(chartWindow->isVisible());
}

TEST_F(ChartWindowTest, EditsSequencesAndLoadsReachTheChart) {
    open();
    EXPECT_EQ(plot->accessibleDescription().toStdString(), emptyHint());
    addSteps(3);
    f().CommandBrk.click();
    settle();
    EXPECT_EQ(plot->shownTimeline().count(), 3);
    EXPECT_TRUE(plot->shownTimeline().steps()[2].breakpoint);
    EXPECT_EQ(text("ChartSteps"), "Steps: 3");
    EXPECT_EQ(text("ChartLength"), "Sequence Duration: 1.5 s");

    f().CommandMoreSeq.click();
    settle();
    EXPECT_EQ(plot->shownTimeline().count(), 0);
    EXPECT_EQ(text("ChartSequence"), QString::fromUtf8("Sequence N\u00B0 1"));
    EXPECT_EQ(plot->accessibleDescription().toStdString(), emptyHint());

    fillStore(f(), 300, [](int) { return 40; });
    settle();
    EXPECT_EQ(plot->shownTimeline().count(), kSteps);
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
    PaintSpy spy(plot);
    f().ListSequence.setListIndex(2);
    f().ListSequence.setListIndex(5);
    settle();
    const QRegion touched = std::accumulate(spy.regions.begin(), spy.regions.end(), QRegion());
    const gui::ChartRenderer r = renderer();
    const QRegion columns = QRegion(r.columnRect(plot->chartGeometry(), 7))
                                .united(r.columnRect(plot->chartGeometry(), 2))
                                .united(r.columnRect(plot->chartGeometry(), 5));
    ASSERT_FALSE(touched.isEmpty());
    EXPECT_EQ(touched.subtracted(columns), QRegion()) << "painted outside the three columns";
}

TEST_F(ChartWindowTest, EmulatorStepsMoveAPlayheadThatRepaintsOnlyItsStrip) {
    f().ComboPort.choose(0);
    addSteps(4);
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
    EXPECT_EQ(*plot->shownPlayheadX(), std::lround(column0.left));

    PaintSpy spy(plot);
    now += 250;  // half of step 0
    ASSERT_TRUE(pumpUntil([&] { return plot->shownPlayheadX() != std::lround(column0.left); }));
    settle();
    EXPECT_EQ(*plot->shownPlayheadX(), std::lround((column0.left + column0.right) / 2));
    for (const QRegion& r : spy.take())
        EXPECT_LE(r.boundingRect().width(), 2 * renderer().playheadRect(plot->chartGeometry(), 0).width() +
                                                std::lround(column0.right - column0.left) / 2 + 2);

    fakes.timer.tick();  // step 1, a breakpoint: the emulator stops there
    settle();
    EXPECT_FALSE(plot->animating());
    EXPECT_EQ(*plot->shownPlayheadX(), std::lround(plot->chartGeometry().columnSpan(1).left));
    f().CWButtonEmuPC.press();
    settle();
    EXPECT_FALSE(plot->shownPlayheadX());
}

TEST_F(ChartWindowTest, ClickSelectsAColumnsStepAndDoubleClickShowsIt) {
    addSteps(4);
    f().ListSequence.setListIndex(-1);
    open();
    QTest::mouseClick(plot, Qt::LeftButton, {}, centreOf(2));
    EXPECT_EQ(f().ListSequence.ListIndex(), 2);
    QTest::mouseDClick(plot, Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(f().ListSequence.ListIndex(), 1);
    EXPECT_EQ(f().CWSlide1[4].value(), 20 * 4 + 10 + 1);
    EXPECT_EQ(f().LabelStep.caption(), "Step N\u00B0 1");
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
    const QPoint at = centreOf(10);
    const double msThere = plot->chartGeometry().msAt(at.x());
    QWheelEvent zoom(at, plot->mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &zoom);
    settle();
    EXPECT_DOUBLE_EQ(chart().view().zoom, 1.25 * 1.25);
    EXPECT_NEAR(plot->chartGeometry().msAt(at.x()), msThere, 1e-6) << "the time under the pointer stays";
    EXPECT_TRUE(scroll->isEnabled());
    EXPECT_EQ(scroll->value(), static_cast<int>(std::lround(chart().view().startMs)));

    QWheelEvent down(at, plot->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    const double before = chart().view().startMs;
    QApplication::sendEvent(plot, &down);
    settle();
    EXPECT_GT(chart().view().startMs, before) << "the wheel scrolls on in time";

    plot->setFocus();
    QTest::keyClick(plot, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(chart().view(), ChartView{});
    QTest::keyClick(plot, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(plot, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(chart().view().zoom, 4);
    QTest::keyClick(plot, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(chart().view().zoom, 2);
    scroll->setValue(scroll->maximum());
    EXPECT_DOUBLE_EQ(chart().view().startMs, 10000);
    settle();
    EXPECT_EQ(plot->chartGeometry().columnAt(plot->chartGeometry().area().left + 1), 20);

    // A step chosen in the list comes into sight.
    f().ListSequence.setListIndex(3);
    settle();
    EXPECT_LE(chart().view().startMs, 1500);
    EXPECT_EQ(plot->chartGeometry().view(), chart().view());
    for (const char* name : {"ZoomIn", "ZoomOut", "Fit"})
        EXPECT_NE(chartWindow->toolBar()->findChild<QAction*>(name), nullptr) << name;
}

TEST_F(ChartWindowTest, HoveringAColumnTellsItsStep) {
    addSteps(3);
    open();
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
    const int y = std::lround(plot->chartGeometry().yOf(20 * 3 + 10));
    const int x = centreOf(0).x();
    auto colourAt = [&] {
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
        fakes.fileDialog.answers = {inDir(name).toStdString()};
        chartWindow->findChild<QPushButton*>("SaveImage")->click();
        return fakes.messages.takeTexts();
    };
    EXPECT_EQ(save("chart"), std::vector<std::string>{"Image Saved!"});
    QImage png(inDir("chart.png"));
    EXPECT_EQ(png.size(), plot->imageSize());

    EXPECT_EQ(save("chart.svg"), std::vector<std::string>{"Image Saved!"});
    QFile svg(inDir("chart.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray bytes = svg.readAll();
    EXPECT_TRUE(bytes.contains("<svg")) << bytes.left(200).toStdString();
    EXPECT_TRUE(bytes.contains("Ch11"));
    EXPECT_TRUE(bytes.trimmed().endsWith("</svg>"));

    EXPECT_EQ(save("missing/chart.png"), std::vector<std::string>{"Image Not Saved!"});
    EXPECT_FALSE(QFile::exists(inDir("missing")));
}

TEST_F(ChartWindowTest, SaysWhichSequenceTheBoardPlays) {
    f().ComboPort.choose(0);
    open();
    auto* board = chartWindow->findChild<QLabel*>("ChartBoard");
    EXPECT_TRUE(board->isHidden());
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

// TOLVANE_SCREENSHOTS=dir saves the chart window with a sequence, while the emulator plays it.
TEST_F(ChartWindowTest, Screenshots) {
    const char* dir = std::getenv("TOLVANE_SCREENSHOTS");
    if (!dir) GTEST_SKIP();
    f().ComboPort.choose(0);
    SequenceStore store;
    const int n = 24;
    store.SeqStepCount[0] = n;
    for (int j = 0; j < n; ++j) {
        for (int c = 0; c < kChannels; ++c) {
            const double phase = j * 0.45 + c * 0.55;
            store.SeqData[0].Positions[j][c] =
                static_cast<std::uint8_t>(128 + (60 + 4 * c) * std::sin(phase) * (c % 3 == 2 ? 0.5 : 1.0));
        }
        store.SeqData[0].Durations[j] = static_cast<std::int16_t>(j % 5 == 4 ? 900 : 300 + 40 * (j % 4));
    }
    f().replaceStore(store);
    f().ListSequence.setListIndex(9);
    f().CommandBrk.click();
    f().ListSequence.setListIndex(16);
    f().CommandBrk.click();
    f().ListSequence.setListIndex(6);
    open();
    f().CWButtonEmuPC.press();
    now += 220;
    pumpFor(100);
    chartWindow->grab().save(QStringLiteral("%1/chart.png").arg(dir));
    f().CWButtonEmuPC.press();
    f().CommandClear.click();
    pumpFor(50);
    chartWindow->grab().save(QStringLiteral("%1/chart_empty.png").arg(dir));
}

}  // namespace
}  // namespace tolvane::test
