#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "model/constants.h"
#include "robot/robot_profile.h"
#include "sim/board.h"

class QPainter;

namespace tolvane::gui {

// The board's twelve servos as horns on dials, each at the angle the board
// holds it now; no motion is drawn that the board did not make.
class BoardView : public QWidget {
public:
    explicit BoardView(const sim::Board& board, QWidget* parent = nullptr);

    // Takes the positions the board holds now and repaints what moved.
    void refresh();

    // Degrees from straight up, clockwise positive: -64 to 63.5.
    double shownAngle(int channel) const { return tolvane::angleOf(shown_[channel]); }
    // The text under the channel's dial: its position and angle.
    QString numberText(int channel) const;
    // "Ch 4" or "Ch 4 jaw": the name above it.
    QString channelText(int channel) const;
    // Names the dials and draws each channel's limits on its sweep.
    void setRobotProfile(const RobotProfile& profile);

    QSize sizeHint() const override { return {480, 470}; }

    // How the twelve dials are set out.
    struct Grid {
        int columns = 4;
        int rows = 3;
        double dial = 0;
    };
    QSize minimumSizeHint() const override { return {300, 280}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What stays while the horn moves (card, dial, sweep, ticks, caption), and what moves.
    void paintCard(QPainter& painter, const QRectF& cell, int channel, double fontPixels) const;
    void paintCaption(QPainter& painter, const QRectF& cell, int channel, double fontPixels) const;
    // Into `copy` first when it is given, drawn once for the horns that stand alike, then copied.
    void paintHorn(QPainter& painter, const QRectF& cell, int channel, double fontPixels,
                   QPixmap* copy = nullptr) const;
    QRectF cellRect(const Grid& grid, int channel) const;
    QString describe() const;
    struct HornPiece {
        QPainterPath shape;
        QColor colour;
    };
    // The horn's parts, bottom first, at the origin pointing up, for a dial of radius r.
    const std::vector<HornPiece>& hornFor(double r) const;

    const sim::Board& board_;
    RobotProfile profile_;
    std::array<std::uint8_t, kChannels> shown_ = sim::kRestPositions;
    QPixmap background_;
    QFont backgroundFont_;
    mutable std::vector<HornPiece> horn_;
    mutable double hornRadius_ = -1;
};

}  // namespace tolvane::gui
