#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/constants.h"

namespace tolvane {

// What one servo of the robot may do: its name, the positions it may be sent,
// where it rests, and whether its slider runs upside down on screen.
struct ChannelProfile {
    std::string name;
    int min = 0;
    int max = kMaxPosition;
    int home = kMiddlePosition;
    // Only the on-screen direction flips; positions stored and sent stay as they are.
    bool reversed = false;

    bool operator==(const ChannelProfile&) const = default;
};

// The robot's shape. Every default is the board as it is without one: each
// channel unnamed, 0 to 255, at home in the middle.
struct RobotProfile {
    std::string name;
    std::array<ChannelProfile, kChannels> channels{};

    bool operator==(const RobotProfile&) const = default;

    bool within(int channel, int position) const {
        return position >= channels[channel].min && position <= channels[channel].max;
    }
    int clamp(int channel, int position) const;
    // "Ch4" or "Ch4 jaw".
    std::string channelLabel(int channel) const;
    std::array<std::string, kChannels> names() const;
};

// The longest channel or profile name kept, in bytes.
inline constexpr std::size_t kMaxProfileNameBytes = 64;

// Why a profile cannot be used: which member of which channel, and what
// belongs there. Empty `member` means none: the profile is sound.
struct ProfileFault {
    int channel = -1;
    std::string member;
    std::string expected;
    explicit operator bool() const { return !member.empty(); }
};
ProfileFault checkProfile(const RobotProfile& profile);

}  // namespace tolvane
