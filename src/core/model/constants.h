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
// A position's servo angle in degrees: the middle is 0, a step half a degree.
inline constexpr double kPositionsPerDegree = 2.0;
constexpr double angleOf(double position) { return (position - kMiddlePosition) / kPositionsPerDegree; }
// The board keeps durations in whole units of 20 ms.
inline constexpr int kDurationUnitMs = 20;
// The step-time box goes up to this; Add refuses what the store cannot hold.
inline constexpr int kMaxStepTimeEntryMs = 1000000;
// The port list offers Comm1 to Comm8.
inline constexpr int kCommPorts = 8;
// The store keeps a duration as a signed 16-bit number.
inline constexpr int kMaxStoredDuration = INT16_MAX;

}  // namespace tolvane
