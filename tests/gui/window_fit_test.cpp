/*
 * Lays out the main window for a range of screen sizes and checks where its parts end up, then
 * checks that dock positions survive from one window to the next. The first fixture fits a window
 * into a given rectangle, with or without the board docked, and compares menus, client view and
 * docks in global coordinates. The second keeps the dock state in a temporary settings file and
 * restores it into a newly built window. The form outlives the windows made within a test, so what
 * it remembers carries over between them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QFont>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include "fakes/form_fixture.h"
#include "gui/board_window.h"
#include "gui/dock_state.h"
#include "gui/main_window.h"
#include "gui/placement.h"
#include "gui/sequence_chart_window.h"
#include "qt/simulated_port.h"
#include "support/temp_dir.h"

namespace tolvane::test {
namespace {

using gui::MainWindow;

// Global coordinates make widgets with different parents comparable.
QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The screens people have, also at 150 % (where the logical screen is two thirds the size).
struct Screen {
    const char* name;
    // The logical rectangle the window may use. At 150 % each side is divided by 1.5: 1280x1024
    // becomes 853x683. The second screen starts at x = 1920, so a window placed from 0 would fail
    // there.
    QRect room;
    bool board;
    // The board beside the editor, else under it.
    bool boardBeside;
};
const Screen kScreens[] = {
    {"1024x768", {0, 0, 1024, 768}, false, false},
    {"1024x768 board", {0, 0, 1024, 768}, true, false},
    {"1280x1024 board", {0, 0, 1280, 1024}, true, true},
    {"1920x1080 board", {0, 0, 1920, 1080}, true, true},
    {"1920x1080 at 150% board", {0, 0, 1280, 720}, true, true},
    {"1280x1024 at 150% board", {0, 0, 853, 683}, true, false},
    {"1024x768 at 150%", {0, 0, 683, 512}, false, false},
    {"second screen 1280x1024", {1920, 0, 1280, 1024}, false, false},
};

class WindowFitTest : public FormTest {
protected:
    // The board is docked before fitInto, so that its room is counted in the fit. Geometry can be
    // trusted only after the posted layout events have run, hence the event processing after show.
    void fit(MainWindow& window, const Screen& s) {
        if (s.board) {
            board = new gui::BoardWindow(port);
            window.dockBoard(board, gui::BoardWindow::kPreferredSize, board->smallestLegibleSize());
        }
        window.fitInto(s.room);
        window.show();
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Nothing off the screen, the menus and the controls that must stay in sight
    // visible and uncovered, and the rest reachable by scrolling.
    void expectFits(MainWindow& window, const Screen& s) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(s.room.contains(window.frameGeometry()))
            << window.frameGeometry().x() << "," << window.frameGeometry().width();
        const QRect menus = globalRect(window.menuBar());
        EXPECT_TRUE(s.room.contains(menus));
        QScrollArea* scroll = window.clientScroll();
        const QRect view = globalRect(scroll->viewport());
        // Narrower than the panels, the screen shows the right-hand column a scroll away, but in full height.
        const QRect clear = gui::controlsToKeepInSight(&window);
        // Up to 40 pixels more than the client's width the controls need only be in view from top
        // to bottom; on wider screens the whole rectangle must be.
        if (s.room.width() > MainWindow::kClientWidth + 40)
            EXPECT_TRUE(view.contains(clear)) << view.y() << "+" << view.height() << " " << clear.bottom();
        else
            EXPECT_TRUE(view.top() <= clear.top() && view.bottom() >= clear.bottom());
        for (QDockWidget* dock : window.findChildren<QDockWidget*>()) {
            // A closed dock takes no room, so its geometry is not checked.
            if (!dock->isVisible()) continue;
            EXPECT_TRUE(s.room.contains(globalRect(dock))) << dock->objectName().toStdString();
            EXPECT_FALSE(globalRect(dock).intersects(menus));
            EXPECT_FALSE(globalRect(dock).intersects(view));
        }
        // What does not fit is a scroll away.
        const QWidget* client = scroll->widget();
        // The furthest scroll position plus the visible width is how far the user can get. With a
        // view of 600 and a minimum width of 700, the bar has to reach at least 100.
        EXPECT_GE(scroll->horizontalScrollBar()->maximum() + scroll->viewport()->width(),
                  client->minimumWidth());
        EXPECT_GE(scroll->verticalScrollBar()->maximum() + scroll->viewport()->height(),
                  client->minimumHeight());
        if (board) {
            EXPECT_TRUE(s.room.contains(globalRect(board->parentWidget())));
            EXPECT_EQ(window.dockWidgetArea(window.boardDock()),
                      s.boardBeside ? Qt::RightDockWidgetArea : Qt::BottomDockWidgetArea);
            // Under the editor there is one place for both docks, so an open chart has to share it
            // with the board as tabs.
            if (!s.boardBeside && window.chartDock()->isVisible()) {
                EXPECT_TRUE(window.tabifiedDockWidgets(window.chartDock()).contains(window.boardDock()));
            }
        }
    }

    gui::SimulatedPort port;
    gui::BoardWindow* board = nullptr;
};

TEST_F(WindowFitTest, NothingOffScreenOrOverTheControlsAtEveryScreenSize) {
    for (const Screen& s : kScreens) {
        // The last pass's board went with its window. expectFits takes a non-null pointer as a
        // docked board, so it must be cleared for screens without one.
        board = nullptr;
        MainWindow window(f());
        fit(window, s);
        expectFits(window, s);
        // Opened later, the chart goes under the editor and covers none of it.
        f().SeqChart.click();
        QApplication::processEvents();
        EXPECT_EQ(window.dockWidgetArea(window.chartDock()), Qt::BottomDockWidgetArea);
        expectFits(window, s);
    }
}

TEST_F(WindowFitTest, WithLargeFontsTheClientScrollsAndTheControlsStayInSight) {
    const QFont before = QApplication::font();
    QFont large = before;
    // The font belongs to the whole application and is set before the windows are built, so they
    // are laid out with it. It has to be put back at the end, or later tests would measure with 14
    // points.
    large.setPointSize(14);
    QApplication::setFont(large);
    for (const Screen& s : {kScreens[1], kScreens[2], kScreens[3]}) {
        board = nullptr;
        MainWindow window(f());
        fit(window, s);
        expectFits(window, s);
    }
    QApplication::setFont(before);
}

TEST_F(WindowFitTest, GivenMoreRoomTheStepListTakesIt) {
    MainWindow window(f());
    window.fitInto({0, 0, 1920, 1080});
    window.show();
    auto* list = window.findChild<QWidget*>("ListSequence");
    auto* edit = window.findChild<QWidget*>("FrameBuffEdit");
    const QRect listBefore = list->geometry();
    const int editBefore = edit->x();
    window.resize(window.width() + 200, window.height() + 150);
    QApplication::processEvents();
    // All the extra room goes to the list: 200 wider and 150 higher, while the edit frame beside
    // it only moves right by 200.
    EXPECT_EQ(list->width(), listBefore.width() + 200);
    EXPECT_EQ(list->height(), listBefore.height() + 150);
    EXPECT_EQ(edit->x(), editBefore + 200);
    EXPECT_FALSE(window.clientScroll()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(window.clientScroll()->verticalScrollBar()->isVisible());
}

// Settings in a file of the test's own, never the user's.
class DockStateTest : public FormTest {
protected:
    TempDir dir;
    // Declared after dir, whose path it needs, and so destroyed before it: QSettings can still
    // write its file while the directory exists.
    QSettings settings{QString::fromStdString((dir / "Tolvane.conf").string()), QSettings::IniFormat};
    gui::SimulatedPort port;
    const QList<QRect> screens{{0, 0, 1920, 1080}};

    // The caller owns the window returned.
    MainWindow* make() {
        auto* window = new MainWindow(f());
        auto* board = new gui::BoardWindow(port);
        window->dockBoard(board, gui::BoardWindow::kPreferredSize, board->smallestLegibleSize());
        window->fitInto(screens.front());
        return window;
    }
};

TEST_F(DockStateTest, TheDocksOpenAsTheyWereLeftAndOnlyOnScreensThereAreNow) {
    QRect floated;
    {
        std::unique_ptr<MainWindow> window(make());
        gui::DockState state(window.get(), settings);
        EXPECT_FALSE(state.restore(screens)) << "nothing kept yet";
        window->show();
        f().SeqChart.click();
        window->chartDock()->setFloating(true);
        QTest::qWait(20);
        // Within the offscreen screen, which a floating dock is kept on.
        window->chartDock()->setGeometry(40, 30, 700, 520);
        window->boardDock()->close();
        QTest::qWait(20);
        // Read back after the wait, not assumed to be the rectangle asked for, since the window
        // system may adjust it.
        floated = window->chartDock()->geometry();
        state.keep();
        // The form is shared by both windows. Without this the chart would already count as open,
        // and the later check that it hears of its opening would prove nothing.
        f().chart().window.setVisible(false);
    }
    std::unique_ptr<MainWindow> window(make());
    gui::DockState state(window.get(), settings);
    EXPECT_TRUE(state.restore(screens));
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->chartDock()->isFloating());
    EXPECT_EQ(window->chartDock()->geometry(), floated)
        << window->chartDock()->minimumSizeHint().width() << "x"
        << window->chartDock()->minimumSizeHint().height();
    EXPECT_TRUE(f().chart().window.visible()) << "the chart hears that it is open";
    EXPECT_TRUE(window->chartDock()->isVisible());
    EXPECT_FALSE(window->boardDock()->isVisible());

    // On a screen that has gone, a floating dock comes back docked.
    std::unique_ptr<MainWindow> elsewhere(make());
    // The kept rectangle near (40, 30) lies outside a screen starting at x = 5000. The restore
    // still succeeds, but the chart is docked.
    EXPECT_TRUE(gui::DockState(elsewhere.get(), settings).restore({{5000, 0, 800, 600}}));
    EXPECT_FALSE(elsewhere->chartDock()->isFloating());
}

}  // namespace
}  // namespace tolvane::test
