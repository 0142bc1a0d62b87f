/*
 * Checks sequence stores written to and read from CSV. One test sends sample stores out and back,
 * two give the reader text in forms a spreadsheet saves, and the last gives it broken text and
 * compares the ImportError it fills in. Where whole stores are compared, both go through
 * writeSequenceFile first, so equal means equal file bytes. The texts are put together from
 * kHeader and row(), and some cases then overwrite characters at fixed offsets, so a change to the
 * shape of row() moves what those cases hit.
 */
#include "files/sequence_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "files/sequence_file.h"
#include "support/sample_stores.h"

namespace tolvane::test {
namespace {

const std::string kHeader = std::string(kCsvHeader) + "\r\n";

// Each channel gets position 128. With the start "0,0" in offsets 0 to 2, the digits of ch0 are at
// 4 to 6 and those of ch11 at 4 + 11 * 4 = 48 to 50, which is where the error cases replace them.
std::string row(const std::string& start, const std::string& duration = "100") {
    std::string r = start;
    for (int c = 0; c < kChannels; ++c) r += ",128";
    return r + "," + duration + "\r\n";
}

TEST(SequenceCsv, EveryStoreComesBackAsTheSameSequenceFile) {
    for (const NamedStore& sample : sampleStores()) {
        SCOPED_TRACE(sample.name);
        ImportError error;
        const auto back = readSequenceCsv(writeSequenceCsv(sample.store), error);
        // Has to be an ASSERT, as the next line dereferences back.
        ASSERT_TRUE(back) << error.place << ": " << error.expected;
        EXPECT_EQ(writeSequenceFile(*back), writeSequenceFile(sample.store));
    }
}

TEST(SequenceCsv, ReadsWhatASpreadsheetSavesOfIt) {
    SequenceStore expected;
    expected.SeqStepCount[0] = 2;
    expected.SeqStepCount[3] = 1;
    for (auto* seq : {&expected.SeqData[0], &expected.SeqData[3]}) {
        for (auto& p : seq->Positions) p.fill(128);
        seq->Durations.fill(100);
    }
    // Counterpart of the " 7 " put into the last row below: "0, 1" is four characters long, so
    // offset 4 is the comma before ch0 of step 1.
    expected.SeqData[0].Positions[1][0] = 7;
    std::string quoted = "\"3\",\"0\"";
    for (int c = 0; c < kChannels; ++c) quoted += ",\"128\"";
    quoted += ",\"100\"\n";
    // A byte order mark, LF line ends, quotes, spaces, sequences out of order, an empty last line.
    const std::string saved = "\xEF\xBB\xBF" + std::string(kCsvHeader) + "\n" + quoted + row("0,0") +
                              row("0, 1").replace(4, 4, ", 7 ") + "\r\n";
    ImportError error;
    const auto store = readSequenceCsv(saved, error);
    ASSERT_TRUE(store) << error.place << ": " << error.expected;
    EXPECT_EQ(writeSequenceFile(*store), writeSequenceFile(expected));
}

// As LibreOffice saves it in a locale whose decimal mark is a comma: every text
// quoted, the header too, ';' between the fields.
TEST(SequenceCsv, ReadsAQuotedHeaderAndSemicolons) {
    std::string header;
    // Takes one name per round and puts ';' before each but the first. After the last name find
    // gives npos, substr(0, npos) takes what is left, and the empty rest ends the loop.
    for (std::string_view rest = kCsvHeader; !rest.empty();) {
        const auto comma = rest.find(',');
        header += (header.empty() ? "\"" : ";\"") + std::string(rest.substr(0, comma)) + "\"";
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    std::string semicolons = row("0;0");
    std::replace(semicolons.begin(), semicolons.end(), ',', ';');
    // The third text quotes the first name alone and keeps the commas; substr(9) drops the nine
    // characters of "sequence," from the plain header.
    for (const std::string& saved :
         {"\xEF\xBB\xBF" + header + "\r\n" + semicolons, header + "\n" + semicolons,
          "\"sequence\"," + kHeader.substr(9) + row("0,0")}) {
        SCOPED_TRACE(saved.substr(0, 40));
        EXPECT_TRUE(looksLikeCsv(saved));
        ImportError error;
        const auto store = readSequenceCsv(saved, error);
        ASSERT_TRUE(store) << error.place << ": " << error.expected;
        EXPECT_EQ(store->SeqStepCount[0], 1);
        EXPECT_EQ(store->SeqData[0].Durations[0], 100);
    }
    // The first name has to match whole: "sequences" merely begins with it.
    EXPECT_FALSE(looksLikeCsv("sequences,step"));
    EXPECT_FALSE(looksLikeCsv("{\"sequence\": 1}"));
}

TEST(SequenceCsv, TheFirstErrorIsNamedByLineAndColumn) {
    struct Case {
        std::string text;
        std::string place;
        std::string expected;
    };
    std::string full = kHeader;
    for (int t = 0; t < kSteps; ++t) full += row("1," + std::to_string(t));
    const Case cases[] = {
        {"", "line 1", "the header row " + std::string(kCsvHeader)},
        {"sequence,step,ch0\r\n", "line 1", "the header row " + std::string(kCsvHeader)},
        {kHeader + row("0,0") + "0,1,128\r\n", "line 3", "15 fields, not 3"},
        {kHeader + row("16,0"), "line 2, column 1 (sequence)", "a sequence from 0 to 15"},
        {kHeader + row("x,0"), "line 2, column 1 (sequence)", "a sequence from 0 to 15"},
        {kHeader + row("0,1"), "line 2, column 2 (step)",
         "step 0 of sequence 0: the steps of a sequence come in order from 0"},
        {kHeader + row("0,0") + row("0,0"), "line 3, column 2 (step)",
         "step 1 of sequence 0: the steps of a sequence come in order from 0"},
        {full + row("1,256"), "line 258, column 2 (step)", "at most 256 steps in sequence 1"},
        {kHeader + row("0,0").replace(4, 3, "256"), "line 2, column 3 (ch0)", "a position from 0 to 255"},
        {kHeader + row("0,0").replace(48, 3, "-1"), "line 2, column 14 (ch11)", "a position from 0 to 255"},
        {kHeader + row("0,0").replace(4, 3, "12.5"), "line 2, column 3 (ch0)", "a position from 0 to 255"},
        {kHeader + row("0,0", "32768"), "line 2, column 15 (duration_ms)",
         "a duration in whole ms from -32768 to 32767"},
        {kHeader + row("0,0", "1e3"), "line 2, column 15 (duration_ms)",
         "a duration in whole ms from -32768 to 32767"},
        {kHeader + "\"0,0", "line 2", "a quoted field closed by a quote"},
    };
    for (const Case& c : cases) {
        // Cut short because the case built on full holds 256 rows.
        SCOPED_TRACE(c.text.substr(0, 200));
        ImportError error;
        EXPECT_FALSE(readSequenceCsv(c.text, error));
        EXPECT_EQ(error.place, c.place);
        EXPECT_EQ(error.expected, c.expected);
    }
}

}  // namespace
}  // namespace tolvane::test
