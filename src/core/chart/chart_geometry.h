#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chart/chart_timeline.h"

namespace tolvane {

// Where the plot sits in the chart, in pixels.
struct PlotArea {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Maps the timeline onto a plot: time runs left to right over the whole
// width, position 0 at the bottom and 255 at the top. It keeps a reference
// to the timeline, so it lives no longer than that.
class ChartGeometry {
public:
    ChartGeometry(const ChartTimeline& timeline, PlotArea area) : timeline_(timeline), area_(area) {}

    const PlotArea& area() const { return area_; }
    double xOf(double ms) const;
    double yOf(double position) const;

    struct Span {
        double left = 0;
        double right = 0;
    };
    Span columnSpan(int step) const;
    // The column under x, or -1 where no step is.
    int columnAt(double x) const;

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
};

}  // namespace tolvane
