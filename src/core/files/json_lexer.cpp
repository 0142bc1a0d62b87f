/*
 * Scans the strings and numbers of JSON text in a byte view, and words places and keys for error
 * messages. The caller holds one position and passes it by reference; the scanning functions move
 * it over what they take, so it shows where a token ended or where scanning stopped. Faults come
 * back as enum values, which leaves the wording to the caller. Nothing is kept between calls.
 */
#include "files/json_lexer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tolvane {

namespace json {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The four hex digits at `pos`, taken; -2 when fewer than four characters are
// left and -1 when one is no hex digit, both with `pos` unmoved.
int hex4(std::string_view in, std::size_t& pos) {
    // The length is checked before a digit is read, so the loop cannot run past the input, and pos
    // moves only once all four digits are good. For 00e9 v goes 0, 0, 14, 233.
    if (pos + 4 > in.size()) return -2;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = hexValue(in[pos + i]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    pos += 4;
    return v;
}

// Each continuation byte carries six bits, the lead byte the rest: U+00E9 becomes 0xC0 | 3 and
// 0x80 | 0x29, the bytes C3 A9. Nothing is checked here; readString passes no lone surrogate, and
// a joined pair reaches U+10FFFF at most.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at `i`, or 0: overlong forms,
// surrogates and code points past U+10FFFF are not UTF-8.
std::size_t utf8Length(std::string_view in, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
    const unsigned char c = b(i);
    std::size_t n = 0;
    std::uint32_t lowest = 0;
    std::uint32_t cp = 0;
    // C0 and C1 are left out since they could only start overlong forms.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
        lowest = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
        lowest = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (i + n > in.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // The lead byte alone does not settle this: E0 80 80 decodes to 0, below 0x800, and F4 90 80
    // 80 to 0x110000, so both are refused.
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

void skipSpace(std::string_view in, std::size_t& pos) {
    while (pos < in.size() && (in[pos] == ' ' || in[pos] == '\t' || in[pos] == '\n' || in[pos] == '\r'))
        ++pos;
}

std::string placeOf(std::string_view in, std::size_t offset) {
    long long line = 1;
    long long column = 1;
    for (std::size_t i = 0; i < std::min(offset, in.size()); ++i) {
        if (in[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Going character by character keeps the ~ of a new ~1 from being escaped again: a/b~ becomes
// a~1b~0.
std::string pointerToken(std::string_view key) {
    std::string token;
    for (const char c : key) {
        if (c == '~')
            token += "~0";
        else if (c == '/')
            token += "~1";
        else
            token += c;
    }
    return escapedForMessage(token);
}

// Appends to out without clearing it, so after a fault out holds what was decoded before it. The
// character at pos is skipped unchecked; the caller must have seen the quote.
StringFault readString(std::string_view in, std::size_t& pos, std::string& out) {
    ++pos;  // the opening quote
    for (;;) {
        if (pos >= in.size()) return StringFault::NoClosingQuote;
        const char c = in[pos];
        const auto u = static_cast<unsigned char>(c);
        if (c == '"') {
            ++pos;
            return StringFault::None;
        }
        if (u < 0x20) return StringFault::ControlCharacter;
        if (u >= 0x80) {
            const std::size_t n = utf8Length(in, pos);
            if (n == 0) return StringFault::InvalidUtf8;
            out.append(in.substr(pos, n));
            pos += n;
            continue;
        }
        ++pos;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= in.size()) return StringFault::NoEscapeCharacter;
        const char e = in[pos++];
        switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                int cp = hex4(in, pos);
                if (cp == -2) return StringFault::ShortHex;
                if (cp < 0) return StringFault::BadHex;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return StringFault::LoneLowSurrogate;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (!in.substr(pos).starts_with("\\u")) return StringFault::NoLowSurrogate;
                    pos += 2;
                    const int low = hex4(in, pos);
                    if (low == -2) return StringFault::ShortLowSurrogate;
                    // A bad digit in the low half gives -1, which is below 0xDC00 and so reported
                    // here too.
                    if (low < 0xDC00 || low > 0xDFFF) return StringFault::NoLowSurrogate;
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200,
                    // which is U+1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, static_cast<std::uint32_t>(cp));
                break;
            }
            default:
                // Back onto the character after the backslash, so that pos points at it.
                --pos;
                return StringFault::UnknownEscape;
        }
    }
}

// Walks the grammar first and converts afterwards, so from_chars sees only text that JSON allows.
// On a fault value is left untouched and pos stands where the digit was due.
NumberFault readNumber(std::string_view in, std::size_t& pos, double& value) {
    const std::size_t start = pos;
    auto digit = [&] { return pos < in.size() && in[pos] >= '0' && in[pos] <= '9'; };
    if (pos < in.size() && in[pos] == '-') ++pos;
    if (!digit()) return NumberFault::NoDigit;
    // A leading zero stands alone: 012 yields 0 with pos on the 1, which is left to the caller.
    if (in[pos] == '0') {
        ++pos;
    } else {
        while (digit()) ++pos;
    }
    bool plain = true;
    if (pos < in.size() && in[pos] == '.') {
        plain = false;
        ++pos;
        if (!digit()) return NumberFault::NoFractionDigit;
        while (digit()) ++pos;
    }
    if (pos < in.size() && (in[pos] == 'e' || in[pos] == 'E')) {
        plain = false;
        ++pos;
        if (pos < in.size() && (in[pos] == '+' || in[pos] == '-')) ++pos;
        if (!digit()) return NumberFault::NoExponentDigit;
        while (digit()) ++pos;
    }
    const char* first = in.data() + start;
    const char* last = in.data() + pos;
    // The common case, a short whole number, without a detour through floating point.
    if (plain && pos - start <= 10) {
        // Ten characters hold at most 9999999999, which fits long long and is exact in a double.
        long long v = 0;
        if (std::from_chars(first, last, v).ec == std::errc{}) {
            value = static_cast<double>(v);
            return NumberFault::None;
        }
    }
    // What was scanned is a JSON number, so only its range can fail here.
    value = 0;
    if (std::from_chars(first, last, value).ec == std::errc::result_out_of_range)
        value = (*first == '-') ? -HUGE_VAL : HUGE_VAL;
    return NumberFault::None;
}

}  // namespace json

std::string escapedForMessage(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // C1 controls (U+0080 to U+009F, C2 80 to C2 9F in UTF-8) act on terminals too.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F || c1) {
            const unsigned cp = c1 ? static_cast<unsigned char>(text[++i]) : c;
            out += "\\u00";
            out += kHex[cp >> 4];
            out += kHex[cp & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace tolvane
