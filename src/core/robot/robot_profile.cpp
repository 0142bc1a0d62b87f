/*
 * Checks a robot profile for faults and answers small questions about its channels. checkProfile
 * stops at the first fault, the profile's own name before the channels in order, and its result
 * converts to true when something is wrong. The per-channel lookups index without a bounds check,
 * so callers must pass 0 to kChannels - 1.
 */
#include "robot/robot_profile.h"

#include <algorithm>

namespace tolvane {

namespace {

bool nameSound(const std::string& name) {
    if (name.size() > kMaxProfileNameBytes) return false;
    // Control characters would break the table, the header's comment and the step lines;
    // C1 ones (C2 80 to C2 9F in UTF-8) act on terminals as well.
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Where plain char is signed, bytes from 0x80 up would be negative and count as below
        // 0x20, refusing every accented name.
        const auto u = static_cast<unsigned char>(name[i]);
        if (u < 0x20 || u == 0x7f) return false;
        if (u == 0xc2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9f) return false;
    }
    return true;
}

std::string range(int lowest, int highest) {
    return "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
}

}  // namespace

int RobotProfile::clamp(int channel, int position) const {
    const ChannelProfile& c = channels[channel];
    // std::clamp is undefined when its upper bound is below its lower; with min 200 and max 100
    // this gives 200 for every position.
    return std::clamp(position, c.min, std::max(c.min, c.max));
}

std::string RobotProfile::channelLabel(int channel) const {
    std::string label = "Ch" + std::to_string(channel);
    if (!channels[channel].name.empty()) label += " " + channels[channel].name;
    return label;
}

std::array<std::string, kChannels> RobotProfile::names() const {
    std::array<std::string, kChannels> all;
    for (int c = 0; c < kChannels; ++c) all[c] = channels[c].name;
    return all;
}

ProfileFault checkProfile(const RobotProfile& profile) {
    const std::string nameRule =
        "a name of at most " + std::to_string(kMaxProfileNameBytes) + " bytes without control characters";
    if (!nameSound(profile.name)) return {-1, "name", nameRule};
    for (int c = 0; c < kChannels; ++c) {
        const ChannelProfile& ch = profile.channels[c];
        if (!nameSound(ch.name)) return {c, "name", nameRule};
        if (ch.min < 0 || ch.min > kMaxPosition) return {c, "min", range(0, kMaxPosition)};
        if (ch.max < 0 || ch.max > kMaxPosition) return {c, "max", range(0, kMaxPosition)};
        if (ch.min > ch.max) return {c, "min", "at most the channel's max, " + std::to_string(ch.max)};
        // Min and max are known to be in order here, so min 50, max 200 and home 20 report "from
        // 50 to 200".
        if (ch.home < ch.min || ch.home > ch.max) return {c, "home", range(ch.min, ch.max) + " (min to max)"};
    }
    return {};
}

}  // namespace tolvane
