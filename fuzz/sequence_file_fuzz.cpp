/*
 * Loads each input once with a point and once with a comma as decimal separator, and aborts when
 * an accepted store has a step count out of range or changes over a save and a second load.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/sequence_file.h"

namespace {

using tolvane::SequenceStore;

// Looks only at the steps within each count, so leftovers beyond it cannot make two stores differ.
bool sameSequences(const SequenceStore& a, const SequenceStore& b) {
    if (a.SeqStepCount != b.SeqStepCount) return false;
    for (int s = 0; s < tolvane::kSequences; ++s)
        for (int t = 0; t < a.SeqStepCount[s]; ++t)
            if (a.SeqData[s].Positions[t] != b.SeqData[s].Positions[t] ||
                a.SeqData[s].Durations[t] != b.SeqData[s].Durations[t])
                return false;
    return true;
}

}  // namespace

// Any bytes, with either separator: the reader returns a store or nothing, and
// whatever it accepts must save and load again unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* separator : {".", ","}) {
        const auto store = tolvane::readSequenceFile(bytes, separator);
        if (!store) continue;
        // Comes before sameSequences(), which uses these counts as loop bounds.
        for (std::int16_t count : store->SeqStepCount)
            if (count < 0 || count > tolvane::kSteps) std::abort();
        const std::string written = tolvane::writeSequenceFile(*store);
        // The writer is given no separator, so its text has to load under both.
        const auto again = tolvane::readSequenceFile(written, separator);
        if (!again || !sameSequences(*store, *again) || tolvane::writeSequenceFile(*again) != written)
            std::abort();
    }
    return 0;
}
