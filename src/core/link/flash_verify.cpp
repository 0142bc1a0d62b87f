/*
 * Works out what the board keeps of a sequence store and finds where two stores differ. The
 * expected store and the rounding notes both rest on storedDuration, so they agree. The comparison
 * itself is exact and knows nothing of rounding: a store with durations the board rounds has to go
 * through asProgrammed before it is compared with a read-back, or the rounding shows as a
 * mismatch.
 */
#include "link/flash_verify.h"

#include "link/flash_image.h"

namespace tolvane {

// Works on its own copy, so the caller's store keeps its exact durations. Steps past the
// sequence's count stay unrounded.
SequenceStore asProgrammed(SequenceStore store) {
    for (int s = 0; s < kSequences; ++s)
        for (int j = 0; j < store.SeqStepCount[s] && j < kSteps; ++j)
            store.SeqData[s].Durations[j] =
                static_cast<std::int16_t>(storedDuration(store.SeqData[s].Durations[j]));
    return store;
}

std::vector<RoundedDurations> roundedDurations(const SequenceStore& store) {
    std::vector<RoundedDurations> found;
    for (int s = 0; s < kSequences; ++s) {
        RoundedDurations r{s};
        for (int j = 0; j < store.SeqStepCount[s] && j < kSteps; ++j) {
            const int d = store.SeqData[s].Durations[j];
            const int kept = storedDuration(d);
            if (kept == d) continue;
            // Only the first rounded step is recorded; later ones just raise the count, so with
            // steps 2 and 5 rounded, firstStep stays 2 and count ends at 2.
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

std::string roundingNotes(const SequenceStore& store) {
    std::string notes;
    for (const RoundedDurations& r : roundedDurations(store)) {
        notes += "Step " + std::to_string(r.firstStep) + " of sequence " + std::to_string(r.sequence) + ": " +
                 std::to_string(r.milliseconds) + " ms is stored as " + std::to_string(r.stored) + " ms";
        if (r.count > 1) notes += "; " + std::to_string(r.count) + " durations of this sequence are rounded";
        notes += ".\n";
    }
    return notes;
}

std::optional<std::string> firstMismatch(const SequenceStore& sent, const SequenceStore& read) {
    using std::to_string;
    for (int s = 0; s < kSequences; ++s) {
        const std::string sequence = "sequence " + to_string(s);
        // Equal counts let one bound serve both stores below; whatever lies past the count is not
        // compared.
        if (sent.SeqStepCount[s] != read.SeqStepCount[s])
            return sequence + ": sent " + to_string(sent.SeqStepCount[s]) + " steps, read " +
                   to_string(read.SeqStepCount[s]);
        for (int j = 0; j < sent.SeqStepCount[s] && j < kSteps; ++j) {
            const std::string step = sequence + ", step " + to_string(j);
            for (int c = 0; c < kChannels; ++c) {
                const int a = sent.SeqData[s].Positions[j][c];
                const int b = read.SeqData[s].Positions[j][c];
                if (a != b)
                    return step + ", channel " + to_string(c) + ": sent " + to_string(a) + ", read " +
                           to_string(b);
            }
            const int a = sent.SeqData[s].Durations[j];
            const int b = read.SeqData[s].Durations[j];
            if (a != b)
                return step + ", duration: sent " + to_string(a) + " ms, read " + to_string(b) + " ms";
        }
    }
    return std::nullopt;
}

}  // namespace tolvane
