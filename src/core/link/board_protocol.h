#pragma once

#include <chrono>
#include <cstdint>

#include "model/constants.h"

namespace tolvane::board {

inline constexpr std::uint8_t kControlOffFrame = 0;
inline constexpr std::uint8_t kControlOnFrame = 1;
inline constexpr std::uint8_t kProgramFrame = 2;
inline constexpr std::uint8_t kEmuStartFrame = 3;
inline constexpr std::uint8_t kEmuStopFrame = 4;
inline constexpr std::uint8_t kReadFrame = 6;
inline constexpr std::uint8_t kEraseFrame = 7;
inline constexpr std::uint8_t kResetFrame = 17;
inline constexpr std::uint8_t kAckByte = 255;
inline constexpr int kReadHeaderBytes = 66;
inline constexpr int kProgramHeaderBytes = 67;
inline constexpr int kBlockBytes = 256;

inline constexpr const char* kLineSettings = "9600,N,8,2";
// One byte on that line: a start bit, eight data bits, two stop bits.
inline constexpr std::chrono::nanoseconds kByteTime{11'000'000'000LL / 9600};
// A board gives a frame up when the PC falls silent this long in the middle of it.
inline constexpr std::chrono::milliseconds kFrameSilence{1000};
// Clocks on a line may run a little fast: an acknowledgement that comes while
// this many byte times of its block are still on their way counts all the same.
inline constexpr int kAckEarlyBytes = 8;

// Channels 0 to 7 have the codes 8 to 15, channels 8 to 11 the codes 40 to 43.
constexpr std::uint8_t positionCode(int channel) {
    return static_cast<std::uint8_t>(channel < 8 ? 8 + channel : 32 + channel);
}

// The channel a position frame's code names, or -1 when it names none.
constexpr int channelOfCode(std::uint8_t code) {
    for (int c = 0; c < kChannels; ++c)
        if (positionCode(c) == code) return c;
    return -1;
}

}  // namespace tolvane::board
