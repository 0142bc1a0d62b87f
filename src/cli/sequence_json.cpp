/*
 * Writes a sequence store as JSON text, one step a line, and hands the reading of that format to
 * the core's reader. The writer visits every sequence in order, empty ones too, so a sequence is
 * known by its place in the array.
 */
#include "cli/sequence_json.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "robot/profile_file.h"

namespace tolvane::cli {

namespace {

std::string str(int v) { return std::to_string(v); }

}  // namespace

QByteArray writeSequenceJson(const SequenceStore& store, const std::array<std::string, kChannels>& names) {
    // Written by hand for one step a line, which QJsonDocument's indentation
    // would spread over fifteen; only numbers and fixed keys go in.
    std::string out = std::string("{\n    \"format\": \"") + kJsonFormat +
                      "\",\n    \"version\": " + str(kJsonVersion) + ",\n    \"sequences\": [\n";
    for (int s = 0; s < kSequences; ++s) {
        // The stored count is brought into the arrays' range before it bounds the loop: -1 writes
        // no steps, and kSteps + 5 writes kSteps.
        const int count = std::clamp<int>(store.SeqStepCount[s], 0, kSteps);
        out += "        {\"steps\": [";
        for (int t = 0; t < count; ++t) {
            out += t == 0 ? "\n" : ",\n";
            out += "            {\"positions\": [";
            for (int c = 0; c < kChannels; ++c)
                out += (c == 0 ? "" : ", ") + str(store.SeqData[s].Positions[t][c]);
            out += "], \"duration_ms\": " + str(store.SeqData[s].Durations[t]) + "}";
        }
        out += count == 0 ? "]}" : "\n        ]}";
        out += s + 1 < kSequences ? ",\n" : "\n";
    }
    out += "    ]";
    // One name is enough for the whole array to be written, with "" for unnamed channels, so
    // entries keep matching channel numbers. With no names the member is left out.
    if (std::any_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); })) {
        out += ",\n    \"channels\": [";
        for (int c = 0; c < kChannels; ++c)
            out += (c ? ", " : "") + std::string("{\"name\": ") + jsonString(names[c]) + "}";
        out += "]";
    }
    out += "\n}\n";
    return QByteArray::fromStdString(out);
}

std::optional<SequenceStore> readSequenceJson(const QByteArray& bytes, ImportError& error) {
    return tolvane::readSequenceJson(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}

}  // namespace tolvane::cli
