#include "files/sequence_json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tolvane {

namespace {

std::string str(long long v) { return std::to_string(v); }

// A key as a JSON pointer writes it: ~ and / escaped.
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

// Thrown to end the pass at the first error; only this file throws or catches it.
struct Stop {};

class Reader {
public:
    Reader(std::string_view in, ImportError& error) : in_(in), error_(error) {
        if (in_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    }

    bool read(SequenceStore& store) {
        try {
            root(store);
            space();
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

    std::string placeOf(std::size_t offset) const {
        long long line = 1;
        long long column = 1;
        for (std::size_t i = 0; i < std::min(offset, in_.size()); ++i) {
            if (in_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return "line " + str(line) + ", column " + str(column);
    }

    [[noreturn]] void syntax(const char* what) {
        error_ = {placeOf(pos_), std::string("valid JSON (") + what + ")"};
        throw Stop{};
    }

    // --- tokens -----------------------------------------------------------

    void space() {
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++pos_;
        }
    }

    // What the next value is, without taking it; `inside` names what an end of input leaves open.
    Kind peek(const char* inside) {
        space();
        if (pos_ >= in_.size()) syntax(inside);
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
            if (in_.substr(pos_).starts_with(word)) {
                pos_ += word.size();
                return;
            }
        }
        syntax("illegal value");
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    unsigned hex4() {
        if (pos_ + 4 > in_.size()) syntax("unterminated string");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(in_[pos_ + i]);
            if (h < 0) syntax("invalid escape sequence");
            v = v * 16 + static_cast<unsigned>(h);
        }
        pos_ += 4;
        return v;
    }

    static void appendUtf8(std::string& out, unsigned cp) {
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

    // The length of the well-formed UTF-8 sequence at `i`, or 0.
    std::size_t utf8Length(std::size_t i) const {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(in_[k]); };
        const unsigned char c = b(i);
        std::size_t n = 0;
        unsigned lowest = 0;
        unsigned cp = 0;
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
        if (i + n > in_.size()) return 0;
        for (std::size_t k = 1; k < n; ++k) {
            if ((b(i + k) & 0xC0) != 0x80) return 0;
            cp = (cp << 6) | (b(i + k) & 0x3F);
        }
        if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
        return n;
    }

    std::string string() {
        space();
        if (pos_ >= in_.size() || in_[pos_] != '"') syntax("a string was expected");
        ++pos_;
        std::string out;
        for (;;) {
            if (pos_ >= in_.size()) syntax("unterminated string");
            const char c = in_[pos_];
            const auto u = static_cast<unsigned char>(c);
            if (c == '"') {
                ++pos_;
                return out;
            }
            if (u < 0x20) syntax("a control character in a string");
            if (u >= 0x80) {
                const std::size_t n = utf8Length(pos_);
                if (n == 0) syntax("invalid UTF-8 in a string");
                out.append(in_.substr(pos_, n));
                pos_ += n;
                continue;
            }
            ++pos_;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= in_.size()) syntax("unterminated string");
            const char e = in_[pos_++];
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
                    unsigned cp = hex4();
                    if (cp >= 0xDC00 && cp <= 0xDFFF) syntax("invalid escape sequence");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (!in_.substr(pos_).starts_with("\\u")) syntax("invalid escape sequence");
                        pos_ += 2;
                        const unsigned low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF) syntax("invalid escape sequence");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    --pos_;
                    syntax("invalid escape sequence");
            }
        }
    }

    // A number as JSON writes it; its value, which may be a fraction or out of any range.
    double number() {
        space();
        const std::size_t start = pos_;
        auto digit = [&] { return pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9'; };
        if (pos_ < in_.size() && in_[pos_] == '-') ++pos_;
        if (!digit()) syntax("illegal number");
        if (in_[pos_] == '0') {
            ++pos_;
        } else {
            while (digit()) ++pos_;
        }
        bool plain = true;
        if (pos_ < in_.size() && in_[pos_] == '.') {
            plain = false;
            ++pos_;
            if (!digit()) syntax("illegal number");
            while (digit()) ++pos_;
        }
        if (pos_ < in_.size() && (in_[pos_] == 'e' || in_[pos_] == 'E')) {
            plain = false;
            ++pos_;
            if (pos_ < in_.size() && (in_[pos_] == '+' || in_[pos_] == '-')) ++pos_;
            if (!digit()) syntax("illegal number");
            while (digit()) ++pos_;
        }
        const char* first = in_.data() + start;
        const char* last = in_.data() + pos_;
        // The common case, a short whole number, without a detour through floating point.
        if (plain && pos_ - start <= 10) {
            long long v = 0;
            if (std::from_chars(first, last, v).ec == std::errc{}) return static_cast<double>(v);
        }
        double d = 0;
        const auto [end, ec] = std::from_chars(first, last, d);
        if (ec == std::errc::result_out_of_range) return (*first == '-') ? -HUGE_VAL : HUGE_VAL;
        if (ec != std::errc{} || end != last) syntax("illegal number");
        return d;
    }

    // Any value, taken and forgotten, as under a key that is refused at the object's end.
    void skip(int depth = 0) {
        if (depth > 512) syntax("too deeply nested");
        switch (peek("unterminated value")) {
            case Kind::Object:
                ++pos_;
                if (take('}')) return;
                do {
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
        unsigned seenKnown = 0;
        std::vector<std::string> seenUnknown;
        if (!take('}')) {
            do {
                space();
                if (pos_ >= in_.size()) syntax("unterminated object");
                const std::size_t keyAt = pos_;
                std::string key = string();
                if (!take(':')) syntax(pos_ >= in_.size() ? "unterminated object" : "missing name separator");
                const auto known = std::find(keys.begin(), keys.end(), key);
                const unsigned bit = 1u << (known - keys.begin());
                const bool again = known != keys.end() ? (seenKnown & bit) != 0
                                                       : std::find(seenUnknown.begin(), seenUnknown.end(),
                                                                   key) != seenUnknown.end();
                if (again)
                    fail(pointerOf() + "/" + pointerToken(key) + " (" + placeOf(keyAt) + ")",
                         "the key \"" + escapedForMessage(key) + "\" once, not a second time");
                if (known != keys.end()) {
                    seenKnown |= bit;
                    member(key);
                } else {
                    seenUnknown.push_back(key);
                    skip();
                }
            } while (take(','));
            if (!take('}')) syntax(pos_ >= in_.size() ? "unterminated object" : "missing value separator");
        }
        for (auto key = keys.begin(); key != keys.end(); ++key)
            if (static_cast<std::size_t>(key - keys.begin()) < required &&
                !(seenKnown & (1u << (key - keys.begin()))))
                fail(pointerOf(), "the key \"" + std::string(*key) + "\"");
        const std::optional<std::string> unknown =
            seenUnknown.empty() ? std::nullopt : std::optional(seenUnknown.front());
        if (unknown)
            fail(pointerOf() + "/" + pointerToken(*unknown),
                 "no key \"" + escapedForMessage(*unknown) + "\"");
    }

    // The elements of an array; `element` takes each, told its index.
    template <typename Element>
    int array(Element element) {
        ++pos_;  // the bracket, seen by peek()
        int count = 0;
        if (take(']')) return 0;
        do {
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
        if (d != std::floor(d) || d < lowest || d > highest) return std::nullopt;
        return static_cast<int>(d);
    }

    void root(SequenceStore& store) {
        if (peek("an empty document") != Kind::Object)
            fail("", "an object with \"format\", \"version\" and \"sequences\"");
        object([] { return std::string(); }, {"format", "version", "sequences", "channels"},
               [&](const std::string& key) {
                   if (key == "format") {
                       if (peek("unterminated object") != Kind::String || string() != kSequenceJsonFormat)
                           fail("/format", std::string("\"") + kSequenceJsonFormat + "\"");
                   } else if (key == "version") {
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
            if (c >= kChannels) fail("/channels", expected);
            if (peek("unterminated array") != Kind::Object) fail(at(), "an object with \"name\"");
            object(at, {"name"}, [&](const std::string&) {
                if (peek("unterminated object") != Kind::String) fail(at() + "/name", "a string");
                string();
            });
        });
        if (count != kChannels) fail("/channels", expected);
    }

    void sequences(SequenceStore& store) {
        const std::string expected = "an array of " + str(kSequences) + " sequences";
        if (peek("unterminated object") != Kind::Array) fail("/sequences", expected);
        const int count = array([&](int s) {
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
                       if (t >= kSteps)
                           fail(pointer + "/steps/" + str(kSteps), "at most " + str(kSteps) + " steps");
                       step(store.SeqData[s], s, t);
                   });
                   store.SeqStepCount[s] = static_cast<std::int16_t>(count);
               });
    }

    // Four thousand of these make a full store: the pointer and the texts are made only for an error.
    void step(StoredSequence& seq, int s, int t) {
        const auto at = [s, t] { return "/sequences/" + str(s) + "/steps/" + str(t); };
        if (peek("unterminated array") != Kind::Object)
            fail(at(), "an object with \"positions\" and \"duration_ms\"");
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
                    seq.Positions[t][c] = static_cast<std::uint8_t>(*p);
                });
                if (count != kChannels) positions();
            } else {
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

std::optional<SequenceStore> readSequenceJson(std::string_view bytes, ImportError& error) {
    SequenceStore store;
    if (!Reader(bytes, error).read(store)) return std::nullopt;
    return store;
}

}  // namespace tolvane
