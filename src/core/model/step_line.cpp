/*
 * Converts between a step's line of text and its numbers, in both directions. Reading splits the
 * line at tabs, strips the unit suffixes and parses what is left; writing puts the suffixes back.
 * The caller passes the decimal separator each time, so writer and reader must agree on it.
 */
#include "model/step_line.h"

#include <cmath>

#include "model/numbers.h"

namespace tolvane {

// The views point into the text of `line`, which must outlive them. Empty fields are kept: "a\t"
// gives "a" and "", and an empty line gives one empty field.
std::vector<std::string_view> splitFields(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = line.find(separator, start);
        if (pos == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, pos - start));
        start = pos + 1;
    }
}

std::string removeAll(std::string_view text, std::string_view what) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (;;) {
        // An empty `what` would match at every start without moving on, so it counts as not found.
        std::size_t pos = what.empty() ? std::string_view::npos : text.find(what, start);
        if (pos == std::string_view::npos) {
            out.append(text.substr(start));
            return out;
        }
        out.append(text.substr(start, pos - start));
        start = pos + what.size();
    }
}

std::string angleText(std::int32_t position, std::string_view decimalSeparator) {
    return formatNumber(angleOf(position), decimalSeparator);
}

std::int32_t positionFromAngle(double angle) {
    // Floor takes an angle between two positions to the lower one: 10.3 gives 148.6 and so 148,
    // -0.3 gives 127.4 and so 127. The result is not limited to 0 to 255.
    return static_cast<std::int32_t>(std::floor(angle * kPositionsPerDegree + kMiddlePosition));
}

std::optional<StepFields> readStepLine(std::string_view line, std::string_view decimalSeparator) {
    const auto fields = splitFields(line);
    if (fields.size() < kChannels + 1) return std::nullopt;
    StepFields out;
    for (int c = 0; c < kChannels; ++c) {
        auto a = parseNumber(removeAll(fields[c], kDegreeSuffix), decimalSeparator);
        if (!a) return std::nullopt;
        out.angles[c] = *a;
    }
    // storedStepLine puts two spaces before "ms": "500  ms" loses " ms" here, and parseNumber
    // allows the space left over.
    auto d = parseNumber(removeAll(fields[kChannels], kMsSuffix), decimalSeparator);
    if (!d) return std::nullopt;
    out.duration = *d;
    return out;
}

std::string storedStepLine(const StepRows& step, std::string_view decimalSeparator) {
    std::string line;
    for (int c = 0; c < kChannels; ++c) {
        line += angleText(step[c], decimalSeparator);
        line += kDegreeSuffix;
        line += '\t';
    }
    line += std::to_string(step[kDurationRow]);
    line += "  ms\t";
    return line;
}

}  // namespace tolvane
