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
#include <QDockWidget>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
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

TEST_F(ChartWindowTest, AdvancedMenuOpensADockUnderTheEditorThatClosesFloatsAndReopens) {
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
    EXPECT_TRUE(dock->isVisible() && dock->isFloating());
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
    fs::create_symlink("/dev/null", dir / "null.png");
    EXPECT_EQ(saveImage(dir / "null.png"), std::vector<std::string>{"Image Saved!"});
    EXPECT_TRUE(fs::is_symlink(dir / "null.png"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    EXPECT_EQ(saveImage(dir / "fifo.png"), std::vector<std::string>{"Image Not Saved!"});
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.png"));
    { std::ofstream(dir / "locked.png") << "old"; }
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
    const int reader = ::open((dir / "fifo.png").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // A reader that takes nothing: the save gives up rather than hold the window for ever.
    EXPECT_EQ(saveBuffer(), std::vector<std::string>{"Data Not Saved!"});
    // One that quits after its first bytes.
    std::thread quitter([reader] {
        pollfd p{reader, POLLIN, 0};
        char some[4096];
        while (::read(reader, some, sizeof some) <= 0) ::poll(&p, 1, 100);
        ::close(reader);
    });
    EXPECT_EQ(saveBuffer(), std::vector<std::string>{"Data Not Saved!"});
    quitter.join();
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.png"));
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

// The chart window with a sequence while the emulator plays it, and emptied;
// TOLVANE_SCREENSHOTS=dir keeps the pictures there.
TEST_F(ChartWindowTest, Screenshots) {
    const TempDir scratch;
    const char* kept = std::getenv("TOLVANE_SCREENSHOTS");
    const QString dir = kept ? QString::fromLocal8Bit(kept) : QString::fromStdString(scratch.path().string());
    // The colours the plot shows: a drawn sequence has its twelve lanes and their marks.
    const auto plotColours = [this](const QImage& shot) {
        const QRect at(plot->mapTo(chartWindow, QPoint()) * shot.devicePixelRatio(),
                       plot->size() * shot.devicePixelRatio());
        std::set<QRgb> colours;
        for (int y = at.top(); y <= at.bottom(); y += 2)
            for (int x = at.left(); x <= at.right(); x += 2) colours.insert(shot.pixel(x, y));
        return colours.size();
    };
    const auto shoot = [&](const QString& name) {
        const QImage shot = chartWindow->grab().toImage();
        EXPECT_EQ(shot.size(), chartWindow->size() * shot.devicePixelRatio()) << name.toStdString();
        const QString path = dir + "/" + name;
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
        EXPECT_EQ(QImage(path).size(), shot.size()) << path.toStdString();
        return shot;
    };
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
    EXPECT_TRUE(chart().playheadMoving());
    now += 220;
    pumpFor(100);
    EXPECT_EQ(chart().timeline().count(), n);
    const std::size_t playing = plotColours(shoot("chart.png"));
    EXPECT_GE(playing, static_cast<std::size_t>(kChannels)) << "a lane for every channel";
    f().CWButtonEmuPC.press();
    f().CommandClear.click();
    pumpFor(50);
    EXPECT_FALSE(chart().playheadMoving());
    EXPECT_TRUE(chart().timeline().empty());
    EXPECT_LT(plotColours(shoot("chart_empty.png")), playing) << "no lanes left";
}

}  // namespace
}  // namespace tolvane::test
