#pragma once

#include <QFont>
#include <QPen>
#include <QRect>
#include <QSize>
#include <QVector>

#include "chart/chart_geometry.h"
#include "chart/sequence_chart.h"

class QPainter;

namespace tolvane::gui {

// Draws the chart in layers, so that the window can keep the steps as
// pictures and repaint only what the selection and the playhead change; an
// image of the chart draws all of them on one painter.
class ChartRenderer {
public:
    ChartRenderer(SequenceChart& chart, QFont font) : chart_(chart), font_(std::move(font)) {}

    void setFont(const QFont& font) { font_ = font; }
    // Where the plot goes in a chart of this size: room for the numbers around it.
    PlotArea plotArea(QSize size) const;

    // Axes, grid, the columns with their numbers, breakpoints, or the hint when there are no steps.
    void paintBackground(QPainter& p, const ChartGeometry& g, const ChartTimeline& t, QSize size) const;
    // One line per shown channel, each step a flat stretch as long as its column.
    void paintLines(QPainter& p, const ChartGeometry& g, const ChartTimeline& t) const;
    void paintSelection(QPainter& p, const ChartGeometry& g, int step) const;
    void paintPlayhead(QPainter& p, const ChartGeometry& g, int x) const;
    // The names and line styles of the shown channels in a row, for an image.
    void paintLegend(QPainter& p, QRect row) const;

    // What the selection of a step or a playhead at x covers.
    QRect columnRect(const ChartGeometry& g, int step) const;
    QRect playheadRect(const ChartGeometry& g, int x) const;
    int legendHeight() const;

    static QColor channelColour(int channel);
    // The mark of a step that asks more than the line carries.
    static const QColor kOverLine;
    // A channel's line, as the legend shows it.
    static QPen channelPen(int channel);

private:
    static void appendStretch(QVector<QRect>& rects, QPoint a, QPoint b, bool dashed, int& phase);

    SequenceChart& chart_;
    QFont font_;
};

}  // namespace tolvane::gui
