/*
 * Finds, corrects and words the stored positions that lie outside a robot profile's limits. The
 * search and the correction walk the store through one shared visitor, so both cover the same
 * steps. The text functions work from the breaches and the profile alone and never touch the
 * store.
 */
#include "robot/limit_check.h"

#include <algorithm>

namespace tolvane {

namespace {

// A `sequence` other than kAllSequences is used as an index as it is, so it must be 0 to 15.
template <typename Visit>
void eachPosition(const SequenceStore& store, int sequence, Visit visit) {
    const int first = sequence == kAllSequences ? 0 : sequence;
    const int last = sequence == kAllSequences ? kSequences - 1 : sequence;
    for (int s = first; s <= last; ++s) {
        // A stored count outside 0 to 256 is cut to that range, which keeps the walk inside the
        // arrays: -1 visits nothing, 300 visits 256 steps.
        const int count = std::clamp<int>(store.SeqStepCount[s], 0, kSteps);
        for (int t = 0; t < count; ++t)
            for (int c = 0; c < kChannels; ++c) visit(s, t, c);
    }
}

}  // namespace

std::vector<LimitBreach> limitBreaches(const SequenceStore& store, const RobotProfile& profile,
                                       int sequence) {
    std::vector<LimitBreach> found;
    eachPosition(store, sequence, [&](int s, int t, int c) {
        const int p = store.SeqData[s].Positions[t][c];
        const ChannelProfile& ch = profile.channels[c];
        // A position equal to a limit is no breach. The limit stored also tells the side: 220
        // against a max of 200 keeps 200, and above() then finds 220 > 200.
        if (p < ch.min) found.push_back({s, t, c, p, ch.min});
        if (p > ch.max) found.push_back({s, t, c, p, ch.max});
    });
    return found;
}

bool clampToLimits(SequenceStore& store, const RobotProfile& profile, int sequence) {
    bool moved = false;
    eachPosition(store, sequence, [&](int s, int t, int c) {
        std::uint8_t& p = store.SeqData[s].Positions[t][c];
        const auto clamped = static_cast<std::uint8_t>(profile.clamp(c, p));
        // Compared before the write below, which would make the two equal.
        moved = moved || clamped != p;
        p = clamped;
    });
    return moved;
}

std::string breachText(const LimitBreach& b, const RobotProfile& profile) {
    return "Sequence " + std::to_string(b.sequence) + ", step " + std::to_string(b.step) + ": " +
           profile.channelLabel(b.channel) + " at " + std::to_string(b.position) + ", " +
           (b.above() ? "above its max " : "below its min ") + std::to_string(b.limit);
}

std::string breachList(const std::vector<LimitBreach>& breaches, const RobotProfile& profile,
                       std::size_t most) {
    std::string text;
    for (std::size_t i = 0; i < breaches.size() && i < most; ++i)
        text += breachText(breaches[i], profile) + "\n";
    // With `most` at 12, 15 breaches give 12 lines and then "and 3 more".
    if (breaches.size() > most) text += "and " + std::to_string(breaches.size() - most) + " more\n";
    return text;
}

std::string offsetRefusal(const RobotProfile& profile, int channel, bool above) {
    const ChannelProfile& ch = profile.channels[channel];
    const int limit = above ? ch.max : ch.min;
    // The offset counts from the middle position: a max of 200 gives 200 - 128 = 72, a min of 60
    // gives -68.
    return profile.channelLabel(channel) + " cannot go " + (above ? "above its max " : "below its min ") +
           std::to_string(limit) + " (offset " + std::to_string(limit - kMiddlePosition) + ").";
}

std::string limitsQuestion(const std::vector<LimitBreach>& breaches, const RobotProfile& profile) {
    return "Steps Beyond the Robot's Limits!\n\n" + breachList(breaches, profile) +
           "\n\"Clamp\" brings them to the limits (Undo takes it back), \"Go On\" uses them as they are.";
}

}  // namespace tolvane
