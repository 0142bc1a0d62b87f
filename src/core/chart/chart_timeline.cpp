/*
 * Lays the lines of the step list end to end in time and finds the step at a given moment. The
 * constructor takes a snapshot of list and buffer, so a later edit needs a new timeline; withStep
 * gives a changed copy for previews.
 */
#include "chart/chart_timeline.h"

#include <algorithm>

#include "emu/pc_emulator.h"

namespace tolvane {

ChartTimeline::ChartTimeline(const ListBox& list, const SequenceData& data) {
    const int n = std::min(list.ListCount(), kSteps);
    steps_.reserve(n);
    std::int64_t at = 0;
    for (int i = 0; i < n; ++i) {
        const StepRows& rows = data.EditBuffer[i];
        ChartStep step;
        step.startMs = at;
        step.durationMs = rows[kDurationRow];
        // Starts add up the holds, not the typed durations, so columns change when the emulator
        // moves on.
        step.holdMs = PcEmulator::holdFor(rows[kDurationRow]);
        for (int c = 0; c < kChannels; ++c) step.positions[c] = rows[c];
        step.breakpoint = rows[kBreakRow] > 0;
        at += step.holdMs;
        steps_.push_back(step);
    }
    // A second pass, because the first step is compared with the last. A lone step is compared
    // with itself.
    for (int i = 0; i < n; ++i) {
        ChartStep& step = steps_[i];
        const ChartStep& before = steps_[i > 0 ? i - 1 : n - 1];
        step.line = lineLoad(changedChannels(before.positions, step.positions), step.holdMs);
    }
}

int ChartTimeline::stepAt(double ms) const {
    if (steps_.empty()) return -1;
    const auto after = std::upper_bound(steps_.begin(), steps_.end(), ms, [](double at, const ChartStep& s) {
        return at < static_cast<double>(s.startMs);
    });
    return std::clamp(static_cast<int>(after - steps_.begin()) - 1, 0, count() - 1);
}

ChartTimeline ChartTimeline::withStep(int step, const StepRows& rows) const {
    ChartTimeline t = *this;
    if (step < 0 || step >= count()) return t;
    ChartStep& s = t.steps_[step];
    for (int c = 0; c < kChannels; ++c) s.positions[c] = rows[c];
    s.durationMs = rows[kDurationRow];
    s.holdMs = PcEmulator::holdFor(rows[kDurationRow]);
    // Must run upwards, as each start is taken from the end just corrected before it.
    for (int i = step + 1; i < count(); ++i) t.steps_[i].startMs = t.steps_[i - 1].endMs();
    return t;
}

}  // namespace tolvane
