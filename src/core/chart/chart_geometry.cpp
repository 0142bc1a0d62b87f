/*
 * Converts between pixels and the time and position of steps, and from that does the hit tests and
 * chooses where axis ticks and step numbers go. Horizontally, xOf and msAt share the view, which
 * the constructor has already clamped to the timeline. Vertically, the whole plot is one scale
 * until setLanes numbers the shown channels; from then on the overloads that take a channel work
 * inside the band laneArea gives them. The hit tests are built on these conversions, so they
 * follow zoom and scrolling without state of their own.
 */
#include "chart/chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvane {

ChartView ChartView::clamped(std::int64_t totalMs) const {
    ChartView v = *this;
    const auto total = static_cast<double>(totalMs);
    // A sequence of 5000 ms may be zoomed 50 times, one of 60000 ms only up to kMaxZoom, as 600 is
    // beyond it. The outer max keeps the upper bound at 1 for sequences under 100 ms, since
    // std::clamp needs its bounds in order.
    const double finest = std::max(1.0, std::min(kMaxZoom, total / kShortestSpanMs));
    v.zoom = std::clamp(zoom, 1.0, finest);
    // Needs the zoom just clamped: 1000 ms at zoom 4 shows 250 ms, so the latest start is 750.
    v.startMs = std::clamp(startMs, 0.0, std::max(0.0, total - total / v.zoom));
    return v;
}

double ChartGeometry::xOf(double ms) const {
    const double span = view_.spanMs(timeline_.totalMs());
    // An empty timeline has no span to divide by.
    if (span <= 0) return area_.left;
    return area_.left + (ms - view_.startMs) / span * area_.width;
}

double ChartGeometry::msAt(double x) const {
    if (area_.width <= 0) return view_.startMs;
    return view_.startMs + (x - area_.left) / area_.width * view_.spanMs(timeline_.totalMs());
}

int ChartGeometry::positionAt(double y) const {
    if (area_.height <= 0) return kMiddlePosition;
    // Pixels grow downwards and positions upwards, hence the subtraction. A quarter of the way
    // down gives 255 - 63.75 = 191.25, rounded to 191; a y outside the plot ends at 0 or 255.
    const double p = kMaxPosition - (y - area_.top) / area_.height * kMaxPosition;
    return static_cast<int>(std::lround(std::clamp(p, 0.0, double{kMaxPosition})));
}

void ChartGeometry::setLanes(const std::array<bool, kChannels>& shown) {
    laneCount_ = 0;
    // Shown channels are numbered without holes: with 0, 2 and 5 shown they get lanes 0, 1 and 2.
    // With none shown the count stays 0 and the plot counts as one without lanes.
    for (int c = 0; c < kChannels; ++c) laneOf_[c] = shown[c] ? laneCount_++ : -1;
}

PlotArea ChartGeometry::laneArea(int channel) const {
    if (!lanes()) return area_;
    if (channel < 0 || channel >= kChannels || laneOf_[channel] < 0)
        return {area_.left, area_.top, area_.width, 0};
    // The gap is taken from the bottom of each band: three lanes in 300 pixels start 100 apart and
    // are 96 high.
    const double pitch = area_.height / laneCount_;
    return {area_.left, area_.top + laneOf_[channel] * pitch, area_.width, std::max(0.0, pitch - kLaneGap)};
}

int ChartGeometry::laneAt(double y) const {
    if (!lanes()) return -1;
    if (y < area_.top || y > area_.top + area_.height || area_.height <= 0) return -1;
    // The bottom edge itself divides to laneCount_, one too many, so it is held to the last lane.
    // A y in a gap belongs to the lane above it.
    const int lane =
        std::min(laneCount_ - 1, static_cast<int>((y - area_.top) / (area_.height / laneCount_)));
    for (int c = 0; c < kChannels; ++c)
        if (laneOf_[c] == lane) return c;
    return -1;
}

double ChartGeometry::yOf(double position, int channel) const {
    if (!lanes()) return yOf(position);
    const PlotArea lane = laneArea(channel);
    const double p = std::clamp(position, 0.0, double{kMaxPosition});
    return lane.top + (kMaxPosition - p) / kMaxPosition * lane.height;
}

int ChartGeometry::positionAt(double y, int channel) const {
    if (!lanes()) return positionAt(y);
    const PlotArea lane = laneArea(channel);
    // A hidden channel has a band without height, which must not be divided by.
    if (lane.height <= 0) return kMiddlePosition;
    const double p = kMaxPosition - (y - lane.top) / lane.height * kMaxPosition;
    return static_cast<int>(std::lround(std::clamp(p, 0.0, double{kMaxPosition})));
}

bool ChartGeometry::inPlot(double x, double y) const {
    // The bottom edge counts as inside because position 0 is drawn on it; the right edge does not.
    return x >= area_.left && x < area_.left + area_.width && y >= area_.top && y <= area_.top + area_.height;
}

double ChartGeometry::yOf(double position) const {
    const double p = std::clamp(position, 0.0, double{kMaxPosition});
    return area_.top + (kMaxPosition - p) / kMaxPosition * area_.height;
}

ChartGeometry::Span ChartGeometry::columnSpan(int step) const {
    if (step < 0 || step >= timeline_.count()) return {};
    const ChartStep& s = timeline_.steps()[step];
    // Not cut to the plot: in a zoomed view either end may lie outside it, and callers check what
    // is in sight.
    return {xOf(static_cast<double>(s.startMs)), xOf(static_cast<double>(s.endMs()))};
}

int ChartGeometry::columnAt(double x) const {
    // In pixels, so that a column is hit exactly where it is drawn.
    const auto& steps = timeline_.steps();
    if (steps.empty() || x < area_.left || x >= area_.left + area_.width ||
        x >= xOf(static_cast<double>(timeline_.totalMs())))
        return -1;
    // Finds the first column starting right of x; the one before it holds x. With starts at 0, 100
    // and 200 pixels, x = 100 gives column 1.
    const auto after = std::upper_bound(steps.begin(), steps.end(), x, [this](double at, const ChartStep& s) {
        return at < xOf(static_cast<double>(s.startMs));
    });
    return static_cast<int>(after - steps.begin()) - 1;
}

int ChartGeometry::edgeAt(double x, double reach) const {
    const auto& steps = timeline_.steps();
    if (steps.empty() || x < area_.left - reach || x > area_.left + area_.width + reach) return -1;
    const double ms = msAt(x);
    const auto after = std::upper_bound(steps.begin(), steps.end(), ms, [](double at, const ChartStep& s) {
        return at < static_cast<double>(s.startMs);
    });
    // The margin of reach lets the time fall before the first step or after the last, so the index
    // is clamped.
    const int at = std::clamp(static_cast<int>(after - steps.begin()) - 1, 0, timeline_.count() - 1);
    int best = -1;
    double nearest = reach;
    for (int i = std::max(0, at - 1); i <= std::min(timeline_.count() - 1, at + 1); ++i) {
        const double right = columnSpan(i).right;
        // An edge out of sight cannot be taken.
        if (right < area_.left || right > area_.left + area_.width + 0.5) continue;
        const double d = std::abs(right - x);
        // Less-or-equal makes reach itself count and lets the later column win a tie: with edges
        // at 100 and 110 and x = 105, the second is taken.
        if (d <= nearest) {
            nearest = d;
            best = i;
        }
    }
    return best;
}

std::int64_t ChartGeometry::tickStepMs(double minSpacing) const {
    const double total = view_.spanMs(timeline_.totalMs());
    if (total <= 0 || area_.width <= 0) return 0;
    const double pixelsPerMs = area_.width / total;
    // At 0.1 pixels per ms and a spacing of 60, 500 ms gives 50 pixels and 1000 ms gives 100, so
    // 1000 is returned. The test against the total ends the search however large the spacing asked
    // for.
    for (std::int64_t decade = 1;; decade *= 10)
        for (std::int64_t m : {1, 2, 5})
            if (static_cast<double>(m * decade) * pixelsPerMs >= minSpacing ||
                m * decade >= timeline_.totalMs())
                return m * decade;
}

std::vector<std::int64_t> ChartGeometry::timeTicksMs(double minSpacing) const {
    std::vector<std::int64_t> ticks;
    const std::int64_t step = tickStepMs(minSpacing);
    if (step <= 0) return ticks;
    const double end = view_.startMs + view_.spanMs(timeline_.totalMs());
    // Starts at the first multiple of the step in sight: a view from 2300 ms with a step of 1000
    // begins at 3000. The small allowance keeps a tick that falls on the end when rounding puts
    // the end just below it.
    for (auto t = static_cast<std::int64_t>(std::ceil(view_.startMs / static_cast<double>(step))) * step;
         static_cast<double>(t) <= end + 1e-6; t += step)
        ticks.push_back(t);
    return ticks;
}

std::vector<int> ChartGeometry::labelledColumns(double labelWidth) const {
    std::vector<int> labelled;
    const int n = timeline_.count();
    if (n == 0 || area_.width <= 0) return labelled;
    // The stride comes from the average width: 600 pixels at zoom 2 with 40 steps make 30 each, so
    // labels 50 wide go on every 2nd column.
    const double average = area_.width * view_.zoom / n;
    int stride = 1;
    for (int k : {1, 2, 5, 10, 20, 50, 100, 200}) {
        stride = k;
        if (average * k >= labelWidth) break;
    }
    double lastRight = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; i += stride) {
        const Span span = columnSpan(i);
        const double centre = (span.left + span.right) / 2;
        if (centre < area_.left || centre > area_.left + area_.width) continue;
        // Steps shorter than the average can still crowd their labels. With a width of 30 and
        // centres at 50 and 70, the second would start at 55, before the first ends at 65, and is
        // left out.
        if (centre - labelWidth / 2 < lastRight) continue;
        labelled.push_back(i);
        lastRight = centre + labelWidth / 2;
    }
    return labelled;
}

}  // namespace tolvane
