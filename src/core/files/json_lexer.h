#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

// The tokens of strict JSON (RFC 8259, UTF-8) that both the sequence export
// reader and the robot profile reader take the same way. Each reader says in
// its own words what went wrong; these only say what and leave `pos` where.
namespace json {

void skipSpace(std::string_view in, std::size_t& pos);

// "line L, column C" of a byte offset, counted from 1.
std::string placeOf(std::string_view in, std::size_t offset);

// A key as a JSON pointer writes it (~ and / escaped), then as a message shows it.
std::string pointerToken(std::string_view key);

enum class StringFault {
    None,
    NoClosingQuote,
    ControlCharacter,
    InvalidUtf8,
    NoEscapeCharacter,  // the input ends after a backslash
    UnknownEscape,
    ShortHex,  // fewer than four characters after \u
    BadHex,
    LoneLowSurrogate,
    NoLowSurrogate,     // a high surrogate without a valid \u low one after it
    ShortLowSurrogate,  // the input ends within the low one's four digits
};

// The string whose opening quote is at `pos`, unescaped into `out`; `pos`
// ends past the closing quote, or at the fault.
StringFault readString(std::string_view in, std::size_t& pos, std::string& out);

enum class NumberFault { None, NoDigit, NoFractionDigit, NoExponentDigit };

// The number whose first character ('-' or a digit) is at `pos`. Its value may
// be a fraction or out of any range (then an infinity of its sign).
NumberFault readNumber(std::string_view in, std::size_t& pos, double& value);

}  // namespace json

// A key or text from the input as a message shows it: quotes, backslashes and
// control characters escaped as JSON writes them, so none reaches a terminal raw.
std::string escapedForMessage(std::string_view text);

}  // namespace tolvane
