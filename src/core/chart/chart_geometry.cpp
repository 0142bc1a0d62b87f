/*
 * Converts between the timeline's milliseconds and the plot's pixels, and picks ticks and labels
 * that have room. xOf is the base: column edges, hit testing and label centres go through it, so
 * they agree on where a step lies.
 */
#include "chart/chart_geometry.h"

#include <algorithm>
#include <limits>

namespace tolvane {

double ChartGeometry::xOf(double ms) const {
    const auto total = static_cast<double>(timeline_.totalMs());
    // An empty timeline has no length to divide by, so every time falls on the left edge.
    if (total <= 0) return area_.left;
    return area_.left + ms / total * area_.width;
}

double ChartGeometry::yOf(double position) const {
    const double p = std::clamp(position, 0.0, double{kMaxPosition});
    // Pixels grow downwards, hence the subtraction: 255 gives the top edge and 0 gives top +
    // height.
    return area_.top + (kMaxPosition - p) / kMaxPosition * area_.height;
}

ChartGeometry::Span ChartGeometry::columnSpan(int step) const {
    if (step < 0 || step >= timeline_.count()) return {};
    const ChartStep& s = timeline_.steps()[step];
    return {xOf(static_cast<double>(s.startMs)), xOf(static_cast<double>(s.endMs()))};
}

int ChartGeometry::columnAt(double x) const {
    // In pixels, so that a column is hit exactly where it is drawn.
    const auto& steps = timeline_.steps();
    if (steps.empty() || x >= xOf(static_cast<double>(timeline_.totalMs()))) return -1;
    // Finds the first step that starts right of x; the one before it is the hit. With starts at 0,
    // 100 and 300 pixels, x = 100 gives 2 - 1 = 1, so a shared edge belongs to the right column.
    // Left of the first start the result is -1.
    const auto after = std::upper_bound(steps.begin(), steps.end(), x, [this](double at, const ChartStep& s) {
        return at < xOf(static_cast<double>(s.startMs));
    });
    return static_cast<int>(after - steps.begin()) - 1;
}

std::int64_t ChartGeometry::tickStepMs(double minSpacing) const {
    const auto total = static_cast<double>(timeline_.totalMs());
    if (total <= 0 || area_.width <= 0) return 0;
    const double pixelsPerMs = area_.width / total;
    // Tries 1, 2, 5, 10, 20 and so on. At 2000 ms over 400 pixels with minSpacing 50, 200 ms gives
    // 40 pixels and 500 ms gives 100, so 500 is returned. Reaching the total length also ends the
    // search.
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
    for (std::int64_t t = 0; t <= timeline_.totalMs(); t += step) ticks.push_back(t);
    return ticks;
}

std::vector<int> ChartGeometry::labelledColumns(double labelWidth) const {
    std::vector<int> labelled;
    const int n = timeline_.count();
    if (n == 0 || area_.width <= 0) return labelled;
    const double average = area_.width / n;
    int stride = 1;
    for (int k : {1, 2, 5, 10, 20, 50, 100, 200}) {
        // If no stride is wide enough, the last one, 200, stays. With 50 columns on 400 pixels the
        // average is 8, so a label 20 wide takes stride 5.
        stride = k;
        if (average * k >= labelWidth) break;
    }
    double lastRight = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; i += stride) {
        const Span span = columnSpan(i);
        const double centre = (span.left + span.right) / 2;
        // The stride rests on the average width, so short steps can still crowd; a label that
        // would overlap the last one kept is dropped.
        if (centre - labelWidth / 2 < lastRight) continue;
        labelled.push_back(i);
        lastRight = centre + labelWidth / 2;
    }
    return labelled;
}

}  // namespace tolvane
