/*
 * Writes and reads the sequence file as text: an index line, one step count per sequence, then for
 * each sequence a header line and its steps, tab-separated. Reading pulls chunks through
 * FieldReader, which hands out one field at a time; the counts come first because they decide how
 * many step lines are taken under each header. The shorter forms of readSequenceFile wrap their
 * bytes as a source and end in the chunked one, which does the parsing and reports the first
 * error.
 */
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
// so that hand-made fractions read as they are written. Bytes are pulled from
// the source as a field needs them, so only the field under way is held.
class FieldReader {
public:
    // With "." as the separator, a step line holding 90,5 is cut at the comma and fails for want
    // of fields; with "," it stays whole and the number is read as a fraction. The source is kept
    // by reference and must outlive the reader.
    FieldReader(const ByteSource& source, std::string_view decimalSeparator)
        : source_(source), stops_(decimalSeparator == "," ? "\n" : ",\n") {}

    // The view points into buffer_ and holds only until the next call, which may erase or refill
    // the buffer. Nothing is returned at the end of the input or for a line that is too long.
    std::optional<std::string_view> next() {
        std::size_t stop = findStop();
        if (tooLong_) return std::nullopt;
        if (pos_ == buffer_.size()) {
            // A comma at the very end still has a field after it, an empty one.
            if (!afterComma_) return std::nullopt;
            afterComma_ = false;
            return std::string_view{};
        }
        const std::string_view rest = std::string_view(buffer_).substr(pos_);
        stop = stop == std::string::npos ? std::string_view::npos : stop - pos_;
        // line_ stays on the field being returned while nextLine_ moves past its LF, so an error
        // names the line of the bad field. Fields parted by commas share one line number.
        line_ = nextLine_;
        if (stop != std::string_view::npos && rest[stop] == '\n') ++nextLine_;
        std::string_view field = rest.substr(0, stop);
        afterComma_ = stop != std::string_view::npos && rest[stop] == ',';
        // Only a CR right before an LF belongs to the line end; before a comma or at the end of
        // the input it stays in the field.
        if (stop != std::string_view::npos && !afterComma_ && field.ends_with('\r')) field.remove_suffix(1);
        pos_ += stop == std::string_view::npos ? rest.size() : stop + 1;
        return field;
    }
    // The line of the field handed out last, counted from 1.
    int line() const { return line_; }
    // The field under way ran past the longest line a file may have.
    bool tooLong() const { return tooLong_; }

    // Reads to the end, counting the lines that are left.
    int countRemainingLines() {
        // Starts after the last field handed out. An unfinished last line counts too, so "a", LF,
        // "b" gives 2; `partial` outlives each chunk, so a line split between two chunks is
        // counted once.
        int lines = 0;
        bool partial = false;
        do {
            const std::string_view rest = std::string_view(buffer_).substr(pos_);
            for (char c : rest) {
                if (c == '\n') {
                    ++lines;
                    partial = false;
                } else {
                    partial = true;
                }
            }
            buffer_.clear();
            pos_ = 0;
        } while (pull());
        return lines + (partial ? 1 : 0);
    }

private:
    // Once the source has said false it is not called again.
    bool pull() { return !ended_ && (source_(buffer_) || (ended_ = true, false)); }

    std::size_t findStop() {
        for (;;) {
            const std::size_t stop = buffer_.find_first_of(stops_, pos_);
            if (stop != std::string::npos) return stop;
            // Without this limit, input with no line end would pile up in the buffer until its
            // end.
            if (buffer_.size() - pos_ > kMaxLineLength) {
                tooLong_ = true;
                return std::string::npos;
            }
            // Drops the fields already handed out, so the field under way moves to the front
            // before more bytes are appended.
            buffer_.erase(0, pos_);
            pos_ = 0;
            if (!pull()) return std::string::npos;
        }
    }

    const ByteSource& source_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool ended_ = false;
    bool tooLong_ = false;
    int line_ = 1;
    int nextLine_ = 1;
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
    // Positions are cut down, not rounded: 90.7 gives 90 and 255.5 still passes as 255, while -0.5
    // becomes -1 and is refused. The negated test also refuses a NaN, which a plain test for out
    // of range would let through.
    if (!(whole >= 0 && whole <= kMaxPosition)) return std::nullopt;
    return static_cast<std::uint8_t>(whole);
}

bool readStep(std::string_view line, std::string_view sep, StoredSequence& seq, int step) {
    const auto fields = splitFields(line);
    // Further fields are ignored, which leaves room for the tab written after the duration. A
    // failure midway leaves the step partly filled; the caller then drops the whole store.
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
        // The sign has a place of its own, so 12 is written as " 12 " and -3 as "-3 ".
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
    bool given = false;
    // Gives all the bytes as a single chunk, then reports the end. Empty input reports the end at
    // once.
    const ByteSource all = [&](std::string& append) {
        if (given) return false;
        given = true;
        append.append(bytes);
        return !bytes.empty();
    };
    return readSequenceFile(all, decimalSeparator, error);
}

std::optional<SequenceStore> readSequenceFile(const ByteSource& source, std::string_view decimalSeparator,
                                              SequenceFileError& error, int* linesAfter) {
    FieldReader in(source, decimalSeparator);
    auto fail = [&](std::string expected) -> std::optional<SequenceStore> {
        // A line that is too long also makes next() return nothing, so it is tested first;
        // otherwise the message would ask for the expected field.
        if (in.tooLong())
            error = {in.line(), "a line of at most " + std::to_string(kMaxLineLength) + " characters"};
        else
            error = {in.line(), std::move(expected)};
        return std::nullopt;
    };
    // An empty optional differs from any text, so an empty file fails here as well.
    if (in.next() != kIndex) return fail("the line \"Index\"");
    SequenceStore store;
    for (int s = 0; s < kSequences; ++s) {
        auto field = in.next();
        if (!field) return fail("the step count of sequence " + std::to_string(s) + ", 0 to 256");
        auto n = readWhole(*field, decimalSeparator);
        // Only 0 to 256 steps exist; a negative count has no meaning.
        if (!n || *n < 0 || *n > kSteps)
            return fail("the step count of sequence " + std::to_string(s) + ", 0 to 256");
        // The range just checked is what lets the step loop below index the arrays without a test
        // of its own.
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
    if (linesAfter) *linesAfter = in.countRemainingLines();
    return store;
}

}  // namespace tolvane
