#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// Shortest decimal form without leading spaces or trailing zeros, never in
// exponent notation, with the given decimal separator.
std::string formatNumber(double value, std::string_view decimalSeparator);

// Reads a plain decimal number written with the given separator; spaces around
// it are allowed. Anything else (letters, exponents, a foreign separator) is no number.
std::optional<double> parseNumber(std::string_view text, std::string_view decimalSeparator);

// Nearest whole number, halves going to the even neighbour.
double roundHalfEven(double value);

std::optional<std::int16_t> toInt16(double wholeValue);

}  // namespace tolvane
