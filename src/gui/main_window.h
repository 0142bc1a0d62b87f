#pragma once

#include <QMainWindow>
#include <QRect>
#include <functional>
#include <utility>

#include "app/form1.h"

class QDockWidget;
class QListWidget;
class QScrollArea;

namespace tolvane::gui {

class SequenceChartWindow;

// The Qt skin of Form1: one widget per control model, named after it, placed
// at fixed positions in a client area of natural size. The window around it
// can be resized: larger, the step list takes the room; smaller, the client
// scrolls. "Sequence Chart" and the simulated board are its docks.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(Form1& form, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Docks `board` as "Board", shown; its content scrolls when the dock is small.
    QDockWidget* dockBoard(QWidget* board, QSize preferred, QSize smallest);
    QDockWidget* chartDock() const { return chartDock_; }
    QDockWidget* boardDock() const { return boardDock_; }
    // "Sequence Chart", made now if it has not been opened yet.
    SequenceChartWindow* chartWindow();
    QScrollArea* clientScroll() const { return scroll_; }

    // Sizes and places the window, and arranges its docks, for a screen whose
    // available area is `room`: the docks beside and under the editor where
    // there is room, else tabbed together under it. Decorations are taken as
    // the window manager has told them so far.
    // Says whether the window should be maximised: it takes all of `room` then.
    bool fitInto(const QRect& room);
    void fitIntoScreen();

    // A menu item of the skin's own at the end of "Advanced", above "Sequence Chart".
    QAction* addAdvancedItem(const QString& caption, std::function<void()> chosen);
    // Closes as the close box does, for an end that cannot wait for an answer
    // (a signal): unsaved changes go to the autosave instead of a question.
    void closeWithoutAsking();

    // The client area at its natural size.
    static constexpr int kClientWidth = 849;
    static constexpr int kClientHeight = 674;
    // The chart's height when it opens under the editor.
    static constexpr int kChartHeight = 400;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildEditMenu();
    void buildManualPanel(QWidget* client);
    void buildRightColumn(QWidget* client);
    void buildStepEditing(QWidget* client);
    void buildChartDock();
    void openChart();
    void buildKeys();
    void growStepEditing(QSize client);
    void makeRoomForChart();
    QSize naturalFrameSize() const;
    void applyDockSizes();

    Form1& form_;
    QWidget* client_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QListWidget* list_ = nullptr;
    QWidget* bufferEditing_ = nullptr;
    SequenceChartWindow* chart_ = nullptr;
    QDockWidget* chartDock_ = nullptr;
    QDockWidget* boardDock_ = nullptr;
    // The screen's room the window was last fitted into.
    QRect room_;
    QSize boardPreferred_;
    QSize boardSmallest_;
    // The board dock's width or height still to be given it.
    std::pair<int, Qt::Orientation> boardSize_{};
    QAction* chartItem_ = nullptr;
    bool asking_ = true;
};

}  // namespace tolvane::gui
