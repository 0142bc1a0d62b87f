#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/step_text.h"

// Any text on the clipboard, with either separator: what is read is steps the
// store can hold, and they copy and paste again unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tolvane::StepLinesRead;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* separator : {".", ","}) {
        const StepLinesRead read = tolvane::readStepLinesText(text, separator);
        if (read.outcome != StepLinesRead::Outcome::Read) {
            if (!read.steps.empty()) std::abort();
            continue;
        }
        if (read.steps.empty()) std::abort();
        for (const tolvane::StepRows& rows : read.steps) {
            for (int c = 0; c < tolvane::kChannels; ++c)
                if (rows[c] < 0 || rows[c] > tolvane::kMaxPosition) std::abort();
            if (rows[tolvane::kDurationRow] < INT16_MIN || rows[tolvane::kDurationRow] > INT16_MAX)
                std::abort();
        }
        const auto again = tolvane::readStepLinesText(tolvane::stepLinesText(read.steps), separator);
        if (again.outcome != StepLinesRead::Outcome::Read || again.steps != read.steps) std::abort();
    }
    return 0;
}
