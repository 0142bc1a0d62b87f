#include "cli/sequence_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>

#include "robot/profile_file.h"

namespace tolvane::cli {

namespace {

std::string str(int v) { return std::to_string(v); }

std::optional<int> wholeIn(const QJsonValue& v, int lowest, int highest) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (d != std::floor(d) || d < lowest || d > highest) return std::nullopt;
    return static_cast<int>(d);
}

// Line and column (from 1) of a byte offset, for a syntax error.
std::string placeOf(const QByteArray& bytes, qsizetype offset) {
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < std::min(offset, bytes.size()); ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + str(line) + ", column " + str(column);
}

// A key as a JSON pointer writes it: ~ and / escaped.
std::string pointerToken(const QString& key) {
    QString token = key;
    return token.replace('~', "~0").replace('/', "~1").toStdString();
}

class JsonReader {
public:
    explicit JsonReader(ImportError& error) : error_(error) {}

    bool read(const QJsonDocument& doc, SequenceStore& store) {
        if (!doc.isObject()) return fail("", "an object with \"format\", \"version\" and \"sequences\"");
        QJsonObject root = doc.object();
        if (root.contains("channels")) {
            if (!readChannels(root.value("channels"))) return false;
            root.remove("channels");
        }
        if (!onlyKeys(root, "", {"format", "version", "sequences"})) return false;
        if (root.value("format").toString() != QLatin1String(kJsonFormat))
            return fail("/format", std::string("\"") + kJsonFormat + "\"");
        if (wholeIn(root.value("version"), kJsonVersion, kJsonVersion) != kJsonVersion)
            return fail("/version", str(kJsonVersion));
        const QJsonValue sequences = root.value("sequences");
        if (!sequences.isArray() || sequences.toArray().size() != kSequences)
            return fail("/sequences", "an array of " + str(kSequences) + " sequences");
        for (int s = 0; s < kSequences; ++s)
            if (!readSequence(sequences.toArray().at(s), "/sequences/" + str(s), store, s)) return false;
        return true;
    }

private:
    bool fail(const std::string& pointer, std::string expected) {
        // The document itself is the empty pointer; say so rather than print nothing.
        error_ = {pointer.empty() ? "the top level" : pointer, std::move(expected)};
        return false;
    }

    bool onlyKeys(const QJsonObject& object, const std::string& pointer, const QStringList& keys) {
        for (const QString& key : keys)
            if (!object.contains(key)) return fail(pointer, "the key \"" + key.toStdString() + "\"");
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!keys.contains(it.key()))
                return fail(pointer + "/" + pointerToken(it.key()),
                            "no key \"" + it.key().toStdString() + "\"");
        return true;
    }

    // The robot's names: checked for their shape, then left to the export's readers.
    bool readChannels(const QJsonValue& value) {
        if (!value.isArray() || value.toArray().size() != kChannels)
            return fail("/channels", "an array of " + str(kChannels) + " channels");
        for (int c = 0; c < kChannels; ++c) {
            const QJsonValue channel = value.toArray().at(c);
            const std::string pointer = "/channels/" + str(c);
            if (!channel.isObject()) return fail(pointer, "an object with \"name\"");
            if (!onlyKeys(channel.toObject(), pointer, {"name"})) return false;
            if (!channel.toObject().value("name").isString()) return fail(pointer + "/name", "a string");
        }
        return true;
    }

    bool readSequence(const QJsonValue& value, const std::string& pointer, SequenceStore& store, int s) {
        if (!value.isObject()) return fail(pointer, "an object with \"steps\"");
        if (!onlyKeys(value.toObject(), pointer, {"steps"})) return false;
        const QJsonValue steps = value.toObject().value("steps");
        if (!steps.isArray()) return fail(pointer + "/steps", "an array of steps");
        const QJsonArray list = steps.toArray();
        if (list.size() > kSteps)
            return fail(pointer + "/steps/" + str(kSteps), "at most " + str(kSteps) + " steps");
        for (int t = 0; t < list.size(); ++t)
            if (!readStep(list.at(t), pointer + "/steps/" + str(t), store.SeqData[s], t)) return false;
        store.SeqStepCount[s] = static_cast<std::int16_t>(list.size());
        return true;
    }

    bool readStep(const QJsonValue& value, const std::string& pointer, StoredSequence& seq, int t) {
        if (!value.isObject()) return fail(pointer, "an object with \"positions\" and \"duration_ms\"");
        const QJsonObject step = value.toObject();
        if (!onlyKeys(step, pointer, {"positions", "duration_ms"})) return false;
        const QJsonValue positions = step.value("positions");
        if (!positions.isArray() || positions.toArray().size() != kChannels)
            return fail(pointer + "/positions", "an array of " + str(kChannels) + " positions");
        for (int c = 0; c < kChannels; ++c) {
            const auto p = wholeIn(positions.toArray().at(c), 0, kMaxPosition);
            if (!p)
                return fail(pointer + "/positions/" + str(c),
                            "a whole number from 0 to " + str(kMaxPosition));
            seq.Positions[t][c] = static_cast<std::uint8_t>(*p);
        }
        const auto d = wholeIn(step.value("duration_ms"), INT16_MIN, kMaxStoredDuration);
        if (!d)
            return fail(pointer + "/duration_ms",
                        "a whole number of ms from " + str(INT16_MIN) + " to " + str(kMaxStoredDuration));
        seq.Durations[t] = static_cast<std::int16_t>(*d);
        return true;
    }

    ImportError& error_;
};

}  // namespace

QByteArray writeSequenceJson(const SequenceStore& store, const std::array<std::string, kChannels>& names) {
    // Written by hand for one step a line, which QJsonDocument's indentation
    // would spread over fifteen; only numbers and fixed keys go in.
    std::string out = std::string("{\n    \"format\": \"") + kJsonFormat +
                      "\",\n    \"version\": " + str(kJsonVersion) + ",\n    \"sequences\": [\n";
    for (int s = 0; s < kSequences; ++s) {
        const int count = std::clamp<int>(store.SeqStepCount[s], 0, kSteps);
        out += "        {\"steps\": [";
        for (int t = 0; t < count; ++t) {
            out += t == 0 ? "\n" : ",\n";
            out += "            {\"positions\": [";
            for (int c = 0; c < kChannels; ++c)
                out += (c == 0 ? "" : ", ") + str(store.SeqData[s].Positions[t][c]);
            out += "], \"duration_ms\": " + str(store.SeqData[s].Durations[t]) + "}";
        }
        out += count == 0 ? "]}" : "\n        ]}";
        out += s + 1 < kSequences ? ",\n" : "\n";
    }
    out += "    ]";
    if (std::any_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); })) {
        out += ",\n    \"channels\": [";
        for (int c = 0; c < kChannels; ++c)
            out += (c ? ", " : "") + std::string("{\"name\": ") + jsonString(names[c]) + "}";
        out += "]";
    }
    out += "\n}\n";
    return QByteArray::fromStdString(out);
}

std::optional<SequenceStore> readSequenceJson(const QByteArray& bytes, ImportError& error) {
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = {placeOf(bytes, parse.offset), "valid JSON (" + parse.errorString().toStdString() + ")"};
        return std::nullopt;
    }
    SequenceStore store;
    if (!JsonReader(error).read(doc, store)) return std::nullopt;
    return store;
}

}  // namespace tolvane::cli
