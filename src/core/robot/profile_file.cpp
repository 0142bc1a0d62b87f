/*
 * Reads and writes a robot profile as a JSON document. Reading goes in stages: the bytes are held
 * to a size limit, parsed into a tree of Json values, copied member by member into a profile, and
 * the finished profile is checked as a whole. The first stage to fail ends the reading and leaves
 * one ImportError, which pairs a place with what was expected there. Writing builds the text
 * directly, without the tree.
 */
#include "robot/profile_file.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "files/file_access.h"
#include "files/json_lexer.h"

namespace tolvane {

namespace {

std::string str(long long v) { return std::to_string(v); }

// One parsed value; `kind` says which of the other fields count. A fresh Json is a null with
// `boolean` false, and the parser relies on that.
struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    // Side by side: a pair would need Json complete here.
    std::vector<std::string> keys;
    // keys[i] names values[i], so the two must grow together. A repeated key is kept twice, which
    // lets ProfileReader notice and refuse it.
    std::vector<Json> values;
};

// A strict JSON reader (RFC 8259) for small documents, nested no deeper than a profile needs.
class Parser {
public:
    // Only a view is held: the bytes must outlive the parser.
    explicit Parser(std::string_view in) : in_(in) {}

    // Takes exactly one value with optional space around it. "{} x" fails at offset 3, where the
    // document should have ended.
    bool parse(Json& out) {
        space();
        if (!value(out, 0)) return false;
        space();
        if (at_ < in_.size()) return fail("the end of the document");
        return true;
    }
    // This and expected() mean something only after parse has returned false.
    std::size_t errorAt() const { return errorAt_; }
    const std::string& expected() const { return expected_; }

private:
    // The top-level value starts at depth 0, so eight containers may be open at once and a ninth
    // is refused. A profile uses three: the document, the channel array and a channel. The bound
    // also limits how deep value, object and array recurse.
    static constexpr int kMaxDepth = 8;

    // Records the current position as the place of the error, so it must be called before `at_`
    // moves on. Callers pass the false straight up, which keeps the innermost failure from being
    // overwritten by a vaguer one.
    bool fail(std::string expected) {
        errorAt_ = at_;
        expected_ = std::move(expected);
        return false;
    }
    void space() { json::skipSpace(in_, at_); }
    // Moves on only when the whole word matches. It does not look at what follows: in "truex" the
    // word is taken, and the caller then fails on the "x".
    bool literal(std::string_view word) {
        if (in_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    // The first character decides the kind. `depth` is the number of containers already open
    // around this value, and `out` must be fresh, since "null" and "false" leave fields at their
    // defaults.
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
        // The empty object is settled here because the loop below insists on a name. That is also
        // why a comma before the closing brace is refused: after it, a name must follow.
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
            // `depth` already counts this object, as value raised it before the call. Key and
            // value are stored only once both have been read, so the two lists stay in step.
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
        // As in object, the empty case stands apart: inside the loop a ']' is no value, so "[1,]"
        // fails with "a value" expected.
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
        out.kind = Json::Kind::Number;
        // `at_` goes in by reference, so a fault is reported from wherever readNumber left it.
        switch (json::readNumber(in_, at_, out.number)) {
            case json::NumberFault::None:
                return true;
            case json::NumberFault::NoDigit:
                return fail("a digit");
            case json::NumberFault::NoFractionDigit:
                return fail("a digit after '.'");
            case json::NumberFault::NoExponentDigit:
                break;
        }
        return fail("a digit in the exponent");
    }

    bool string(std::string& out) {
        switch (json::readString(in_, at_, out)) {
            case json::StringFault::None:
                return true;
            case json::StringFault::NoClosingQuote:
                return fail("'\"' closing the string");
            case json::StringFault::ControlCharacter:
                return fail("no control character in a string");
            case json::StringFault::InvalidUtf8:
                return fail("UTF-8 text");
            case json::StringFault::NoEscapeCharacter:
                return fail("an escape after '\\'");
            case json::StringFault::UnknownEscape:
                return fail("one of \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u");
            case json::StringFault::ShortHex:
            // Too few digits and a wrong digit share one message, as do the two low surrogate
            // faults below.
            case json::StringFault::BadHex:
                return fail("four hex digits after '\\u'");
            case json::StringFault::LoneLowSurrogate:
                return fail("a high surrogate before a low one");
            case json::StringFault::NoLowSurrogate:
            case json::StringFault::ShortLowSurrogate:
                break;
        }
        return fail("a low surrogate after a high one");
    }

    std::string_view in_;
    std::size_t at_ = 0;
    std::size_t errorAt_ = 0;
    std::string expected_;
};

// Copies a parsed tree into a profile, checking each member on the way. Optional members that are
// absent leave the profile's own values alone. After a false return the profile may be partly
// filled and should be dropped.
class ProfileReader {
public:
    explicit ProfileReader(ImportError& error) : error_(error) {}

    bool read(const Json& root, RobotProfile& profile) {
        if (root.kind != Json::Kind::Object) return fail("", "an object with \"format\" and \"version\"");
        // Comes before the lookups: member returns the first match, so a second member of the same
        // name would otherwise be ignored without a word.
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
        // Without "channels", every channel keeps its defaults, and the profile is still checked.
        // When the array is there it must hold all twelve, since a channel is known only by its
        // place in it.
        if (!channels) return sound(profile);
        if (channels->kind != Json::Kind::Array || channels->items.size() != kChannels)
            return fail("/channels", "an array of " + str(kChannels) + " channels in channel order");
        for (int c = 0; c < kChannels; ++c)
            if (!channel(channels->items[c], "/channels/" + str(c), profile.channels[c])) return false;
        return sound(profile);
    }

private:
    // Runs last because checkProfile judges the profile as a whole, including the values left at
    // their defaults. A negative fault.channel stands for a member of the profile itself; channel
    // 3 with member "min" becomes "/channels/3/min".
    bool sound(const RobotProfile& profile) {
        const ProfileFault fault = checkProfile(profile);
        if (fault)
            return fail((fault.channel < 0 ? "" : "/channels/" + str(fault.channel)) + "/" + fault.member,
                        fault.expected);
        return true;
    }
    bool fail(const std::string& pointer, std::string expected) {
        // The document itself has an empty pointer, which would leave a blank in the message, so
        // words take its place.
        error_ = {pointer.empty() ? "the top level" : pointer, std::move(expected)};
        return false;
    }

    // The pointer leads into the tree and holds as long as the object's values are not changed.
    // Null means the member is absent.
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
            if (!known) return fail(pointer + "/" + json::pointerToken(key), "no member \"" + shown + "\"");
            // Only earlier keys are compared, so the error falls on the second occurrence of a
            // name.
            for (std::size_t j = 0; j < i; ++j)
                if (object.keys[j] == key)
                    return fail(pointer + "/" + json::pointerToken(key), "\"" + shown + "\" only once");
        }
        return true;
    }

    bool text(const Json& v, const std::string& pointer, std::string& out) {
        if (v.kind != Json::Kind::String) return fail(pointer, "a string");
        out = v.text;
        return true;
    }

    bool position(const Json& v, const std::string& pointer, int& out) {
        // The floor test refuses 12.5 but lets 1e2 through as 100. Both ends of the range, 0 and
        // 255, are allowed, and the test comes before the cast so that the number is sure to fit
        // an int.
        if (v.kind != Json::Kind::Number || v.number != std::floor(v.number) || v.number < 0 ||
            v.number > kMaxPosition)
            return fail(pointer, "a whole number from 0 to " + str(kMaxPosition));
        out = static_cast<int>(v.number);
        return true;
    }

    // Each member is checked on its own here; how the values fit together is left to sound, once
    // all channels are in.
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

    // Belongs to the caller, must outlive the reader, and is written only on failure.
    ImportError& error_;
};

}  // namespace

// Returns the text with its quotes. Bytes from 0x80 up pass unchanged, so UTF-8 text stays as it
// is.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    static constexpr char kHex[] = "0123456789abcdef";
    for (char ch : text) {
        // Where char is signed, a UTF-8 byte would be negative and pass for a control character in
        // the test below.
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

// Writes every member, even one equal to its default, so reading the file back does not depend on
// the defaults.
std::string writeProfileJson(const RobotProfile& profile) {
    std::string out = std::string("{\n    \"format\": \"") + kProfileFormat +
                      "\",\n    \"version\": " + str(kProfileVersion) +
                      ",\n    \"name\": " + jsonString(profile.name) + ",\n    \"channels\": [\n";
    for (int c = 0; c < kChannels; ++c) {
        const ChannelProfile& ch = profile.channels[c];
        out += "        {\"name\": " + jsonString(ch.name) + ", \"min\": " + str(ch.min) +
               ", \"max\": " + str(ch.max) + ", \"home\": " + str(ch.home) +
               ", \"reversed\": " + (ch.reversed ? "true" : "false") + "}";
        // No comma after the last channel, as the parser above would refuse it.
        out += c + 1 < kChannels ? ",\n" : "\n";
    }
    return out + "    ]\n}\n";
}

// `error` is set only when nothing is returned. A fault in the syntax is placed by its position in
// the text, a fault in the content by a pointer such as "/channels/3/min".
std::optional<RobotProfile> readProfileJson(std::string_view bytes, ImportError& error) {
    if (bytes.size() > kMaxProfileFileBytes) {
        error = {"the file", "at most " + str(kMaxProfileFileBytes) + " bytes"};
        return std::nullopt;
    }
    Json root;
    Parser parser(bytes);
    if (!parser.parse(root)) {
        error = {json::placeOf(bytes, parser.errorAt()), parser.expected()};
        return std::nullopt;
    }
    // Filled locally, so a profile that fails halfway never reaches the caller.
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
    // Stops once more than the limit is held, so a huge file is not read to its end. The surplus
    // stays in `bytes`, and readProfileJson refuses it by size.
    while (bytes.size() <= kMaxProfileFileBytes && reader.readChunk(bytes)) {
    }
    // The loop ends the same way at the end of the file and on a failed read; only the error text
    // tells them apart. Without this test a file read in part would be reported as bad JSON.
    if (!reader.error().empty()) {
        error = {"the file", "a file that can be read (" + reader.error() + ")"};
        return std::nullopt;
    }
    return readProfileJson(bytes, error);
}

// The full suffix is tested first because it ends in ".json" too, and the second test would then
// double part of it. Case counts: "robot.JSON" simply gets the suffix added.
std::string withProfileSuffix(const std::string& path) {
    const std::string suffix = kProfileSuffix;
    if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        return path;
    // "robot.json" becomes "robot.tolvane-robot.json", not "robot.json.tolvane-robot.json".
    const std::string json = ".json";
    // The strict comparison keeps a path that is just ".json" from losing its whole name; it gets
    // the suffix added instead.
    if (path.size() > json.size() && path.compare(path.size() - json.size(), json.size(), json) == 0)
        return path.substr(0, path.size() - json.size()) + suffix;
    return path + suffix;
}

}  // namespace tolvane
