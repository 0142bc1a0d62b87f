#include "files/sequence_file.h"

#include <algorithm>
#include <cmath>

#include "model/constants.h"
#include "model/numbers.h"
#include "model/step_line.h"

namespace tolvane {

namespace {

constexpr std::string_view kIndex = "Index";
constexpr std::string_view kHeader = "Sequence ";
constexpr std::string_view kLineEnd = "\r\n";

// Hands out the file field by field: a field ends at a comma or at the end of a
// line. Where the comma is the decimal separator it is part of a number instead,
// so that hand-made fractions read as they are written.
class FieldReader {
public:
    FieldReader(std::string_view bytes, std::string_view decimalSeparator)
        : rest_(bytes), stops_(decimalSeparator == "," ? "\n" : ",\n") {}

    std::optional<std::string_view> next() {
        if (rest_.empty()) {
            // A comma at the very end still has a field after it, an empty one.
            if (!afterComma_) return std::nullopt;
            afterComma_ = false;
            return std::string_view{};
        }
        const std::size_t stop = rest_.find_first_of(stops_);
        line_ = nextLine_;
        if (stop != std::string_view::npos && rest_[stop] == '\n') ++nextLine_;
        std::string_view field = rest_.substr(0, stop);
        afterComma_ = stop != std::string_view::npos && rest_[stop] == ',';
        if (stop != std::string_view::npos && !afterComma_ && field.ends_with('\r')) field.remove_suffix(1);
        rest_.remove_prefix(stop == std::string_view::npos ? rest_.size() : stop + 1);
        return field;
    }
    // The line of the field handed out last, counted from 1.
    int line() const { return line_; }

private:
    int line_ = 1;
    int nextLine_ = 1;
    std::string_view rest_;
    std::string_view stops_;
    bool afterComma_ = false;
};

std::optional<std::int16_t> readWhole(std::string_view field, std::string_view sep) {
    auto value = parseNumber(field, sep);
    if (!value) return std::nullopt;
    return toInt16(roundHalfEven(*value));
}

std::optional<std::uint8_t> readPosition(std::string_view field, std::string_view sep) {
    auto value = parseNumber(field, sep);
    if (!value) return std::nullopt;
    const double whole = std::floor(*value);
    if (!(whole >= 0 && whole <= kMaxPosition)) return std::nullopt;
    return static_cast<std::uint8_t>(whole);
}

bool readStep(std::string_view line, std::string_view sep, StoredSequence& seq, int step) {
    const auto fields = splitFields(line);
    if (fields.size() < kChannels + 1) return false;
    for (int c = 0; c < kChannels; ++c) {
        auto p = readPosition(fields[c], sep);
        if (!p) return false;
        seq.Positions[step][c] = *p;
    }
    auto d = readWhole(fields[kChannels], sep);
    if (!d) return false;
    seq.Durations[step] = *d;
    return true;
}

}  // namespace

std::string writeSequenceFile(const SequenceStore& store) {
    std::string out;
    out += kIndex;
    out += kLineEnd;
    for (std::int16_t count : store.SeqStepCount) {
        out += count < 0 ? "-" : " ";
        out += std::to_string(std::abs(count));
        out += ' ';
        out += kLineEnd;
    }
    for (int s = 0; s < kSequences; ++s) {
        out += kHeader;
        out += std::to_string(s);
        out += kLineEnd;
        const StoredSequence& seq = store.SeqData[s];
        const int steps = std::clamp<int>(store.SeqStepCount[s], 0, kSteps);
        for (int t = 0; t < steps; ++t) {
            for (std::uint8_t p : seq.Positions[t]) {
                out += std::to_string(p);
                out += '\t';
            }
            out += std::to_string(seq.Durations[t]);
            out += '\t';
            out += kLineEnd;
        }
    }
    return out;
}

std::optional<SequenceStore> readSequenceFile(std::string_view bytes, std::string_view decimalSeparator) {
    SequenceFileError ignored;
    return readSequenceFile(bytes, decimalSeparator, ignored);
}

std::optional<SequenceStore> readSequenceFile(std::string_view bytes, std::string_view decimalSeparator,
                                              SequenceFileError& error) {
    FieldReader in(bytes, decimalSeparator);
    auto fail = [&](std::string expected) -> std::optional<SequenceStore> {
        error = {in.line(), std::move(expected)};
        return std::nullopt;
    };
    if (in.next() != kIndex) return fail("the line \"Index\"");
    SequenceStore store;
    for (int s = 0; s < kSequences; ++s) {
        auto field = in.next();
        if (!field) return fail("the step count of sequence " + std::to_string(s) + ", 0 to 256");
        auto n = readWhole(*field, decimalSeparator);
        // Only 0 to 256 steps exist; a negative count has no meaning.
        if (!n || *n < 0 || *n > kSteps)
            return fail("the step count of sequence " + std::to_string(s) + ", 0 to 256");
        store.SeqStepCount[s] = *n;
    }
    for (int s = 0; s < kSequences; ++s) {
        const std::string header = std::string(kHeader) + std::to_string(s);
        if (in.next() != header) return fail("the line \"" + header + "\"");
        for (int t = 0; t < store.SeqStepCount[s]; ++t) {
            auto line = in.next();
            if (!line || !readStep(*line, decimalSeparator, store.SeqData[s], t))
                return fail("step " + std::to_string(t) + " of sequence " + std::to_string(s) +
                            ": 12 positions from 0 to 255 and a duration in ms, separated by tabs");
        }
    }
    return store;
}

}  // namespace tolvane
