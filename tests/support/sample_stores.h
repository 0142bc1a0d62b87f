#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/constants.h"
#include "model/sequence_data.h"

namespace tolvane::test {

// The first `steps` steps, spread over the sequences as the editor fills them,
// with positions that differ from step to step; step k (counted across the
// sequences, kSteps a sequence) lasts durationOf(k) ms.
template <typename Duration>
SequenceStore storeOfSteps(int steps, Duration durationOf) {
    SequenceStore store;
    int left = steps;
    for (int s = 0; s < kSequences && left > 0; ++s) {
        const int n = std::min(left, kSteps);
        store.SeqStepCount[s] = static_cast<std::int16_t>(n);
        for (int j = 0; j < n; ++j) {
            for (int c = 0; c < kChannels; ++c)
                store.SeqData[s].Positions[j][c] = static_cast<std::uint8_t>((s * 31 + j * 7 + c) % 256);
            store.SeqData[s].Durations[j] = static_cast<std::int16_t>(durationOf(s * kSteps + j));
        }
        left -= n;
    }
    return store;
}

// The same with durations in whole units.
inline SequenceStore storeOfSteps(int steps) {
    return storeOfSteps(steps, [](int k) { return kDurationUnitMs * ((k / kSteps + k % kSteps) % 300 + 1); });
}

struct NamedStore {
    std::string name;
    SequenceStore store;
};

// The stores every export is tried on: nothing, one step, a flash filled to
// its last whole step, every sequence in use, and the extremes of each field.
inline std::vector<NamedStore> sampleStores() {
    std::vector<NamedStore> stores{{"empty", {}}, {"one step", storeOfSteps(1)}};
    stores.push_back({"full flash", storeOfSteps(kFlashBytes / kBytesPerStep)});

    SequenceStore every;
    for (int s = 0; s < kSequences; ++s) {
        every.SeqStepCount[s] = static_cast<std::int16_t>(s + 1);
        for (int j = 0; j <= s; ++j) {
            every.SeqData[s].Positions[j].fill(static_cast<std::uint8_t>(s * 16 + j));
            every.SeqData[s].Durations[j] = static_cast<std::int16_t>(100 * (j + 1));
        }
    }
    stores.push_back({"all 16 sequences", every});

    // The last sequence full, so its offset is the largest there is; durations
    // the file keeps but the board rounds, clamps or splits over both bytes.
    SequenceStore extremes;
    const std::int16_t durations[] = {0, 10, 30, 250, 5110, 5120, INT16_MAX, INT16_MIN, -20, 20};
    extremes.SeqStepCount[0] = 1;
    extremes.SeqData[0].Positions[0].fill(255);
    extremes.SeqStepCount[15] = kSteps;
    for (int j = 0; j < kSteps; ++j) {
        for (int c = 0; c < kChannels; ++c)
            extremes.SeqData[15].Positions[j][c] = static_cast<std::uint8_t>((j + c) % 2 ? kMaxPosition : 0);
        extremes.SeqData[15].Durations[j] = durations[j % std::size(durations)];
    }
    stores.push_back({"extreme values", extremes});
    return stores;
}

}  // namespace tolvane::test
