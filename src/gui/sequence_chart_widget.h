#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "chart/chart_drag.h"
#include "chart/sequence_chart.h"
#include "gui/chart_renderer.h"

namespace tolvane::gui {

// The plot of the chart window. The steps are drawn into two pictures, the
// background and the lines, whenever they change; a change of selection or a
// move of the playhead repaints only the columns and the strip it touches,
// from those pictures. While the PC emulator plays, the playhead moves at the
// screen's rate.
class SequenceChartWidget : public QWidget {
public:
    explicit SequenceChartWidget(SequenceChart& chart, QWidget* parent = nullptr);
    ~SequenceChartWidget() override;

    // The model changed; the window passes every change on.
    void chartChanged(SequenceChart::Change change);

    // The steps as last drawn, and where: for tests and the window's texts.
    const ChartTimeline& shownTimeline() const { return timeline_; }
    ChartGeometry chartGeometry() const { return geometryOf(timeline_); }
    std::optional<int> shownPlayheadX() const { return playheadX_; }
    bool animating() const { return frames_.isActive(); }

    // Draws both pictures again from the model, as after any change of the steps.
    void redrawAll();
    // The chart with a legend under it, as "Save Image…" writes it.
    QSize imageSize() const;
    void paintImage(QPainter& p);

    QSize sizeHint() const override { return {1000, 400}; }
    QSize minimumSizeHint() const override { return {360, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void markStepsChanged();
    // The background (when asked) and the lines of these steps, into the pictures.
    void drawPictures(const ChartTimeline& t, bool background);
    void cancelDrag();
    ChartGeometry geometryOf(const ChartTimeline& t) const {
        ChartGeometry g(t, plotArea_, view_);
        if (lanes_) g.setLanes(lanesShown_);
        return g;
    }
    void advancePlayhead();
    void updateAnimation();
    int columnAt(QPoint at) const;
    std::optional<int> playheadXNow();

    SequenceChart& chart_;
    ChartRenderer renderer_;
    ChartTimeline timeline_;
    // Worked out with the pictures, as it changes only with the size and the font.
    PlotArea plotArea_;
    ChartView view_;
    bool lanes_ = false;
    std::array<bool, kChannels> lanesShown_{};
    bool stale_ = true;
    QPixmap background_;
    QPixmap lines_;
    std::vector<int> shownSelection_;
    // The selected step is brought into sight once the command that chose it has ended.
    QTimer followLater_;
    std::optional<int> playheadX_;
    QTimer frames_;
    QElapsedTimer stepBegun_;

    ChartDrag drag_;
    bool scrubbing_ = false;
    bool banding_ = false;
    bool movingSelection_ = false;
    std::optional<int> scrubX_;
    bool dragging_ = false;
    std::optional<StepRows> preview_;
    QString dragText_;
    QRect dragTextRect_;
};

}  // namespace tolvane::gui
