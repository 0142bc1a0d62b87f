#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <cstdint>

#include "model/constants.h"
#include "robot/robot_profile.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;

namespace tolvane::gui {

class BoardView;
class SimulatedPort;

// The simulated board in a window of its own: its servos, what it plays, its
// flash, the frames it was sent, and the faults a user can switch on.
// Closing it only hides it. The port must outlive the window. Made narrow,
// it puts its panels under the servos instead of beside them.
class BoardWindow : public QMainWindow {
public:
    explicit BoardWindow(SimulatedPort& port, QWidget* parent = nullptr);

    // Whether the panels are under the servos.
    bool narrow() const;
    // The window at the size it opens with, and the smallest at which it is
    // still legible (narrow), both without the window manager's frame.
    static constexpr QSize kPreferredSize{760, 520};
    QSize smallestLegibleSize() const { return smallest_; }

    // Shows the board as it is now.
    void refresh();

    BoardView* view() const { return view_; }
    // The robot's names and limits on the dials.
    void setRobotProfile(const RobotProfile& profile);
    QListWidget* frames() const { return frames_; }

    // Changes are shown at most this often, and not at all while hidden.
    static constexpr int kRefreshMs = 30;
    // The frames list moves at most this often: a log scrolling faster is not read, and
    // redrawing its lines costs more than the dials.
    static constexpr int kFramesRefreshMs = 100;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildStatus();
    QWidget* buildFlash();
    QWidget* buildFaults();
    QWidget* buildFrames();
    void boardChanged();
    void refreshFlash();
    void refreshFrames();
    void setNarrow(bool narrow);

    SimulatedPort& port_;
    QWidget* side_ = nullptr;
    QBoxLayout* layout_ = nullptr;
    QSize smallest_;
    QSize wideSmallest_;
    BoardView* view_ = nullptr;
    QLabel* control_ = nullptr;
    QLabel* player_ = nullptr;
    QProgressBar* flashBar_ = nullptr;
    std::array<QLabel*, kSequences> stepCells_{};
    QCheckBox* noAck_ = nullptr;
    QCheckBox* wrongAck_ = nullptr;
    QCheckBox* unplugged_ = nullptr;
    QListWidget* frames_ = nullptr;
    std::uint64_t framesShown_ = 0;
    QTimer refreshTimer_;
    QTimer framesTimer_;
    bool framesPending_ = false;
};

}  // namespace tolvane::gui
