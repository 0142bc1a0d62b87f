#include "cli/verify.h"

#include "link/flash_image.h"

namespace tolvane::cli {

SequenceStore asProgrammed(SequenceStore store) {
    for (int s = 0; s < kSequences; ++s)
        for (int j = 0; j < store.SeqStepCount[s]; ++j)
            store.SeqData[s].Durations[j] =
                static_cast<std::int16_t>(storedDuration(store.SeqData[s].Durations[j]));
    return store;
}

std::vector<RoundedDurations> roundedDurations(const SequenceStore& store) {
    std::vector<RoundedDurations> found;
    for (int s = 0; s < kSequences; ++s) {
        RoundedDurations r{s};
        for (int j = 0; j < store.SeqStepCount[s]; ++j) {
            const int d = store.SeqData[s].Durations[j];
            const int kept = storedDuration(d);
            if (kept == d) continue;
            if (r.count++ == 0) {
                r.firstStep = j;
                r.milliseconds = d;
                r.stored = kept;
            }
        }
        if (r.count > 0) found.push_back(r);
    }
    return found;
}

std::optional<QString> firstDifference(const SequenceStore& sent, const SequenceStore& read) {
    for (int s = 0; s < kSequences; ++s) {
        if (sent.SeqStepCount[s] != read.SeqStepCount[s])
            return QStringLiteral("sequence %1: sent %2 steps, read %3")
                .arg(s)
                .arg(sent.SeqStepCount[s])
                .arg(read.SeqStepCount[s]);
        for (int j = 0; j < sent.SeqStepCount[s]; ++j) {
            for (int c = 0; c < kChannels; ++c) {
                const int a = sent.SeqData[s].Positions[j][c];
                const int b = read.SeqData[s].Positions[j][c];
                if (a != b)
                    return QStringLiteral("sequence %1, step %2, channel %3: sent %4, read %5")
                        .arg(s)
                        .arg(j)
                        .arg(c)
                        .arg(a)
                        .arg(b);
            }
            const int a = sent.SeqData[s].Durations[j];
            const int b = read.SeqData[s].Durations[j];
            if (a != b)
                return QStringLiteral("sequence %1, step %2, duration: sent %3 ms, read %4 ms")
                    .arg(s)
                    .arg(j)
                    .arg(a)
                    .arg(b);
        }
    }
    return std::nullopt;
}

}  // namespace tolvane::cli
