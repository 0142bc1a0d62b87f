#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chart/chart_timeline.h"
#include "model/constants.h"

namespace tolvane {

// Where the plot sits in the chart, in pixels.
struct PlotArea {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// The part of the timeline the plot shows: zoom 1 shows all of it, zoom 2
// half of it from startMs on.
struct ChartView {
    double zoom = 1;
    double startMs = 0;

    static constexpr double kMaxZoom = 256;
    // The zoom no finer than kShortestSpanMs over the plot, and a start that keeps the plot full.
    static constexpr double kShortestSpanMs = 100;
    ChartView clamped(std::int64_t totalMs) const;
    double spanMs(std::int64_t totalMs) const { return static_cast<double>(totalMs) / zoom; }
    bool operator==(const ChartView&) const = default;
};

// Maps the timeline onto a plot: time runs left to right, the part the view
// shows over the whole width, position 0 at the bottom and 255 at the top. It
// keeps a reference to the timeline, so it lives no longer than that.
class ChartGeometry {
public:
    ChartGeometry(const ChartTimeline& timeline, PlotArea area, ChartView view = {})
        : timeline_(timeline), area_(area), view_(view.clamped(timeline.totalMs())) {}

    const PlotArea& area() const { return area_; }
    const ChartView& view() const { return view_; }
    const ChartTimeline& timeline() const { return timeline_; }
    double xOf(double ms) const;
    double yOf(double position) const;
    // The inverse of xOf, and of yOf rounded to a whole position 0 to 255.
    double msAt(double x) const;
    int positionAt(double y) const;
    bool inPlot(double x, double y) const;

    // Lanes: each shown channel gets a band of its own, top to bottom in
    // channel order, instead of all of them over the whole plot.
    void setLanes(const std::array<bool, kChannels>& shown);
    bool lanes() const { return laneCount_ > 0; }
    int laneCount() const { return laneCount_; }
    // The band of a channel (the whole plot without lanes); empty for a hidden one.
    PlotArea laneArea(int channel) const;
    // The channel whose lane is under y, or -1.
    int laneAt(double y) const;
    // A channel's position on its lane, and back.
    double yOf(double position, int channel) const;
    int positionAt(double y, int channel) const;
    static constexpr double kLaneGap = 4;

    struct Span {
        double left = 0;
        double right = 0;
    };
    Span columnSpan(int step) const;
    // The column under x, or -1 where no step is or x is outside the plot.
    int columnAt(double x) const;
    // The column whose right edge is within `reach` pixels of x, nearest first, or -1.
    int edgeAt(double x, double reach) const;

    // Ticks of the time axis: a step of 1, 2 or 5 times a power of ten
    // milliseconds, the finest that keeps them minSpacing pixels apart.
    std::int64_t tickStepMs(double minSpacing) const;
    std::vector<std::int64_t> timeTicksMs(double minSpacing) const;

    // The columns whose number is written above them: every one where they
    // fit, else every 2nd, 5th, 10th ..., and never one over its neighbour.
    std::vector<int> labelledColumns(double labelWidth) const;

    static constexpr std::array<int, 5> kPositionTicks{0, 64, 128, 192, 255};
    static constexpr std::array<int, 5> kAngleTicks{-60, -30, 0, 30, 60};

private:
    const ChartTimeline& timeline_;
    PlotArea area_;
    ChartView view_;
    std::array<int, kChannels> laneOf_{};
    int laneCount_ = 0;
};

}  // namespace tolvane
