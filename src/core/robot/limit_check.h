#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/sequence_data.h"
#include "robot/robot_profile.h"

namespace tolvane {

// A stored position beyond its channel's limit: `limit` is the min it is
// below or the max it is above.
struct LimitBreach {
    int sequence = 0;
    int step = 0;
    int channel = 0;
    int position = 0;
    int limit = 0;
    bool above() const { return position > limit; }
    bool operator==(const LimitBreach&) const = default;
};

inline constexpr int kAllSequences = -1;

// In sequence, step and channel order.
std::vector<LimitBreach> limitBreaches(const SequenceStore& store, const RobotProfile& profile,
                                       int sequence = kAllSequences);
// Brings every breach to its limit; says whether anything moved.
bool clampToLimits(SequenceStore& store, const RobotProfile& profile, int sequence = kAllSequences);

// "Sequence 2, step 5: Ch4 jaw at 220, above its max 200".
std::string breachText(const LimitBreach& breach, const RobotProfile& profile);
// One line each, the first `most` of them and how many more there are.
std::string breachList(const std::vector<LimitBreach>& breaches, const RobotProfile& profile,
                       std::size_t most = 12);

// The question before a play or a programming that would reach a breach, and its answers.
inline constexpr const char* kLimitsTitle = "Program";
inline constexpr const char* kClampChoice = "Clamp";
inline constexpr const char* kGoOnChoice = "Go On";
inline constexpr const char* kCancelChoice = "Cancel";
// The note when an offset typed goes past the channel's limit: "Ch4 jaw cannot go above its max 200 (offset
// 72)."
std::string offsetRefusal(const RobotProfile& profile, int channel, bool above);

std::string limitsQuestion(const std::vector<LimitBreach>& breaches, const RobotProfile& profile);

}  // namespace tolvane
