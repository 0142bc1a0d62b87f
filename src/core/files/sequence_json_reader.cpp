/*
 * Parses the JSON form of the sequences by recursive descent, in one pass and without building a
 * document tree. root, sequences, sequence and step describe the expected shape and pass lambdas
 * to object and array, which handle brackets, separators and repeated keys. All of them share the
 * cursor pos_: peek looks at the next value without taking it, and the token methods move past it.
 * The first error fills error_ and throws Stop, which unwinds every level at once to read.
 */
#include "files/sequence_json_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "files/json_lexer.h"

namespace tolvane {

namespace {

std::string str(long long v) { return std::to_string(v); }

// Thrown to end the pass at the first error; only this file throws or catches it.
struct Stop {};

// Good for one read only, since pos_ moves forward and is not reset. It keeps a view of the bytes
// and a reference to the error, so both must outlive it.
class Reader {
public:
    Reader(std::string_view in, ImportError& error) : in_(in), error_(error) {
        // Skips a UTF-8 byte order mark, which is not JSON white space and would otherwise be
        // refused as an illegal value.
        if (in_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    }

    // On false the store may already hold part of the document, so the caller must discard it.
    bool read(SequenceStore& store) {
        try {
            root(store);
            space();
            // A complete object is not enough: after it only white space may follow, so "{...} x"
            // is refused.
            if (pos_ < in_.size()) syntax("garbage at the end of the document");
            return true;
        } catch (const Stop&) {
            return false;
        }
    }

private:
    enum class Kind { Object, Array, String, Number, Literal, End };

    // --- errors -----------------------------------------------------------

    [[noreturn]] void fail(const std::string& pointer, std::string expected) {
        // The document itself is the empty pointer; say so rather than print nothing.
        error_ = {pointer.empty() ? "the top level" : pointer, std::move(expected)};
        throw Stop{};
    }

    // The error is placed at pos_ as it stands at the call, so a caller must not move the cursor
    // past the fault first. The text reads, for instance, "valid JSON (unterminated string)".
    [[noreturn]] void syntax(const char* what) {
        error_ = {json::placeOf(in_, pos_), std::string("valid JSON (") + what + ")"};
        throw Stop{};
    }

    // --- tokens -----------------------------------------------------------

    void space() { json::skipSpace(in_, pos_); }

    // What the next value is, without taking it; `inside` names what an end of input leaves open.
    Kind peek(const char* inside) {
        space();
        if (pos_ >= in_.size()) syntax(inside);
        // Judges by the first byte alone. "tru" counts as a literal and a lone "-" as a number
        // here; literal() and number() refuse them when they take the value. "+1" and ".5" already
        // fail here.
        switch (in_[pos_]) {
            case '{':
                return Kind::Object;
            case '[':
                return Kind::Array;
            case '"':
                return Kind::String;
            case 't':
            case 'f':
            case 'n':
                return Kind::Literal;
            default:
                if (in_[pos_] == '-' || (in_[pos_] >= '0' && in_[pos_] <= '9')) return Kind::Number;
                syntax("illegal value");
        }
    }

    // White space is skipped even when the answer is false, so the cursor then rests on the
    // offending byte or at the end of the input. The callers' test of pos_ against the size, which
    // picks between "unterminated" and "missing value separator", relies on that.
    bool take(char c) {
        space();
        if (pos_ < in_.size() && in_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void literal() {
        for (std::string_view word : {"true", "false", "null"}) {
            // Only the start is compared: "trueish" passes as "true", and the leftover "ish" then
            // fails where the caller wants a separator or a closing bracket.
            if (in_.substr(pos_).starts_with(word)) {
                pos_ += word.size();
                return;
            }
        }
        syntax("illegal value");
    }

    std::string string() {
        space();
        if (pos_ >= in_.size() || in_[pos_] != '"') syntax("a string was expected");
        std::string out;
        // The reader's many faults are folded into four messages; those that leave the switch by
        // break share the one about escapes.
        switch (json::readString(in_, pos_, out)) {
            case json::StringFault::None:
                return out;
            case json::StringFault::NoClosingQuote:
            case json::StringFault::NoEscapeCharacter:
            case json::StringFault::ShortHex:
            case json::StringFault::ShortLowSurrogate:
                syntax("unterminated string");
            case json::StringFault::ControlCharacter:
                syntax("a control character in a string");
            case json::StringFault::InvalidUtf8:
                syntax("invalid UTF-8 in a string");
            case json::StringFault::UnknownEscape:
            case json::StringFault::BadHex:
            case json::StringFault::LoneLowSurrogate:
            case json::StringFault::NoLowSurrogate:
                break;
        }
        syntax("invalid escape sequence");
    }

    // A number as JSON writes it; its value, which may be a fraction or out of any range.
    double number() {
        space();
        double value = 0;
        if (json::readNumber(in_, pos_, value) != json::NumberFault::None) syntax("illegal number");
        return value;
    }

    // Any value, taken and forgotten, as under a key that is refused at the object's end.
    void skip(int depth = 0) {
        // Bounds the recursion, so that deep nesting ends in an error and not in an exhausted
        // stack. The skipped value itself has depth 0: 513 nested arrays pass if the innermost is
        // empty, while a value inside that one would be at depth 513 and fail.
        if (depth > 512) syntax("too deeply nested");
        switch (peek("unterminated value")) {
            case Kind::Object:
                ++pos_;
                // The empty object needs its own exit, because the loop below demands a member
                // each time round. For the same reason a trailing comma, as in {"a":1,}, fails at
                // string().
                if (take('}')) return;
                do {
                    // A key repeated inside a skipped value goes unnoticed, which does no harm:
                    // the unknown key that holds the value gets the document refused anyway.
                    string();
                    if (!take(':')) syntax("missing name separator");
                    skip(depth + 1);
                } while (take(','));
                if (!take('}'))
                    syntax(pos_ >= in_.size() ? "unterminated object" : "missing value separator");
                return;
            case Kind::Array:
                ++pos_;
                if (take(']')) return;
                do {
                    skip(depth + 1);
                } while (take(','));
                if (!take(']')) syntax(pos_ >= in_.size() ? "unterminated array" : "missing value separator");
                return;
            case Kind::String:
                string();
                return;
            case Kind::Number:
                number();
                return;
            case Kind::Literal:
                literal();
                return;
            case Kind::End:
                return;
        }
    }

    // --- structure ----------------------------------------------------------

    // The members of an object, each key once; `member` takes the value of a
    // known key. An unknown key is named once the object has ended, after a missing one.
    // `pointerOf` makes the object's pointer, only for an error. The keys after the
    // first `required` ones may be left out.
    template <typename PointerOf, typename Member>
    void object(const PointerOf& pointerOf, std::initializer_list<std::string_view> keys, Member member,
                std::size_t required = 32) {
        ++pos_;  // the brace, seen by peek()
        // One bit for each entry of `keys`, by its place in the list: "version", second in root's
        // list, is 1u << 1, or 2.
        unsigned seenKnown = 0;
        std::vector<std::string> seenUnknown;
        if (!take('}')) {
            do {
                space();
                if (pos_ >= in_.size()) syntax("unterminated object");
                // Noted after the white space and before the key is taken, so that an error about
                // a repeated key points at its opening quote and not behind the colon.
                const std::size_t keyAt = pos_;
                std::string key = string();
                if (!take(':')) syntax(pos_ >= in_.size() ? "unterminated object" : "missing name separator");
                const auto known = std::find(keys.begin(), keys.end(), key);
                // For an unknown key the shift is by keys.size() and the bit goes unused, but the
                // shift must still be defined: keep the key lists shorter than the 32 bits of an
                // unsigned.
                const unsigned bit = 1u << (known - keys.begin());
                const bool again = known != keys.end() ? (seenKnown & bit) != 0
                                                       : std::find(seenUnknown.begin(), seenUnknown.end(),
                                                                   key) != seenUnknown.end();
                // Refused before `member` runs, so a second "steps" or "positions" can't write
                // over what the first one stored.
                if (again)
                    fail(pointerOf() + "/" + json::pointerToken(key) + " (" + json::placeOf(in_, keyAt) + ")",
                         "the key \"" + escapedForMessage(key) + "\" once, not a second time");
                if (known != keys.end()) {
                    seenKnown |= bit;
                    // `member` must take exactly one value or fail; anything it left behind would
                    // be read as a bad separator.
                    member(key);
                } else {
                    seenUnknown.push_back(key);
                    skip();
                }
            } while (take(','));
            if (!take('}')) syntax(pos_ >= in_.size() ? "unterminated object" : "missing value separator");
        }
        // Missing keys are looked for in list order, and those from index `required` on are
        // exempt: root passes 3, so "channels" at index 3 may be absent.
        for (auto key = keys.begin(); key != keys.end(); ++key)
            if (static_cast<std::size_t>(key - keys.begin()) < required &&
                !(seenKnown & (1u << (key - keys.begin()))))
                fail(pointerOf(), "the key \"" + std::string(*key) + "\"");
        // Of several unknown keys, the first in the document is the one reported.
        const std::optional<std::string> unknown =
            seenUnknown.empty() ? std::nullopt : std::optional(seenUnknown.front());
        if (unknown)
            fail(pointerOf() + "/" + json::pointerToken(*unknown),
                 "no key \"" + escapedForMessage(*unknown) + "\"");
    }

    // The elements of an array; `element` takes each, told its index.
    template <typename Element>
    int array(Element element) {
        ++pos_;  // the bracket, seen by peek()
        int count = 0;
        // An empty array gives 0 without calling `element`, so callers that need a fixed length
        // must check the returned count.
        if (take(']')) return 0;
        do {
            // The index is handed over before the value is read, which lets `element` refuse one
            // element too many before it is used as a subscript.
            element(count);
            ++count;
        } while (take(','));
        if (!take(']')) syntax(pos_ >= in_.size() ? "unterminated array" : "missing value separator");
        return count;
    }

    // A whole number from lowest to highest, or nothing (then the value is left untaken).
    std::optional<int> whole(int lowest, int highest) {
        if (peek("unterminated value") != Kind::Number) return std::nullopt;
        const double d = number();
        // The value decides, not the spelling: 5.0 and 1.2e1 pass as 5 and 12, while 2.5 fails the
        // floor test. Checking the range before the cast matters, since converting a double that
        // int can't hold is undefined. Each caller turns an empty result into fail().
        if (d != std::floor(d) || d < lowest || d > highest) return std::nullopt;
        return static_cast<int>(d);
    }

    void root(SequenceStore& store) {
        if (peek("an empty document") != Kind::Object)
            fail("", "an object with \"format\", \"version\" and \"sequences\"");
        // The keys may come in any order, so "sequences" can fill the store before "format" or
        // "version" is checked; a wrong one still ends the read in failure.
        object([] { return std::string(); }, {"format", "version", "sequences", "channels"},
               [&](const std::string& key) {
                   if (key == "format") {
                       // string() runs only if peek saw a quote; otherwise a number here would be
                       // reported as a syntax error and not under /format.
                       if (peek("unterminated object") != Kind::String || string() != kSequenceJsonFormat)
                           fail("/format", std::string("\"") + kSequenceJsonFormat + "\"");
                   } else if (key == "version") {
                       // An empty optional never equals a value, so a wrong type, a fraction and
                       // another version all fail this one test.
                       if (whole(kSequenceJsonVersion, kSequenceJsonVersion) != kSequenceJsonVersion)
                           fail("/version", str(kSequenceJsonVersion));
                   } else if (key == "sequences") {
                       sequences(store);
                   } else {
                       channels();
                   }
               },
               3);
    }

    // The robot's names, which an export may carry: checked for their shape, then left out.
    void channels() {
        const std::string expected = "an array of " + str(kChannels) + " channels";
        if (peek("unterminated object") != Kind::Array) fail("/channels", expected);
        const int count = array([&](int c) {
            const auto at = [c] { return "/channels/" + str(c); };
            // Catches one channel too many as it arrives; the count after the loop catches too
            // few.
            if (c >= kChannels) fail("/channels", expected);
            if (peek("unterminated array") != Kind::Object) fail(at(), "an object with \"name\"");
            object(at, {"name"}, [&](const std::string&) {
                if (peek("unterminated object") != Kind::String) fail(at() + "/name", "a string");
                // The name is dropped, but it must still be taken to check it and to move the
                // cursor on.
                string();
            });
        });
        if (count != kChannels) fail("/channels", expected);
    }

    void sequences(SequenceStore& store) {
        const std::string expected = "an array of " + str(kSequences) + " sequences";
        if (peek("unterminated object") != Kind::Array) fail("/sequences", expected);
        const int count = array([&](int s) {
            // Must stand before sequence(), which uses s as a subscript into the store's arrays.
            if (s >= kSequences) fail("/sequences", expected);
            sequence(store, s);
        });
        if (count != kSequences) fail("/sequences", expected);
    }

    void sequence(SequenceStore& store, int s) {
        const std::string pointer = "/sequences/" + str(s);
        if (peek("unterminated array") != Kind::Object) fail(pointer, "an object with \"steps\"");
        object([&] { return pointer; }, {"steps"},
               [&](const std::string&) {
                   if (peek("unterminated object") != Kind::Array)
                       fail(pointer + "/steps", "an array of steps");
                   const int count = array([&](int t) {
                       // kSteps is the zero-based index of the first step too many, and the check
                       // keeps step() within the sequence's arrays.
                       if (t >= kSteps)
                           fail(pointer + "/steps/" + str(kSteps), "at most " + str(kSteps) + " steps");
                       step(store.SeqData[s], s, t);
                   });
                   // Set only once the whole array has been read. An empty "steps" is valid and
                   // gives a count of 0.
                   store.SeqStepCount[s] = static_cast<std::int16_t>(count);
               });
    }

    // Four thousand of these make a full store: the pointer and the texts are made only for an error.
    void step(StoredSequence& seq, int s, int t) {
        // For s = 2 and t = 5 this gives "/sequences/2/steps/5".
        const auto at = [s, t] { return "/sequences/" + str(s) + "/steps/" + str(t); };
        if (peek("unterminated array") != Kind::Object)
            fail(at(), "an object with \"positions\" and \"duration_ms\"");
        // Does not return: fail throws, so the code after each call can count on an array and on c
        // being in range.
        const auto positions = [&] {
            fail(at() + "/positions", "an array of " + str(kChannels) + " positions");
        };
        object(at, {"positions", "duration_ms"}, [&](const std::string& key) {
            if (key == "positions") {
                if (peek("unterminated object") != Kind::Array) positions();
                const int count = array([&](int c) {
                    if (c >= kChannels) positions();
                    const auto p = whole(0, kMaxPosition);
                    if (!p)
                        fail(at() + "/positions/" + str(c), "a whole number from 0 to " + str(kMaxPosition));
                    // whole() has limited the value to 0 through kMaxPosition, so the cast loses
                    // nothing as long as that limit fits in eight bits.
                    seq.Positions[t][c] = static_cast<std::uint8_t>(*p);
                });
                if (count != kChannels) positions();
            } else {
                // Negative durations are accepted down to the lowest value of the 16-bit field;
                // only the upper end has a limit of its own.
                const auto d = whole(INT16_MIN, kMaxStoredDuration);
                if (!d)
                    fail(at() + "/duration_ms",
                         "a whole number of ms from " + str(INT16_MIN) + " to " + str(kMaxStoredDuration));
                seq.Durations[t] = static_cast<std::int16_t>(*d);
            }
        });
    }

    std::string_view in_;
    ImportError& error_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<SequenceStore> readSequenceJson(std::string_view bytes, ImportError& error) {
    SequenceStore store;
    if (!Reader(bytes, error).read(store)) return std::nullopt;
    return store;
}

}  // namespace tolvane
