#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "controls/list_box.h"
#include "emu/line_load.h"
#include "model/constants.h"
#include "model/sequence_data.h"

namespace tolvane {

// One step of the chart: a column from its start for as long as the PC
// emulator holds it.
struct ChartStep {
    std::int64_t startMs = 0;
    std::int32_t holdMs = 0;
    // As the step holds it; the hold is never shorter than the emulator's shortest.
    std::int32_t durationMs = 0;
    std::array<std::int32_t, kChannels> positions{};
    bool breakpoint = false;
    // What playing it asks of the line, against the step before it (the first against the last).
    LineLoad line;

    std::int64_t endMs() const { return startMs + holdMs; }
    bool operator==(const ChartStep&) const = default;
};

// The steps of the shown sequence laid out in time: the lines of the list,
// with the numbers the editor and the emulator work from.
class ChartTimeline {
public:
    ChartTimeline() = default;
    ChartTimeline(const ListBox& list, const SequenceData& data);

    const std::vector<ChartStep>& steps() const { return steps_; }
    int count() const { return static_cast<int>(steps_.size()); }
    bool empty() const { return steps_.empty(); }
    std::int64_t totalMs() const { return steps_.empty() ? 0 : steps_.back().endMs(); }

    // The step held at ms: the first before the start, the last after the end; -1 with none.
    int stepAt(double ms) const;

    // The same steps with one of them as a drag shows it, the later ones moved with it.
    ChartTimeline withStep(int step, const StepRows& rows) const;

    bool operator==(const ChartTimeline&) const = default;

private:
    std::vector<ChartStep> steps_;
};

}  // namespace tolvane
