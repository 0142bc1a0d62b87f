#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/sequence_csv.h"
#include "files/sequence_file.h"

// Any bytes: the CSV reader returns a store or nothing, and whatever it accepts
// must come back from its own CSV as the same sequence file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tolvane::ImportError error;
    const auto store = tolvane::readSequenceCsv(bytes, error);
    if (!store) {
        if (error.place.empty() || error.expected.empty()) std::abort();
        return 0;
    }
    for (std::int16_t count : store->SeqStepCount)
        if (count < 0 || count > tolvane::kSteps) std::abort();
    const auto again = tolvane::readSequenceCsv(tolvane::writeSequenceCsv(*store), error);
    if (!again || tolvane::writeSequenceFile(*again) != tolvane::writeSequenceFile(*store)) std::abort();
    return 0;
}
