#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/sequence_file.h"
#include "files/sequence_json_reader.h"

namespace {

std::string json(const tolvane::SequenceStore& store) {
    std::string out = "{\"format\": \"tolvane-sequences\", \"version\": 1, \"sequences\": [";
    for (int s = 0; s < tolvane::kSequences; ++s) {
        out += s ? ", {\"steps\": [" : "{\"steps\": [";
        for (int t = 0; t < store.SeqStepCount[s]; ++t) {
            out += t ? ", {\"positions\": [" : "{\"positions\": [";
            for (int c = 0; c < tolvane::kChannels; ++c)
                out += (c ? "," : "") + std::to_string(store.SeqData[s].Positions[t][c]);
            out += "], \"duration_ms\": " + std::to_string(store.SeqData[s].Durations[t]) + "}";
        }
        out += "]}";
    }
    return out + "]}";
}

// What a message echoes of the input must reach no terminal as a control character.
bool printable(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

// Any bytes: the JSON reader returns a store or nothing with a place and a
// printable message, and whatever it accepts comes back the same from its JSON.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tolvane::ImportError error;
    const auto store = tolvane::readSequenceJson(bytes, error);
    if (!store) {
        if (error.place.empty() || error.expected.empty()) std::abort();
        if (!printable(error.place) || !printable(error.expected)) std::abort();
        return 0;
    }
    for (std::int16_t count : store->SeqStepCount)
        if (count < 0 || count > tolvane::kSteps) std::abort();
    const auto again = tolvane::readSequenceJson(json(*store), error);
    if (!again || tolvane::writeSequenceFile(*again) != tolvane::writeSequenceFile(*store)) std::abort();
    return 0;
}
