#include "files/c_header.h"

#include <set>

#include "link/flash_image.h"

namespace tolvane {

namespace {

// The header's table bytes follow the code and the two length bytes.
constexpr int kTableStart = 3;
constexpr int kTableBytes = 4 * kSequences;

std::string number(int v) { return std::to_string(v); }

void appendBytes(std::string& out, const std::uint8_t* bytes, int count) {
    out += "   ";
    for (int i = 0; i < count; ++i) out += ' ' + number(bytes[i]) + ',';
}

// "#define TOLVANE_CH_JAW 4" for each named channel; a name that makes no
// identifier, or one already taken, gets the channel's number as well.
std::string channelDefines(const std::array<std::string, kChannels>& names) {
    std::string out;
    std::set<std::string> taken;
    for (int c = 0; c < kChannels; ++c) {
        if (names[c].empty()) continue;
        std::string id = identifierOf(names[c]);
        if (id.empty() || taken.count(id)) id += (id.empty() ? "" : "_") + number(c);
        taken.insert(id);
        std::string comment = names[c];
        // A name must not end the comment it stands in.
        for (std::size_t at = comment.find("*/"); at != std::string::npos; at = comment.find("*/", at))
            comment.replace(at, 2, "* /");
        out +=
            "/* Ch" + number(c) + ": " + comment + " */\n#define TOLVANE_CH_" + id + " " + number(c) + "\n";
    }
    return out.empty() ? out : "\n/* The robot's channels by name. */\n" + out;
}

}  // namespace

std::string identifierOf(const std::string& name) {
    std::string id;
    for (char ch : name) {
        const auto u = static_cast<unsigned char>(ch);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) {
            id += static_cast<char>(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
        } else if (!id.empty() && id.back() != '_') {
            id += '_';
        }
    }
    while (!id.empty() && id.back() == '_') id.pop_back();
    return id;
}

std::string writeCHeader(const SequenceStore& store, const std::array<std::string, kChannels>& names) {
    const SequenceTable table = tableOf(store);
    const std::vector<std::uint8_t> header = programHeader(table);
    const std::vector<std::uint8_t> image = imageStream(store);

    std::string out =
        "/* Servo sequences as the board's flash holds them, made by tolvane-cli export. */\n"
        "#ifndef TOLVANE_SEQUENCES_H\n"
        "#define TOLVANE_SEQUENCES_H\n"
        "\n"
        "#include <stdint.h>\n"
        "\n"
        "/* A header included where only some of the arrays are used must not warn. */\n"
        "#if defined(__GNUC__)\n"
        "#define TOLVANE_UNUSED __attribute__((unused))\n"
        "#else\n"
        "#define TOLVANE_UNUSED\n"
        "#endif\n"
        "\n"
        "#define TOLVANE_SEQUENCES " +
        number(kSequences) +
        "\n"
        "#define TOLVANE_CHANNELS " +
        number(kChannels) +
        "\n"
        "#define TOLVANE_STEP_BYTES " +
        number(kBytesPerStep) +
        "\n"
        "#define TOLVANE_DURATION_UNIT_MS " +
        number(kDurationUnitMs) +
        "\n"
        "#define TOLVANE_IMAGE_BYTES " +
        number(table.totalBytes) + "\n" + channelDefines(names) +
        "\n"
        "/* For each sequence: its step count, then the byte of tolvane_image where\n"
        "   its first step starts, both high byte first. */\n"
        "static const uint8_t tolvane_table[" +
        number(kTableBytes) + "] TOLVANE_UNUSED = {\n";
    for (int s = 0; s < kSequences; ++s) {
        appendBytes(out, header.data() + kTableStart + 4 * s, 4);
        out += " /* sequence " + number(s) + ": " + number(table.counts[s]) +
               (table.counts[s] == 1 ? " step" : " steps");
        if (table.counts[s] > 0) out += " from byte " + number(table.offsets[s]);
        out += " */\n";
    }
    out += "};\n\n";

    out +=
        "/* Every step: the positions of channels 0 to 11, then the duration in\n"
        "   units of TOLVANE_DURATION_UNIT_MS, high byte first. */\n";
    if (image.empty()) {
        // C has no empty arrays; one byte keeps the name there for code that refers to it.
        out += "static const uint8_t tolvane_image[1] TOLVANE_UNUSED = {0}; /* no steps */\n";
    } else {
        out += "static const uint8_t tolvane_image[TOLVANE_IMAGE_BYTES] TOLVANE_UNUSED = {\n";
        for (int s = 0; s < kSequences; ++s) {
            if (table.counts[s] == 0) continue;
            out += "    /* sequence " + number(s) + " from byte " + number(table.offsets[s]) + " */\n";
            for (int j = 0; j < table.counts[s]; ++j) {
                appendBytes(out, image.data() + table.offsets[s] + j * kBytesPerStep, kBytesPerStep);
                out += '\n';
            }
        }
        out += "};\n";
    }
    out += "\n#endif /* TOLVANE_SEQUENCES_H */\n";
    return out;
}

}  // namespace tolvane
