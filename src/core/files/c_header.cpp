/*
 * Writes a sequence store as C source text: a table of step counts and start offsets, and one
 * array with the bytes of the steps. The declarations go into the header; the definitions follow
 * them there behind an implementation macro, or go into a separate source file when split is set.
 * Table and image come from the same flash image functions, so the offsets in one must match the
 * layout of the other. Both writers derive their macro and array names from the same options,
 * which therefore have to be equal for a header and its source.
 */
#include "files/c_header.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "link/flash_image.h"

namespace tolvane {

namespace {

// The header's table bytes follow the code and the two length bytes.
constexpr int kTableStart = 3;
// Each sequence takes two bytes for its step count and two for its start offset.
constexpr int kTableBytes = 4 * kSequences;

std::string number(int v) { return std::to_string(v); }

// The lambda takes unsigned char because std::toupper is undefined for negative char values.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Each number is followed by a comma, the last one too, which a C initializer list allows.
void appendBytes(std::string& out, const std::uint8_t* bytes, int count) {
    out += "   ";
    for (int i = 0; i < count; ++i) out += ' ' + number(bytes[i]) + ',';
}

// A store without steps still gets one step of zeros: C has no empty arrays, and a
// player reading a step's fourteen bytes then stays inside the array.
int imageArrayBytes(int imageBytes) { return std::max(imageBytes, kBytesPerStep); }

struct Names {
    std::string macro;  // TOLVANE
    std::string array;  // tolvane
};

// "#define TOLVANE_CH_JAW 4" for each named channel; a name that makes no
// identifier, or one already taken, gets the channel's number as well.
std::string channelDefines(const std::string& macro, const std::array<std::string, kChannels>& names) {
    std::string out;
    std::set<std::string> taken;
    for (int c = 0; c < kChannels; ++c) {
        if (names[c].empty()) continue;
        std::string id = identifierOf(names[c]);
        // If channels 4 and 7 are both named "Jaw", they become JAW and JAW_7. A name without a
        // letter or digit leaves just the channel number.
        if (id.empty() || taken.count(id)) id += (id.empty() ? "" : "_") + number(c);
        taken.insert(id);
        std::string comment = names[c];
        // A name must neither end the comment it stands in nor open one inside it (-Wcomment).
        for (std::size_t at = 0; at + 1 < comment.size(); ++at)
            if ((comment[at] == '*' && comment[at + 1] == '/') ||
                (comment[at] == '/' && comment[at + 1] == '*'))
                comment.insert(at + 1, " ");
        out += "/* Ch" + number(c) + ": " + comment + " */\n#define " + macro + "_CH_" + id + " " +
               number(c) + "\n";
    }
    // Without named channels the heading is left out as well.
    return out.empty() ? out : "\n/* The robot's channels by name. */\n" + out;
}

// The name "Robot" gives macros starting with ROBOT and arrays starting with robot.
Names namesOf(const CHeaderOptions& options) { return {upper(options.name), lower(options.name)}; }

std::string externC(const std::string& body) {
    return "#ifdef __cplusplus\nextern \"C\" {\n#endif\n" + body + "#ifdef __cplusplus\n}\n#endif\n";
}

std::string declarations(const Names& n, int imageBytes,
                         const std::array<std::string, kChannels>& channelNames) {
    const std::string& M = n.macro;
    std::string out =
        "#include <stdint.h>\n"
        "\n"
        "/* Where the bytes live: program memory on AVR, read with " +
        M +
        "_READ (pgm_read_byte),\n"
        "   flash elsewhere. Define " +
        M + "_STORAGE and " + M +
        "_READ before including to choose. */\n"
        "#ifndef " +
        M +
        "_STORAGE\n"
        "#if defined(__AVR__)\n"
        "#include <avr/pgmspace.h>\n"
        "#define " +
        M +
        "_STORAGE const PROGMEM\n"
        "#else\n"
        "#define " +
        M +
        "_STORAGE const\n"
        "#endif\n"
        "#endif\n"
        "#ifndef " +
        M +
        "_READ\n"
        "#if defined(__AVR__)\n"
        "#define " +
        M +
        "_READ(address) pgm_read_byte(address)\n"
        "#else\n"
        "#define " +
        M +
        "_READ(address) (*(const uint8_t *)(address))\n"
        "#endif\n"
        "#endif\n"
        "\n"
        "#define " +
        M + "_SEQUENCES " + number(kSequences) +
        "\n"
        "#define " +
        M + "_CHANNELS " + number(kChannels) +
        "\n"
        "#define " +
        M + "_STEP_BYTES " + number(kBytesPerStep) +
        "\n"
        "#define " +
        M + "_DURATION_UNIT_MS " + number(kDurationUnitMs) +
        "\n"
        "#define " +
        M + "_IMAGE_BYTES " + number(imageBytes) + "\n" + channelDefines(M, channelNames) + "\n";
    // The extern declarations must come before the definitions: in C++ a const array at namespace
    // scope is otherwise local to its file, and other files could not link to it. The _IMAGE_BYTES
    // macro keeps the true size, 0 for an empty store, while the array length is at least one
    // step.
    out +=
        externC("/* For each sequence: its step count, then the byte of " + n.array +
                "_image where\n"
                "   its first step starts, both high byte first. */\n"
                "extern " +
                M + "_STORAGE uint8_t " + n.array + "_table[" + number(kTableBytes) +
                "];\n"
                "/* Every step: the positions of channels 0 to 11, then the duration in\n"
                "   units of " +
                M +
                "_DURATION_UNIT_MS, high byte first. */\n"
                "extern " +
                M + "_STORAGE uint8_t " + n.array + "_image[" + number(imageArrayBytes(imageBytes)) + "];\n");
    return out;
}

std::string definitions(const SequenceStore& store, const Names& n) {
    const SequenceTable table = tableOf(store);
    const std::vector<std::uint8_t> header = programHeader(table);
    const std::vector<std::uint8_t> image = imageStream(store);
    const std::string& M = n.macro;

    std::string body = M + "_STORAGE uint8_t " + n.array + "_table[" + number(kTableBytes) + "] = {\n";
    for (int s = 0; s < kSequences; ++s) {
        // Sequence 2, for example, takes the four bytes from index 3 + 4 * 2 = 11 of the header.
        appendBytes(body, header.data() + kTableStart + 4 * s, 4);
        body += " /* sequence " + number(s) + ": " + number(table.counts[s]) +
                (table.counts[s] == 1 ? " step" : " steps");
        // An empty sequence still has its four table bytes; only the remark about its start is
        // dropped.
        if (table.counts[s] > 0) body += " from byte " + number(table.offsets[s]);
        body += " */\n";
    }
    body += "};\n\n";
    body +=
        M + "_STORAGE uint8_t " + n.array + "_image[" + number(imageArrayBytes(table.totalBytes)) + "] = {\n";
    // One written zero is enough, since C fills the rest of the array with zeros.
    if (image.empty()) body += "    0 /* no steps */\n";
    for (int s = 0; s < kSequences; ++s) {
        if (table.counts[s] == 0) continue;
        body += "    /* sequence " + number(s) + " from byte " + number(table.offsets[s]) + " */\n";
        for (int j = 0; j < table.counts[s]; ++j) {
            // For a sequence starting at byte 28, step 2 is read from 28 + 2 * 14 = 56.
            appendBytes(body, image.data() + table.offsets[s] + j * kBytesPerStep, kBytesPerStep);
            body += '\n';
        }
    }
    body += "};\n";
    return externC(body);
}

}  // namespace

// Letters become upper case, and each run of other characters becomes one underscore, with none
// kept at either end: "left arm #2" gives LEFT_ARM_2. The ranges are tested by hand so that the
// locale has no say, and the bytes of a non-ASCII letter count as separators. The result can be
// empty or start with a digit, so callers put a prefix before it.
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

// Accepts ASCII letters, digits and underscores, without a digit in front, since the name starts
// every macro and array name. The test for 0x80 is needed because isalnum may accept higher bytes
// in some locales.
bool isCHeaderName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; }) &&
           std::none_of(name.begin(), name.end(), [](unsigned char c) { return c >= 0x80; });
}

std::string writeCHeader(const SequenceStore& store, const CHeaderOptions& options) {
    const Names n = namesOf(options);
    const std::string& M = n.macro;
    const int imageBytes = tableOf(store).totalBytes;

    std::string out = "/* Servo sequences as the board's flash holds them, made by tolvane-cli export.\n";
    out += options.split ? "   Its bytes are in the .c file made with it. */\n"
                         : "   Include it wherever they are used; in exactly one of those files define\n"
                           "   " +
                               M + "_IMPLEMENTATION first, and that file holds the bytes. */\n";
    out += "#ifndef " + M + "_SEQUENCES_H\n#define " + M + "_SEQUENCES_H\n\n";
    out += declarations(n, imageBytes, options.channelNames);
    out += "\n#endif /* " + M + "_SEQUENCES_H */\n";
    if (!options.split) {
        // This block stands outside the include guard, so a file that already got the declarations
        // can define the implementation macro and include the header again. The _DEFINED macro
        // keeps a further include in the same file from defining the arrays twice.
        out += "\n#if defined(" + M + "_IMPLEMENTATION) && !defined(" + M + "_DEFINED)\n#define " + M +
               "_DEFINED\n\n";
        out += definitions(store, n);
        out += "\n#endif /* " + M + "_IMPLEMENTATION */\n";
    }
    return out;
}

std::string writeCSource(const SequenceStore& store, const std::string& headerFile,
                         const CHeaderOptions& options) {
    // The written source includes the header first, because the definitions use its storage macro
    // and uint8_t and take their linkage from its extern declarations.
    const Names n = namesOf(options);
    return "/* The bytes of the servo sequences " + headerFile +
           " declares, made by tolvane-cli export. */\n"
           "#include \"" +
           headerFile + "\"\n\n" + definitions(store, n);
}

}  // namespace tolvane
