#pragma once

#include <cstdint>

namespace tolvane {

inline constexpr int kChannels = 12;
inline constexpr int kSteps = 256;
inline constexpr int kSequences = 16;
inline constexpr int kBufferRows = 14;
inline constexpr int kDurationRow = 12;
inline constexpr int kBreakRow = 13;
inline constexpr int kBytesPerStep = 14;
inline constexpr int kFlashBytes = 24064;
inline constexpr int kMiddlePosition = 128;
inline constexpr int kMaxPosition = 255;
// The store keeps a duration as a signed 16-bit number.
inline constexpr int kMaxStoredDuration = INT16_MAX;

}  // namespace tolvane
