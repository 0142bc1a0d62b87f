#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/constants.h"

namespace tolvane {

// A duration made by a gesture: in whole units of the board's 20 ms, or in
// exact milliseconds, from 20 ms to the longest the store keeps.
inline std::int32_t snapStepDuration(double ms, bool exact) {
    if (exact)
        return static_cast<std::int32_t>(
            std::clamp(std::lround(ms), long{kDurationUnitMs}, long{kMaxStoredDuration}));
    constexpr long longest = kMaxStoredDuration / kDurationUnitMs;
    const long units = std::clamp(std::lround(ms / kDurationUnitMs), 1L, longest);
    return static_cast<std::int32_t>(units * kDurationUnitMs);
}

}  // namespace tolvane
