#pragma once

#include <array>
#include <cstdint>

#include "chart/chart_geometry.h"
#include "chart/chart_timeline.h"
#include "model/constants.h"
#include "model/sequence_data.h"

namespace tolvane {

// What a press on the plot takes hold of, and what moving it to another
// point makes of the step: the gestures of the chart in numbers.
class ChartDrag {
public:
    enum class Kind { None, Level, Duration, Column };
    // How near the pointer must come to a level or an edge, in pixels.
    static constexpr double kLevelReach = 5;
    static constexpr double kEdgeReach = 4;

    // A column's right edge first, then the nearest shown level in the
    // column, else the column itself; nothing outside the steps.
    static ChartDrag press(const ChartGeometry& g, const ChartTimeline& t,
                           const std::array<bool, kChannels>& shown, double x, double y);

    Kind kind() const { return kind_; }
    int step() const { return step_; }
    // The level taken hold of, for a level drag.
    int channel() const { return channel_; }

    // The step's rows with the level dragged to y: the channel taken hold of,
    // or every shown channel by as much (each kept within 0 to 255).
    StepRows levelAt(const ChartGeometry& g, double y, bool allShown) const;
    // The step's rows with its right edge dragged to x: the duration in whole
    // 20 ms units, or in exact milliseconds, from 20 ms to the longest the store keeps.
    StepRows durationAt(const ChartGeometry& g, double x, bool exact) const;
    static std::int32_t snapDuration(double ms, bool exact);

    // The position or duration as the drag leaves it now, to be shown beside the pointer.
    const StepRows& original() const { return original_; }

private:
    Kind kind_ = Kind::None;
    int step_ = -1;
    int channel_ = -1;
    // Where the level was against where it was taken, so it does not jump to the pointer.
    double grabOffset_ = 0;
    StepRows original_{};
    std::array<bool, kChannels> shown_{};
};

}  // namespace tolvane
