/*
 * Writes steps as tab-separated whole numbers and reads such text back, all or nothing. The reader
 * checks each line in turn, and one bad field discards the steps gathered before it; the rows are
 * handed out only after the last line has passed.
 */
#include "model/step_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/numbers.h"
#include "model/step_line.h"

namespace tolvane {

std::string stepLinesText(std::span<const StepRows> steps) {
    std::string text;
    for (const StepRows& rows : steps) {
        for (int c = 0; c < kChannels; ++c) {
            // A position of 300 is written as 255 and one of -4 as 0.
            text += std::to_string(std::clamp(rows[c], 0, kMaxPosition));
            text += '\t';
        }
        text += std::to_string(std::clamp<std::int32_t>(rows[kDurationRow], INT16_MIN, INT16_MAX));
        text += "\t\n";
    }
    return text;
}

StepLinesRead readStepLinesText(std::string_view text, std::string_view decimalSeparator) {
    StepLinesRead read;
    // Editors end the last line, or add an empty one.
    while (text.ends_with('\n') || text.ends_with('\r')) text.remove_suffix(1);
    if (text.empty()) return {};
    bool tooLong = false;
    for (std::string_view line : splitFields(text, '\n')) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        const auto fields = splitFields(line);
        if (fields.size() < kChannels + 1) return {};
        StepRows rows{};
        for (int c = 0; c < kChannels; ++c) {
            const auto value = parseNumber(fields[c], decimalSeparator);
            if (!value) return {};
            // Cut down before the range test, so 255.9 passes as 255 while -0.5 becomes -1 and is
            // refused.
            const double whole = std::floor(*value);
            if (!(whole >= 0 && whole <= kMaxPosition)) return {};
            rows[c] = static_cast<std::int32_t>(whole);
        }
        const auto duration = parseNumber(fields[kChannels], decimalSeparator);
        if (!duration) return {};
        const double whole = roundHalfEven(*duration);
        if (!(whole >= INT16_MIN)) return {};
        // Only noted here, because a malformed line further down must still win and report
        // NotStepLines.
        if (whole > kMaxStoredDuration) tooLong = true;
        // The limit keeps the cast within 32 bits; a step this long is not returned.
        rows[kDurationRow] = static_cast<std::int32_t>(std::min(whole, double{INT32_MAX}));
        read.steps.push_back(rows);
    }
    if (tooLong) return {StepLinesRead::Outcome::DurationTooLong, {}};
    read.outcome = StepLinesRead::Outcome::Read;
    return read;
}

}  // namespace tolvane
