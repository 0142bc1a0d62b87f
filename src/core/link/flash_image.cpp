/*
 * Converts between the step store and the byte layout the board's flash uses, in both directions.
 * For programming, tableOf derives counts and offsets, programHeader serialises them and
 * imageStream emits the step records in the same order. For reading, decodeReadHeader parses the
 * table, isProgramLayout checks it against what tableOf would lay out, and convertImage rebuilds a
 * store from the bytes. The functions share no state; 16-bit values travel high byte first.
 */
#include "link/flash_image.h"

#include <algorithm>

#include "model/numbers.h"

namespace tolvane {

namespace {
std::uint8_t high(std::int32_t v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
std::uint8_t low(std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::int32_t word(const std::uint8_t* p) { return p[0] * 256 + p[1]; }
}  // namespace

std::array<std::uint8_t, 2> durationBytes(std::int32_t milliseconds) {
    // Clamped before the cast, so a negative duration becomes 0 and a huge one cannot wrap in two
    // bytes. 50 ms is 2.5 units and gives 2; 70 ms is 3.5 and gives 4.
    const auto units = static_cast<std::int32_t>(
        std::clamp(roundHalfEven(static_cast<double>(milliseconds) / kDurationUnitMs), 0.0, 65535.0));
    return {high(units), low(units)};
}

std::int32_t storedDuration(std::int32_t milliseconds) {
    const auto d = durationBytes(milliseconds);
    return word(d.data()) * kDurationUnitMs;
}

SequenceTable tableOf(const SequenceStore& store) {
    SequenceTable t;
    for (int s = 0; s < kSequences; ++s) {
        t.counts[s] = std::clamp<std::int32_t>(store.SeqStepCount[s], 0, kSteps);
        // An empty sequence gets offset 0, not the running total: counts 2, 0, 3 give offsets 0,
        // 0, 28 and a total of 70.
        t.offsets[s] = t.counts[s] == 0 ? 0 : t.totalBytes;
        t.totalBytes += t.counts[s] * kBytesPerStep;
    }
    return t;
}

std::vector<std::uint8_t> imageStream(const SequenceStore& store) {
    std::vector<std::uint8_t> out;
    for (int s = 0; s < kSequences; ++s) {
        const int n = std::clamp<int>(store.SeqStepCount[s], 0, kSteps);
        for (int j = 0; j < n; ++j) {
            const auto& p = store.SeqData[s].Positions[j];
            out.insert(out.end(), p.begin(), p.end());
            const auto d = durationBytes(store.SeqData[s].Durations[j]);
            out.insert(out.end(), d.begin(), d.end());
        }
    }
    return out;
}

std::vector<std::uint8_t> programHeader(const SequenceTable& table) {
    std::vector<std::uint8_t> out{board::kProgramFrame, high(table.totalBytes), low(table.totalBytes)};
    for (int s = 0; s < kSequences; ++s)
        for (std::int32_t v : {table.counts[s], table.offsets[s]}) {
            out.push_back(high(v));
            out.push_back(low(v));
        }
    return out;
}

std::optional<SequenceTable> decodeReadHeader(const std::uint8_t* header) {
    SequenceTable t;
    t.totalBytes = word(header);
    for (int s = 0; s < kSequences; ++s) {
        const std::uint8_t* q = header + 2 + 4 * s;
        // The caller must supply all 66 bytes, as no length is passed: the last entry starts at 2
        // + 4 * 15 = 62.
        if (q[0] >= 128 || q[2] >= 128) return std::nullopt;
        t.counts[s] = word(q);
        t.offsets[s] = word(q + 2);
    }
    return t;
}

bool isProgramLayout(const SequenceTable& table, bool overflowAllowed) {
    SequenceStore counts;
    for (int s = 0; s < kSequences; ++s) {
        // Checked before tableOf, which would clamp a bad count instead of refusing it.
        if (table.counts[s] < 0 || table.counts[s] > kSteps) return false;
        counts.SeqStepCount[s] = static_cast<std::int16_t>(table.counts[s]);
    }
    const SequenceTable layout = tableOf(counts);
    return layout.offsets == table.offsets &&
           (layout.totalBytes == table.totalBytes || (overflowAllowed && table.totalBytes > kFlashBytes));
}

std::optional<SequenceStore> convertImage(SequenceTable& table, std::span<const std::uint8_t> image,
                                          bool salvage) {
    // Whole records only; a partly arrived last step is dropped by the division.
    const int arrived = static_cast<int>(image.size() / kBytesPerStep);
    int asked = 0;
    for (int s = 0; s < kSequences; ++s) {
        if (table.counts[s] < 0 || table.counts[s] > kSteps) return std::nullopt;
        asked += table.counts[s];
    }
    if (asked > arrived) {
        if (!salvage) return std::nullopt;
        // Earlier sequences are served first: with 5 records for counts 3, 4, 2, the table becomes
        // 3, 2, 0.
        int left = arrived;
        for (auto& c : table.counts) {
            c = std::min(c, left);
            left -= c;
        }
    }
    SequenceStore store;
    // Runs on across sequences: records are taken back to back and the table's offsets are not
    // consulted.
    int k = 0;
    for (int s = 0; s < kSequences; ++s) {
        store.SeqStepCount[s] = static_cast<std::int16_t>(table.counts[s]);
        for (int j = 0; j < table.counts[s]; ++j, ++k) {
            const std::uint8_t* r = image.data() + k * kBytesPerStep;
            std::copy(r, r + kChannels, store.SeqData[s].Positions[j].begin());
            // 20 ms units times 20 must fit the store's signed 16 bits.
            const std::int32_t ms = word(r + kChannels) * kDurationUnitMs;
            if (r[kChannels] >= 128 || ms > kMaxStoredDuration) return std::nullopt;
            store.SeqData[s].Durations[j] = static_cast<std::int16_t>(ms);
        }
    }
    // Offsets and total still describe the uncut table until this.
    if (asked > arrived) table = tableOf(store);
    return store;
}

}  // namespace tolvane
