#pragma once

#include <chrono>

#include "link/board_protocol.h"

namespace tolvane::sim {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

// One byte on the line at 9600 bit/s, 8N2.
inline constexpr std::chrono::nanoseconds kByteTime = board::kByteTime;

}  // namespace tolvane::sim
