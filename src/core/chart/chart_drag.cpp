/*
 * Turns a press on the plot, and the points the pointer moves to afterwards, into new rows for one
 * step. The press settles what is held and copies the step's values; the level and duration
 * functions work from that copy, not from their last result, so a drag can go back and forth
 * without drift. Asked about another kind of drag, they return the copy unchanged.
 */
#include "chart/chart_drag.h"

#include <algorithm>
#include <cmath>

#include "editor/step_duration.h"

namespace tolvane {

ChartDrag ChartDrag::press(const ChartGeometry& g, const ChartTimeline& t,
                           const std::array<bool, kChannels>& shown, double x, double y) {
    ChartDrag drag;
    drag.shown_ = shown;
    const PlotArea& a = g.area();
    if (y < a.top - kLevelReach || y > a.top + a.height + kLevelReach) return drag;
    const auto take = [&](Kind kind, int step) {
        drag.kind_ = kind;
        drag.step_ = step;
        const ChartStep& s = t.steps()[step];
        for (int c = 0; c < kChannels; ++c) drag.original_[c] = s.positions[c];
        drag.original_[kDurationRow] = s.durationMs;
        drag.original_[kBreakRow] = s.breakpoint ? 1 : 0;
    };
    // A narrow column keeps most of its width for its levels.
    int edge = g.edgeAt(x, kEdgeReach);
    if (edge >= 0) {
        const auto span = g.columnSpan(edge);
        // A column 9 pixels wide gives its edge 3 pixels; the floor of 1 keeps the edge of a very
        // thin one reachable.
        if (std::abs(span.right - x) > std::max(1.0, (span.right - span.left) / 3)) edge = -1;
    }
    if (edge >= 0) {
        take(Kind::Duration, edge);
        return drag;
    }
    const int column = g.columnAt(x);
    if (column < 0) return drag;
    take(Kind::Column, column);
    double nearest = kLevelReach;
    // In lanes only the lane under the pointer; over each other, the first
    // channel is drawn on top.
    const int lane = g.laneAt(y);
    for (int c = 0; c < kChannels; ++c) {
        if (!shown[c] || (g.lanes() && c != lane)) continue;
        const double d = std::abs(g.yOf(t.steps()[column].positions[c], c) - y);
        // The tie counts only while no channel is held: a level exactly at the reach is still
        // taken, and of equally near ones the first wins.
        if (d < nearest || (d == nearest && drag.channel_ < 0)) {
            nearest = d;
            drag.channel_ = c;
        }
    }
    if (drag.channel_ >= 0) {
        drag.kind_ = Kind::Level;
        drag.grabOffset_ = g.yOf(drag.original_[drag.channel_], drag.channel_) - y;
    }
    return drag;
}

StepRows ChartDrag::levelAt(const ChartGeometry& g, double y, bool allShown) const {
    StepRows rows = original_;
    if (kind_ != Kind::Level) return rows;
    const int to = g.positionAt(y + grabOffset_, channel_);
    if (!allShown) {
        rows[channel_] = to;
        return rows;
    }
    // Each channel is clamped alone: moved by 10, levels 250 and 100 become 255 and 110.
    const int by = to - original_[channel_];
    for (int c = 0; c < kChannels; ++c)
        if (shown_[c]) rows[c] = std::clamp(original_[c] + by, 0, kMaxPosition);
    return rows;
}

std::int32_t ChartDrag::snapDuration(double ms, bool exact) { return snapStepDuration(ms, exact); }

StepRows ChartDrag::durationAt(const ChartGeometry& g, double x, bool exact) const {
    StepRows rows = original_;
    if (kind_ != Kind::Duration) return rows;
    const ChartTimeline& t = g.timeline();
    const double start = static_cast<double>(t.steps()[step_].startMs);
    // A step starting at 400 ms, dragged to 1000 ms, gives 600 before snapping.
    rows[kDurationRow] = snapDuration(g.msAt(x) - start, exact);
    return rows;
}

}  // namespace tolvane
