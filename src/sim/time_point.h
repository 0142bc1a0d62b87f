#pragma once

#include <chrono>

namespace tolvane::sim {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

// One byte on the line at 9600 bit/s, 8N2: a start bit, eight data bits, two stop bits.
inline constexpr std::chrono::nanoseconds kByteTime{11'000'000'000LL / 9600};

}  // namespace tolvane::sim
