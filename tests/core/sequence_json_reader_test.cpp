/*
 * Checks which JSON texts the sequence reader takes and how it reports those it refuses. Most
 * texts start as one correct document from document(), in which replaced() changes a single spot,
 * so that a result can be traced to that change. Errors come back in an ImportError in two forms:
 * text that is not valid JSON is placed by line and column, while valid JSON with the wrong
 * content is placed by a path such as /sequences/0/steps/0/duration_ms. The last test builds JSON
 * from the sample stores and compares what is read through writeSequenceFile.
 */
#include "files/sequence_json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "files/sequence_file.h"
#include "support/sample_stores.h"

namespace tolvane::test {
namespace {

// A document of `steps` in sequence 0, the rest empty, as an export writes it but on one line.
std::string document(
    const std::string& steps = "{\"positions\": [1,2,3,4,5,6,7,8,9,10,11,12], \"duration_ms\": 40}") {
    std::string d =
        "{\"format\": \"tolvane-sequences\", \"version\": 1, \"sequences\": [{\"steps\": [" + steps + "]}";
    for (int s = 1; s < kSequences; ++s) d += ", {\"steps\": []}";
    return d + "]}";
}

// Changes the first match only, in its own copy of the text. The match must exist: if find gives
// npos, replace throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

TEST(SequenceJsonReader, TakesWhatJsonAllowsAndNothingMore) {
    const std::string good = document();
    const std::string taken[] = {
        good,
        "\xEF\xBB\xBF \r\n\t" + good + "\n",
        replaced(good, "\"tolvane-sequences\"", "\"tolvane\\u002dsequences\""),
        replaced(good, "40}", "4e1}"),
        replaced(good, "40}", "40.0}"),
        replaced(good, "[1,", "[ 1.0E0 ,"),
    };
    for (const std::string& text : taken) {
        SCOPED_TRACE(text.substr(0, 60));
        ImportError error;
        const auto store = readSequenceJson(text, error);
        ASSERT_TRUE(store) << error.place << ": " << error.expected;
        EXPECT_EQ(store->SeqStepCount[0], 1);
        EXPECT_EQ(store->SeqData[0].Positions[0][0], 1);
        EXPECT_EQ(store->SeqData[0].Durations[0], 40);
    }
    struct Case {
        std::string text;
        // Empty for a syntax error whose exact column the case leaves open; otherwise the
        // beginning of the place.
        std::string place;
        std::string expected;
    };
    // The appended comma is one past the end, hence size() + 1 with columns counted from 1.
    // Cutting two characters removes "]}" and leaves the outer array open. 1e999 is correct JSON
    // syntax, so it fails later, as a duration out of range, and is placed by path. In the case
    // with "x" twice, column 55 is the opening quote of the second "x", not of the first.
    const Case refused[] = {
        {good + ",", "line 1, column " + std::to_string(good.size() + 1),
         "valid JSON (garbage at the end of the document)"},
        {replaced(good, "40}", "40,}"), "", "valid JSON (a string was expected)"},
        {replaced(good, "[1,", "[01,"), "", "valid JSON (missing value separator)"},
        {replaced(good, "40}", "-}"), "", "valid JSON (illegal number)"},
        {replaced(good, "40}", "1.}"), "", "valid JSON (illegal number)"},
        {replaced(good, "\"version\"", "\"ver\x01sion\""), "",
         "valid JSON (a control character in a string)"},
        {replaced(good, "\"version\"", "\"ver\xC0\xAFsion\""), "", "valid JSON (invalid UTF-8 in a string)"},
        {replaced(good, "\"version\"", "\"ver\\ud800sion\""), "", "valid JSON (invalid escape sequence)"},
        {replaced(good, "\"version\"", "\"ver\\xsion\""), "", "valid JSON (invalid escape sequence)"},
        {replaced(good, "40}", "40 /* c */}"), "", "valid JSON (missing value separator)"},
        {replaced(good, "\"version\": 1",
                  "\"x\": " + std::string(600, '[') + std::string(600, ']') + ", \"version\": 1"),
         "", "valid JSON (too deeply nested)"},
        {good.substr(0, good.size() - 2), "", "valid JSON (unterminated array)"},
        {"{\"format\": \"tolvane-sequences\"", "", "valid JSON (unterminated object)"},
        {"{\"format\": \"tolvane-seq", "", "valid JSON (unterminated string)"},
        {"{\"format\" 1}", "", "valid JSON (missing name separator)"},
        {"{\"format\": True}", "", "valid JSON (illegal value)"},
        {"", "", "valid JSON (an empty document)"},
        {"[]", "the top level", "an object with \"format\", \"version\" and \"sequences\""},
        {replaced(good, "40}", "1e999}"), "/sequences/0/steps/0/duration_ms",
         "a whole number of ms from -32768 to 32767"},
        {replaced(good, "40}", "40, \"duration_ms\": 20}"),
         "/sequences/0/steps/0/duration_ms (line 1, column ",
         "the key \"duration_ms\" once, not a second time"},
        // Were the last one to win, a whole earlier "sequences" would be dropped.
        {good.substr(0, good.size() - 1) + ", \"sequences\": []}", "/sequences (line 1, column ",
         "the key \"sequences\" once, not a second time"},
        {replaced(good, "\"version\": 1,", "\"version\": 1, \"x\": 0, \"x\": 1,"), "/x (line 1, column 55)",
         "the key \"x\" once, not a second time"},
        // What a message echoes of the input reaches no terminal raw.
        {replaced(good, "\"version\": 1,", "\"version\": 1, \"\\u001b[2J\\\"\xC2\x9B\": 0,"),
         "/\\u001b[2J\\\"\\u009b", "no key \"\\u001b[2J\\\"\\u009b\""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.expected + " in " + c.text.substr(0, 80));
        ImportError error;
        EXPECT_FALSE(readSequenceJson(c.text, error));
        EXPECT_EQ(error.expected, c.expected);
        // Places are compared by their beginning, because some cases stop at "column " and leave
        // the number out.
        if (c.place.empty())
            EXPECT_TRUE(error.place.starts_with("line 1, column ")) << error.place;
        else
            EXPECT_TRUE(error.place.starts_with(c.place)) << error.place;
    }
}

TEST(SequenceJsonReader, EveryExportedStoreComesBack) {
    for (const NamedStore& sample : sampleStores()) {
        SCOPED_TRACE(sample.name);
        // Written out by hand here, with each sequence on its own line, so the reader is tested
        // without relying on an exporter.
        std::string text = "{\"format\": \"tolvane-sequences\", \"version\": 1, \"sequences\": [";
        for (int s = 0; s < kSequences; ++s) {
            // The separator goes before each item but the first, since the reader refuses a
            // trailing comma.
            text += s ? ",\n{\"steps\": [" : "{\"steps\": [";
            for (int t = 0; t < sample.store.SeqStepCount[s]; ++t) {
                text += t ? ", {\"positions\": [" : "{\"positions\": [";
                for (int c = 0; c < kChannels; ++c)
                    text += (c ? "," : "") + std::to_string(sample.store.SeqData[s].Positions[t][c]);
                text += "], \"duration_ms\": " + std::to_string(sample.store.SeqData[s].Durations[t]) + "}";
            }
            text += "]}";
        }
        text += "]}";
        ImportError error;
        const auto back = readSequenceJson(text, error);
        ASSERT_TRUE(back) << error.place << ": " << error.expected;
        // Comparing the sequence files covers the stores as a whole, without a loop over steps and
        // channels.
        EXPECT_EQ(writeSequenceFile(*back), writeSequenceFile(sample.store));
    }
}

}  // namespace
}  // namespace tolvane::test
