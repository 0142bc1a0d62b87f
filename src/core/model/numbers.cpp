/*
 * Converts between doubles and text with a separator the caller supplies, and rounds or narrows
 * numbers. Both directions use the standard character conversions, which ignore the locale and
 * know only the point, so the separator is swapped on the way out and on the way in.
 */
#include "model/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tolvane {

std::string formatNumber(double value, std::string_view decimalSeparator) {
    if (value == 0.0) value = 0.0;  // no "-0"
    // Fixed notation of the largest and the tiniest doubles runs past 300 characters.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc{}) return "0";
    std::string out;
    for (const char* p = buf; p != end; ++p) {
        if (*p == '.')
            out += decimalSeparator;
        else
            out += *p;
    }
    return out;
}

std::optional<double> parseNumber(std::string_view text, std::string_view decimalSeparator) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts no plus.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::string plain;
    bool digits = false;
    bool fraction = false;
    while (!text.empty()) {
        if (text.front() >= '0' && text.front() <= '9') {
            plain += text.front();
            digits = true;
            text.remove_prefix(1);
        } else if (!fraction && !decimalSeparator.empty() && text.starts_with(decimalSeparator)) {
            // With a comma as separator, "-12,5" is gathered as 12.5 and negated at the end; a
            // second comma is refused.
            plain += '.';
            fraction = true;
            text.remove_prefix(decimalSeparator.size());
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    double value = 0;
    auto [end, ec] =
        std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
    if (ec != std::errc{} || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

// Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
double roundHalfEven(double value) { return std::nearbyint(value); }

std::optional<std::int16_t> toInt16(double wholeValue) {
    // Written as a negated range test so that NaN is refused too.
    if (!(wholeValue >= std::numeric_limits<std::int16_t>::min() &&
          wholeValue <= std::numeric_limits<std::int16_t>::max()))
        return std::nullopt;
    return static_cast<std::int16_t>(wholeValue);
}

}  // namespace tolvane
