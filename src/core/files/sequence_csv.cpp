/*
 * Writes a sequence store as CSV, one row per step, and rebuilds a store from such rows. Reading
 * goes through CsvReader, which picks the separator from the header row and hands out one record
 * at a time; readSequenceCsv then checks that record field by field. No column holds the step
 * counts: they grow with the rows read, so the order of a sequence's rows matters. The first
 * departure from the format ends the read with an ImportError and no store.
 */
#include "files/sequence_csv.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace tolvane {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Channel c sits in column c + 2, after sequence and step; the duration comes last.
constexpr int kColumns = kChannels + 3;
constexpr int kDurationColumn = kChannels + 2;

std::string columnName(int column) {
    if (column == 0) return "sequence";
    if (column == 1) return "step";
    if (column == kDurationColumn) return "duration_ms";
    return "ch" + std::to_string(column - 2);
}

struct Field {
    std::string text;
    bool quoted = false;
};

// The line is where the record starts, even when a quoted field runs over several lines.
struct Record {
    int line = 0;
    std::vector<Field> fields;
};

std::string_view withoutMark(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // the mark some spreadsheets save
    return bytes;
}

// What separates the fields: a comma, or the semicolon spreadsheets write in
// locales whose decimal mark is a comma; told by the header row.
char separatorOf(std::string_view bytes) {
    // A doubled quote flips this twice, so it ends as it was. A line end inside quotes does not
    // end the header row.
    bool quoted = false;
    int commas = 0;
    int semicolons = 0;
    for (const char c : withoutMark(bytes)) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n') break;
        commas += c == ',';
        semicolons += c == ';';
    }
    return semicolons > commas ? ';' : ',';
}

// RFC 4180 records: fields between separators, quoted ones with "" for a quote
// and any line end inside; a record ends at CR LF or LF.
class CsvReader {
public:
    explicit CsvReader(std::string_view bytes) : in_(withoutMark(bytes)), separator_(separatorOf(bytes)) {}

    // False at the end; on a broken quote, sets `broken` with the line where it started.
    bool next(Record& record, bool& broken) {
        record = {line_, {}};
        if (pos_ >= in_.size()) return false;
        Field field;
        for (;;) {
            if (pos_ >= in_.size()) {
                record.fields.push_back(std::move(field));
                return true;
            }
            const char c = in_[pos_];
            // A quote opens a quoted part only at the start of a field; a later one, as in 5"x, is
            // kept as text.
            if (c == '"' && field.text.empty() && !field.quoted) {
                field.quoted = true;
                if (!readQuoted(field.text)) {
                    // The unclosed field is not added to the record, so the caller has to look at
                    // broken before the fields.
                    broken = true;
                    return true;
                }
                continue;
            }
            ++pos_;
            if (c == separator_) {
                record.fields.push_back(std::move(field));
                field = {};
            } else if (c == '\n' || (c == '\r' && pos_ < in_.size() && in_[pos_] == '\n')) {
                if (c == '\r') ++pos_;
                ++line_;
                record.fields.push_back(std::move(field));
                return true;
            } else {
                // A CR without an LF after it lands here as text.
                field.text += c;
            }
        }
    }

private:
    // Starts on the opening quote and ends past the closing one; false when the input runs out
    // first. "a""b" gives a"b.
    bool readQuoted(std::string& text) {
        ++pos_;
        for (;;) {
            if (pos_ >= in_.size()) return false;
            const char c = in_[pos_++];
            if (c == '\n') ++line_;
            if (c != '"') {
                text += c;
            } else if (pos_ < in_.size() && in_[pos_] == '"') {
                text += '"';
                ++pos_;
            } else {
                return true;
            }
        }
    }

    std::string_view in_;
    char separator_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole number in plain decimal; spreadsheets add no fractions to whole cells.
std::optional<long long> wholeNumber(std::string_view text, long long lowest, long long highest) {
    text = trimmed(text);
    long long v = 0;
    // from_chars stops at the first character it cannot use, so the end is compared too: 3.0 would
    // otherwise pass as 3. A leading minus is taken, a plus is not.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (v < lowest || v > highest) return std::nullopt;
    return v;
}

// CsvReader turns a blank line into one unquoted empty field. A line holding only "" or spaces
// does not count as empty and fails on its field count.
bool isEmpty(const Record& r) {
    return r.fields.size() == 1 && r.fields[0].text.empty() && !r.fields[0].quoted;
}

}  // namespace

bool looksLikeCsv(std::string_view bytes) {
    bytes = withoutMark(bytes);
    if (bytes.starts_with('"')) bytes.remove_prefix(1);
    if (!bytes.starts_with("sequence")) return false;
    bytes.remove_prefix(8);
    // What follows the name must be a separator or a closing quote, so a word such as sequences
    // does not match.
    return bytes.starts_with(',') || bytes.starts_with(';') || bytes.starts_with('"');
}

std::string writeSequenceCsv(const SequenceStore& store) {
    std::string out(kCsvHeader);
    out += kLineEnd;
    for (int s = 0; s < kSequences; ++s) {
        // A negative or too large stored count is cut to the range, which keeps t inside the step
        // arrays.
        const int steps = std::clamp<int>(store.SeqStepCount[s], 0, kSteps);
        for (int t = 0; t < steps; ++t) {
            out += std::to_string(s) + ',' + std::to_string(t);
            for (std::uint8_t p : store.SeqData[s].Positions[t]) out += ',' + std::to_string(p);
            out += ',' + std::to_string(store.SeqData[s].Durations[t]);
            out += kLineEnd;
        }
    }
    return out;
}

std::optional<SequenceStore> readSequenceCsv(std::string_view bytes, ImportError& error) {
    CsvReader in(bytes);
    Record record;
    bool broken = false;
    auto fail = [&](const std::string& place, std::string expected) -> std::optional<SequenceStore> {
        error = {place, std::move(expected)};
        return std::nullopt;
    };
    // Reads record at the time of the call, so it names the row being checked. The column counts
    // fields from 1: at(1) says column 2 (step).
    auto at = [&](int column) {
        return "line " + std::to_string(record.line) + ", column " + std::to_string(column + 1) + " (" +
               columnName(column) + ")";
    };

    const bool any = in.next(record, broken);
    bool header = any && !broken && static_cast<int>(record.fields.size()) == kColumns;
    for (int c = 0; header && c < kColumns; ++c) header = trimmed(record.fields[c].text) == columnName(c);
    if (!header) return fail("line 1", "the header row " + std::string(kCsvHeader));

    SequenceStore store;
    while (in.next(record, broken)) {
        if (broken) return fail("line " + std::to_string(record.line), "a quoted field closed by a quote");
        if (isEmpty(record)) continue;
        const int found = static_cast<int>(record.fields.size());
        if (found != kColumns)
            return fail("line " + std::to_string(record.line),
                        std::to_string(kColumns) + " fields, not " + std::to_string(found));
        const auto& f = record.fields;
        const auto s = wholeNumber(f[0].text, 0, kSequences - 1);
        if (!s) return fail(at(0), "a sequence from 0 to " + std::to_string(kSequences - 1));
        // The rows taken so far, and so the next step due: after steps 0 and 1 it is 2, and
        // another step 1 is refused. Each sequence has its own count, so rows of different
        // sequences may mix.
        std::int16_t& count = store.SeqStepCount[*s];
        // The wide upper bound lets a step number past the limit parse, so that the next test can
        // name the limit.
        const auto t = wholeNumber(f[1].text, 0, INT32_MAX);
        // Comes before the order test so that a full sequence gets its own message; it also keeps
        // count from indexing past the arrays below.
        if (t && count == kSteps)
            return fail(at(1),
                        "at most " + std::to_string(kSteps) + " steps in sequence " + std::to_string(*s));
        if (!t || *t != count)
            return fail(at(1), "step " + std::to_string(count) + " of sequence " + std::to_string(*s) +
                                   ": the steps of a sequence come in order from 0");
        StoredSequence& seq = store.SeqData[*s];
        for (int c = 0; c < kChannels; ++c) {
            const auto p = wholeNumber(f[c + 2].text, 0, kMaxPosition);
            if (!p) return fail(at(c + 2), "a position from 0 to " + std::to_string(kMaxPosition));
            seq.Positions[count][c] = static_cast<std::uint8_t>(*p);
        }
        // Negative durations are accepted, as the writer puts out whatever is stored.
        const auto d = wholeNumber(f[kDurationColumn].text, INT16_MIN, kMaxStoredDuration);
        if (!d)
            return fail(at(kDurationColumn), "a duration in whole ms from " + std::to_string(INT16_MIN) +
                                                 " to " + std::to_string(kMaxStoredDuration));
        seq.Durations[count] = static_cast<std::int16_t>(*d);
        ++count;
    }
    return store;
}

}  // namespace tolvane
