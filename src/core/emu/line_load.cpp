/*
 * Compares each step of a stored sequence with the one played before it, to find those whose
 * changed channels need more line time than the step is held, and words such a result as text.
 */
#include "emu/line_load.h"

#include <algorithm>
#include <cmath>

#include "emu/pc_emulator.h"

namespace tolvane {

std::vector<int> stepsOverLine(const SequenceStore& store, int seq) {
    std::vector<int> over;
    const int n = std::clamp<int>(store.SeqStepCount[seq], 0, kSteps);
    const auto& steps = store.SeqData[seq];
    for (int j = 0; j < n; ++j) {
        // A sequence of one step is compared with itself: no channel changes, so it is not
        // reported.
        const int before = j > 0 ? j - 1 : n - 1;
        const LineLoad load = lineLoad(changedChannels(steps.Positions[before], steps.Positions[j]),
                                       PcEmulator::holdFor(steps.Durations[j]));
        // At a 20 ms hold, eight changed channels fit (18.3 ms) and nine do not (20.6 ms).
        if (load.overLine()) over.push_back(j);
    }
    return over;
}

std::string overLineText(const LineLoad& load) {
    return "the line carries this pose in " + std::to_string(std::lround(load.lineMs)) +
           " ms; the step lasts " + std::to_string(load.holdMs) + " ms";
}

}  // namespace tolvane
