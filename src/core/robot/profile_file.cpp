#include "robot/profile_file.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "files/file_access.h"
#include "files/sequence_json_reader.h"

namespace tolvane {

namespace {

std::string str(long long v) { return std::to_string(v); }

struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    // Side by side: a pair would need Json complete here.
    std::vector<std::string> keys;
    std::vector<Json> values;
};

// A strict JSON reader (RFC 8259) for small documents, nested no deeper than a profile needs.
class Parser {
public:
    explicit Parser(std::string_view in) : in_(in) {}

    bool parse(Json& out) {
        space();
        if (!value(out, 0)) return false;
        space();
        if (at_ < in_.size()) return fail("the end of the document");
        return true;
    }
    std::size_t errorAt() const { return errorAt_; }
    const std::string& expected() const { return expected_; }

private:
    static constexpr int kMaxDepth = 8;

    bool fail(std::string expected) {
        errorAt_ = at_;
        expected_ = std::move(expected);
        return false;
    }
    void space() {
        while (at_ < in_.size() &&
               (in_[at_] == ' ' || in_[at_] == '\t' || in_[at_] == '\n' || in_[at_] == '\r'))
            ++at_;
    }
    bool literal(std::string_view word) {
        if (in_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool value(Json& out, int depth) {
        if (at_ >= in_.size()) return fail("a value");
        const char c = in_[at_];
        if (c == '{' || c == '[') {
            if (depth >= kMaxDepth) return fail("nothing nested this deep");
            return c == '{' ? object(out, depth + 1) : array(out, depth + 1);
        }
        if (c == '"') {
            out.kind = Json::Kind::String;
            return string(out.text);
        }
        if (c == '-' || (c >= '0' && c <= '9')) return number(out);
        if (literal("true")) {
            out.kind = Json::Kind::Bool;
            out.boolean = true;
            return true;
        }
        if (literal("false")) {
            out.kind = Json::Kind::Bool;
            return true;
        }
        if (literal("null")) return true;
        return fail("a value");
    }

    bool object(Json& out, int depth) {
        out.kind = Json::Kind::Object;
        ++at_;
        space();
        if (at_ < in_.size() && in_[at_] == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            space();
            if (at_ >= in_.size() || in_[at_] != '"') return fail("a member name in double quotes");
            std::string key;
            if (!string(key)) return false;
            space();
            if (at_ >= in_.size() || in_[at_] != ':') return fail("':'");
            ++at_;
            space();
            Json member;
            if (!value(member, depth)) return false;
            out.keys.push_back(std::move(key));
            out.values.push_back(std::move(member));
            space();
            if (at_ < in_.size() && in_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < in_.size() && in_[at_] == '}') {
                ++at_;
                return true;
            }
            return fail("',' or '}'");
        }
    }

    bool array(Json& out, int depth) {
        out.kind = Json::Kind::Array;
        ++at_;
        space();
        if (at_ < in_.size() && in_[at_] == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            space();
            Json item;
            if (!value(item, depth)) return false;
            out.items.push_back(std::move(item));
            space();
            if (at_ < in_.size() && in_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < in_.size() && in_[at_] == ']') {
                ++at_;
                return true;
            }
            return fail("',' or ']'");
        }
    }

    bool number(Json& out) {
        const std::size_t start = at_;
        auto digits = [this] {
            const std::size_t from = at_;
            while (at_ < in_.size() && in_[at_] >= '0' && in_[at_] <= '9') ++at_;
            return at_ - from;
        };
        if (in_[at_] == '-') ++at_;
        if (at_ < in_.size() && in_[at_] == '0') {
            ++at_;
        } else if (digits() == 0) {
            return fail("a digit");
        }
        if (at_ < in_.size() && in_[at_] == '.') {
            ++at_;
            if (digits() == 0) return fail("a digit after '.'");
        }
        if (at_ < in_.size() && (in_[at_] == 'e' || in_[at_] == 'E')) {
            ++at_;
            if (at_ < in_.size() && (in_[at_] == '+' || in_[at_] == '-')) ++at_;
            if (digits() == 0) return fail("a digit in the exponent");
        }
        out.kind = Json::Kind::Number;
        const auto r = std::from_chars(in_.data() + start, in_.data() + at_, out.number);
        // Too large for a double: certainly no position.
        if (r.ec != std::errc()) out.number = HUGE_VAL;
        return true;
    }

    int hex4() {
        if (in_.size() - at_ < 4) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = in_[at_ + i];
            v <<= 4;
            if (h >= '0' && h <= '9')
                v |= h - '0';
            else if (h >= 'a' && h <= 'f')
                v |= h - 'a' + 10;
            else if (h >= 'A' && h <= 'F')
                v |= h - 'A' + 10;
            else
                return -1;
        }
        at_ += 4;
        return v;
    }

    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }

    // One UTF-8 sequence as it stands in the input; false when it is not well formed.
    bool utf8(std::string& out) {
        const auto lead = static_cast<unsigned char>(in_[at_]);
        int more = 0;
        std::uint32_t cp = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            more = 1;
            cp = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            more = 2;
            cp = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            more = 3;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (in_.size() - at_ <= static_cast<std::size_t>(more)) return false;
        for (int i = 1; i <= more; ++i) {
            const auto b = static_cast<unsigned char>(in_[at_ + i]);
            if ((b & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3f);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[more] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        out.append(in_.substr(at_, more + 1));
        at_ += more + 1;
        return true;
    }

    bool string(std::string& out) {
        ++at_;
        for (;;) {
            if (at_ >= in_.size()) return fail("'\"' closing the string");
            const auto c = static_cast<unsigned char>(in_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return fail("no control character in a string");
            if (c >= 0x80) {
                if (!utf8(out)) return fail("UTF-8 text");
                continue;
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                ++at_;
                continue;
            }
            ++at_;
            if (at_ >= in_.size()) return fail("an escape after '\\'");
            const char e = in_[at_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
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
                    int cp = hex4();
                    if (cp < 0) return fail("four hex digits after '\\u'");
                    if (cp >= 0xdc00 && cp <= 0xdfff) return fail("a high surrogate before a low one");
                    if (cp >= 0xd800 && cp <= 0xdbff) {
                        if (!literal("\\u")) return fail("a low surrogate after a high one");
                        const int low = hex4();
                        if (low < 0xdc00 || low > 0xdfff) return fail("a low surrogate after a high one");
                        cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                    }
                    appendUtf8(out, static_cast<std::uint32_t>(cp));
                    break;
                }
                default:
                    --at_;
                    return fail("one of \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u");
            }
        }
    }

    std::string_view in_;
    std::size_t at_ = 0;
    std::size_t errorAt_ = 0;
    std::string expected_;
};

std::string lineAndColumn(std::string_view bytes, std::size_t offset) {
    long long line = 1;
    long long column = 1;
    for (std::size_t i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + str(line) + ", column " + str(column);
}

std::string pointerToken(const std::string& key) {
    std::string token;
    for (char c : key) {
        if (c == '~')
            token += "~0";
        else if (c == '/')
            token += "~1";
        else
            token += c;
    }
    return token;
}

class ProfileReader {
public:
    explicit ProfileReader(ImportError& error) : error_(error) {}

    bool read(const Json& root, RobotProfile& profile) {
        if (root.kind != Json::Kind::Object) return fail("", "an object with \"format\" and \"version\"");
        if (!onlyKnown(root, "", {"format", "version", "name", "channels"})) return false;
        const Json* format = member(root, "format");
        if (!format || format->kind != Json::Kind::String || format->text != kProfileFormat)
            return fail("/format", std::string("\"") + kProfileFormat + "\"");
        const Json* version = member(root, "version");
        if (!version || version->kind != Json::Kind::Number || version->number != kProfileVersion)
            return fail("/version", str(kProfileVersion));
        if (const Json* name = member(root, "name"))
            if (!text(*name, "/name", profile.name)) return false;
        const Json* channels = member(root, "channels");
        if (!channels) return sound(profile);
        if (channels->kind != Json::Kind::Array || channels->items.size() != kChannels)
            return fail("/channels", "an array of " + str(kChannels) + " channels in channel order");
        for (int c = 0; c < kChannels; ++c)
            if (!channel(channels->items[c], "/channels/" + str(c), profile.channels[c])) return false;
        return sound(profile);
    }

private:
    bool sound(const RobotProfile& profile) {
        const ProfileFault fault = checkProfile(profile);
        if (fault)
            return fail((fault.channel < 0 ? "" : "/channels/" + str(fault.channel)) + "/" + fault.member,
                        fault.expected);
        return true;
    }
    bool fail(const std::string& pointer, std::string expected) {
        error_ = {pointer.empty() ? "the top level" : pointer, std::move(expected)};
        return false;
    }

    static const Json* member(const Json& object, const std::string& key) {
        for (std::size_t i = 0; i < object.keys.size(); ++i)
            if (object.keys[i] == key) return &object.values[i];
        return nullptr;
    }

    bool onlyKnown(const Json& object, const std::string& pointer, std::initializer_list<const char*> keys) {
        for (std::size_t i = 0; i < object.keys.size(); ++i) {
            const std::string& key = object.keys[i];
            bool known = false;
            for (const char* k : keys) known = known || key == k;
            // A key is echoed escaped: raw, its control characters would act on the terminal.
            const std::string shown = escapedForMessage(key);
            if (!known) return fail(pointer + "/" + pointerToken(shown), "no member \"" + shown + "\"");
            for (std::size_t j = 0; j < i; ++j)
                if (object.keys[j] == key)
                    return fail(pointer + "/" + pointerToken(shown), "\"" + shown + "\" only once");
        }
        return true;
    }

    bool text(const Json& v, const std::string& pointer, std::string& out) {
        if (v.kind != Json::Kind::String) return fail(pointer, "a string");
        out = v.text;
        return true;
    }

    bool position(const Json& v, const std::string& pointer, int& out) {
        if (v.kind != Json::Kind::Number || v.number != std::floor(v.number) || v.number < 0 ||
            v.number > kMaxPosition)
            return fail(pointer, "a whole number from 0 to " + str(kMaxPosition));
        out = static_cast<int>(v.number);
        return true;
    }

    bool channel(const Json& v, const std::string& pointer, ChannelProfile& out) {
        if (v.kind != Json::Kind::Object)
            return fail(pointer, "an object with \"name\", \"min\", \"max\", \"home\", \"reversed\"");
        if (!onlyKnown(v, pointer, {"name", "min", "max", "home", "reversed"})) return false;
        if (const Json* m = member(v, "name"))
            if (!text(*m, pointer + "/name", out.name)) return false;
        if (const Json* m = member(v, "min"))
            if (!position(*m, pointer + "/min", out.min)) return false;
        if (const Json* m = member(v, "max"))
            if (!position(*m, pointer + "/max", out.max)) return false;
        if (const Json* m = member(v, "home"))
            if (!position(*m, pointer + "/home", out.home)) return false;
        if (const Json* m = member(v, "reversed")) {
            if (m->kind != Json::Kind::Bool) return fail(pointer + "/reversed", "true or false");
            out.reversed = m->boolean;
        }
        return true;
    }

    ImportError& error_;
};

}  // namespace

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    static constexpr char kHex[] = "0123456789abcdef";
    for (char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string writeProfileJson(const RobotProfile& profile) {
    std::string out = std::string("{\n    \"format\": \"") + kProfileFormat +
                      "\",\n    \"version\": " + str(kProfileVersion) +
                      ",\n    \"name\": " + jsonString(profile.name) + ",\n    \"channels\": [\n";
    for (int c = 0; c < kChannels; ++c) {
        const ChannelProfile& ch = profile.channels[c];
        out += "        {\"name\": " + jsonString(ch.name) + ", \"min\": " + str(ch.min) +
               ", \"max\": " + str(ch.max) + ", \"home\": " + str(ch.home) +
               ", \"reversed\": " + (ch.reversed ? "true" : "false") + "}";
        out += c + 1 < kChannels ? ",\n" : "\n";
    }
    return out + "    ]\n}\n";
}

std::optional<RobotProfile> readProfileJson(std::string_view bytes, ImportError& error) {
    if (bytes.size() > kMaxProfileFileBytes) {
        error = {"the file", "at most " + str(kMaxProfileFileBytes) + " bytes"};
        return std::nullopt;
    }
    Json root;
    Parser parser(bytes);
    if (!parser.parse(root)) {
        error = {lineAndColumn(bytes, parser.errorAt()), parser.expected()};
        return std::nullopt;
    }
    RobotProfile profile;
    if (!ProfileReader(error).read(root, profile)) return std::nullopt;
    return profile;
}

std::optional<RobotProfile> readProfileFile(const std::filesystem::path& path, ImportError& error) {
    RegularFileReader reader;
    if (const FileResult opened = reader.open(path); !opened.ok) {
        error = {"the file", "a regular file that can be read (" + opened.error + ")"};
        return std::nullopt;
    }
    std::string bytes;
    while (bytes.size() <= kMaxProfileFileBytes && reader.readChunk(bytes)) {
    }
    if (!reader.error().empty()) {
        error = {"the file", "a file that can be read (" + reader.error() + ")"};
        return std::nullopt;
    }
    return readProfileJson(bytes, error);
}

std::string withProfileSuffix(const std::string& path) {
    const std::string suffix = kProfileSuffix;
    if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        return path;
    // "robot.json" becomes "robot.tolvane-robot.json", not "robot.json.tolvane-robot.json".
    const std::string json = ".json";
    if (path.size() > json.size() && path.compare(path.size() - json.size(), json.size(), json) == 0)
        return path.substr(0, path.size() - json.size()) + suffix;
    return path + suffix;
}

}  // namespace tolvane
