/*
 * Tests how windows get their last place back, and two layout matters close to it. WindowPlace
 * ties a window to a key in the settings; a second window made under the same key must come up
 * where the first one was, provided that place still fits a screen. The screens are passed in as
 * plain rectangles, so no test depends on the display it runs on. The rest covers the board
 * window's narrow and wide layouts and the area of the main window to be kept in sight.
 */
#include "gui/placement.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMainWindow>
#include <QSettings>
#include <QTest>
#include <limits>

#include "fakes/form_fixture.h"
#include "gui/board_window.h"
#include "gui/main_window.h"
#include "gui/window_place.h"
#include "qt/simulated_port.h"
#include "support/temp_dir.h"

namespace tolvane::gui {
namespace {

// Keys of the test's own: any window's place is kept the same way.
constexpr const char* kBoardKey = "BoardWindow";
// The key is part of the settings path: "ChartWindow" is kept under windows/ChartWindow/position
// and windows/ChartWindow/size, which tests below write and read directly.
constexpr const char* kChartKey = "ChartWindow";

// Worked on two screens side by side, the second starting at x = 1920. A window at 2000 that is
// 800 wide ends at 2800, inside the second screen's 3200. One at 1500 that is 851 wide ends at
// 2351 and so lies across the border at 1920.
TEST(WindowPlaceTest, APlaceCountsOnlyOnAScreenThereIsNow) {
    const QList<QRect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    EXPECT_TRUE(WindowPlace::onScreens({100, 100, 851, 719}, screens));
    EXPECT_TRUE(WindowPlace::onScreens({2000, 50, 800, 900}, screens)) << "on the second screen";
    EXPECT_TRUE(WindowPlace::onScreens({-4, -2, 851, 719}, screens)) << "a frame's edge may hang over";
    EXPECT_FALSE(WindowPlace::onScreens({3500, 100, 851, 719}, screens)) << "a screen that was unplugged";
    EXPECT_FALSE(WindowPlace::onScreens({1500, 100, 851, 719}, screens)) << "across two screens";
    EXPECT_FALSE(WindowPlace::onScreens({100, 100, 851, 719}, {}));
    // The ends of the int range: kMost plus a width of 851 does not fit an int, so a plain sum of
    // position and size would overflow. Such places must come out as not on a screen.
    constexpr int kMost = std::numeric_limits<int>::max();
    constexpr int kLeast = std::numeric_limits<int>::min();
    EXPECT_FALSE(WindowPlace::onScreens(QPoint(kMost, kMost), QSize(851, 719), screens));
    EXPECT_FALSE(WindowPlace::onScreens(QPoint(kLeast, kLeast), QSize(851, 719), screens));
    EXPECT_FALSE(WindowPlace::onScreens(QPoint(0, 0), QSize(kMost, kMost), screens));
}

// Settings in a file of the test's own, never the user's.
class WindowPlacesTest : public test::FormTest {
protected:
    // Declared before the settings, whose file lies in it. Members go in reverse order, so
    // QSettings writes its last changes while the folder still exists.
    test::TempDir dir;
    QSettings settings{QString::fromStdString((dir / "Tolvane.conf").string()), QSettings::IniFormat};
};

TEST_F(WindowPlacesTest, WindowsOpenWhereTheyWereLast) {
    SimulatedPort port;
    QPoint mainAt;
    QSize mainSize;
    QRect boardAt;
    {
        MainWindow window(f());
        BoardWindow board(port);
        auto* mainPlace = new WindowPlace(&window, settings, WindowPlace::kMainWindow);
        auto* boardPlace = new WindowPlace(&board, settings, kBoardKey);
        // An empty store makes restore return false, which tells the caller that the window was
        // not placed.
        EXPECT_FALSE(mainPlace->restore({{0, 0, 1920, 1080}})) << "nothing kept yet";
        EXPECT_FALSE(boardPlace->restore({{0, 0, 1920, 1080}}));
        window.show();
        board.show();
        window.move(40, 30);
        board.setGeometry(300, 200, 500, 760);
        // Gives the move and resize events time to arrive, as they may come later than the calls.
        QTest::qWait(20);
        window.resize(900, 720);
        QTest::qWait(20);
        // The place is read back from the windows rather than taken from the numbers asked for,
        // since the platform may adjust them. At the end of the block the windows are destroyed,
        // and whatever has not been stored by then is stored.
        mainAt = window.pos();
        mainSize = window.size();
        boardAt = QRect(board.pos(), board.size());
    }
    // The offscreen screen is smaller than the main window: a desktop's stand in.
    const QList<QRect> screens{{0, 0, 1920, 1080}};
    MainWindow window(f());
    BoardWindow board(port);
    EXPECT_TRUE((new WindowPlace(&window, settings, WindowPlace::kMainWindow))->restore(screens));
    EXPECT_TRUE((new WindowPlace(&board, settings, kBoardKey))->restore(screens));
    EXPECT_EQ(window.pos(), mainAt);
    EXPECT_EQ(window.size(), mainSize);
    EXPECT_EQ(QRect(board.pos(), board.size()), boardAt);

    // A place on a screen that has gone is not taken.
    settings.setValue("windows/BoardWindow/position", QPoint(20000, 100));
    BoardWindow elsewhere(port);
    const QPoint unplaced = elsewhere.pos();
    EXPECT_FALSE((new WindowPlace(&elsewhere, settings, kBoardKey))->restore(screens));
    EXPECT_EQ(elsewhere.pos(), unplaced);
}

// A drag moves a window many times, and a start moves it before its first paint: the settings
// file is written once the window has come to rest, or when it goes.
TEST_F(WindowPlacesTest, APlaceIsKeptOnceTheWindowRestsOrGoes) {
    const QString position = QStringLiteral("windows/%1/position").arg(kChartKey);
    {
        QMainWindow chart;
        new WindowPlace(&chart, settings, kChartKey);
        chart.show();
        for (int x : {10, 20, 30}) chart.move(x, 40);
        QApplication::processEvents();
        // The three moves have been delivered, but the waiting time has not run out, so nothing
        // may have been written.
        EXPECT_FALSE(settings.contains(position)) << "kept while it moves";
        // Polls until the last of the three positions turns up, and allows three times the waiting
        // time for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(settings.value(position).toPoint(), QPoint(30, 40),
                                  WindowPlace::kKeepAfterMs * 3);
        // Moved again and destroyed without a pause, so only the window's going can have written
        // this second position.
        chart.move(70, 80);
        QApplication::processEvents();
    }
    EXPECT_EQ(settings.value(position).toPoint(), QPoint(70, 80)) << "closed before it rested";
}

TEST(BoardWindowLayoutTest, ItIsAWindowAndNarrowItStacksItsPanels) {
    SimulatedPort port;
    BoardWindow board(port);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&board)->role(), QAccessible::Window);
    board.show();
    EXPECT_FALSE(board.narrow());
    // The smallest width has to be under half the preferred one, which leaves no room for the
    // panels side by side and forces the stacked layout.
    const QSize smallest = board.smallestLegibleSize();
    EXPECT_LT(smallest.width(), BoardWindow::kPreferredSize.width() / 2);
    board.resize(smallest.width(), 900);
    QTest::qWait(20);
    EXPECT_TRUE(board.narrow());
    EXPECT_EQ(board.width(), smallest.width()) << "the user can make it that narrow";
    auto* servos = board.findChild<QWidget*>("Servos");
    auto* frames = board.findChild<QWidget*>("Frames");
    // Both corners are mapped into the board window's coordinates, because the panels need not
    // share a parent. Narrow, the servos lie above the frames; at the preferred size they lie to
    // the left of them.
    EXPECT_LT(servos->mapTo(&board, QPoint()).y(), frames->mapTo(&board, QPoint()).y());
    board.resize(BoardWindow::kPreferredSize);
    QTest::qWait(20);
    EXPECT_FALSE(board.narrow());
    EXPECT_LT(servos->mapTo(&board, QPoint()).x(), frames->mapTo(&board, QPoint()).x());
}

// What the placement is given comes from the real window.
// Settings edited by hand or left by a broken run hold any numbers.
TEST_F(WindowPlacesTest, AnAbsurdPlaceIsNoPlace) {
    constexpr int kMost = std::numeric_limits<int>::max();
    const QList<QRect> screens{{0, 0, 1920, 1080}};
    for (const auto& [position, size] : {std::pair{QPoint(kMost, kMost), QSize(851, 719)},
                                         {QPoint(-kMost, 0), QSize(851, 719)},
                                         {QPoint(0, 0), QSize(kMost, kMost)}}) {
        settings.setValue("windows/ChartWindow/position", position);
        settings.setValue("windows/ChartWindow/size", size);
        QMainWindow chart;
        // A size of its own, unlike any of the stored ones, shows that a refused place has not
        // been applied in part, not even when the stored size alone would be reasonable.
        chart.resize(400, 300);
        WindowPlace place(&chart, settings, kChartKey);
        EXPECT_FALSE(place.restore(screens)) << position.x() << "," << size.width();
        EXPECT_EQ(chart.size(), QSize(400, 300));
    }
}

TEST_F(WindowPlacesTest, TheControlsToKeepInSightAreThePortListToTheFlashPanel) {
    MainWindow window(f());
    // Moved off the origin so that global and window coordinates differ, and mistaking one for the
    // other would show.
    window.move(100, 50);
    const QRect clear = controlsToKeepInSight(&window);
    for (const char* name : {"ComboPort", "CWButtonMainOnOff", "FrameFlash"}) {
        const QWidget* w = window.findChild<QWidget*>(name);
        // A widget's geometry is given in its parent's coordinates, so the parent does the mapping
        // to the screen.
        EXPECT_TRUE(clear.contains(QRect(w->parentWidget()->mapToGlobal(w->geometry().topLeft()), w->size())))
            << name;
    }
    // The step list must lie wholly outside, so the area cannot simply be the entire window.
    const QWidget* list = window.findChild<QWidget*>("ListSequence");
    EXPECT_FALSE(clear.intersects(QRect(list->mapToGlobal(QPoint()), list->size())));
}

}  // namespace
}  // namespace tolvane::gui
