#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/constants.h"
#include "model/sequence_data.h"

namespace tolvane {

inline constexpr std::string_view kDegreeSuffix = " \u00B0";
inline constexpr std::string_view kMsSuffix = " ms";
inline constexpr std::string_view kBreakMarker = "\tBREAK!";

std::vector<std::string_view> splitFields(std::string_view line, char separator = '\t');
std::string removeAll(std::string_view text, std::string_view what);

// (p - 128) / 2 in its shortest form.
std::string angleText(std::int32_t position, std::string_view decimalSeparator);
std::int32_t positionFromAngle(double angle);

struct StepFields {
    std::array<double, kChannels> angles{};
    double duration = 0;
};

// Reads the angles and the duration of any producer's step line; extra fields
// (an empty one after a trailing tab, the breakpoint marker) are ignored.
std::optional<StepFields> readStepLine(std::string_view line, std::string_view decimalSeparator);

// The line of one buffer step as the transfer from the store writes it.
std::string storedStepLine(const StepRows& step, std::string_view decimalSeparator);

}  // namespace tolvane
