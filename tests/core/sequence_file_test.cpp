/*
 * Checks the writer and the reader of the sequence file format against sample files and against
 * variants built from them. Most inputs come from example.dat: it is split into lines, one line is
 * replaced and the lines are joined again, so that a single deviation decides the outcome. The
 * file starts with an Index line and sixteen step counts, followed by a header for each sequence
 * with its steps. Later tests check which line an error names, and that a chunked source is read
 * no further than needed.
 */
#include "files/sequence_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

std::string sample(const std::string& name) {
    // Binary mode keeps CR LF as it is on every platform, which the byte-for-byte comparisons
    // need. A file that cannot be opened gives an empty string.
    std::ifstream in(std::string(TOLVANE_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Splits at CR LF only, so a lone line feed stays inside its line. Text after the last CR LF is
// reported as a failure and is not returned as a line.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "text after the last CR LF";
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// The example file with its line `number` (counted from 1) replaced.
std::string exampleWith(int number, const std::string& text) {
    auto lines = linesOf(sample("example.dat"));
    // at() throws for a line the example does not have. The text may itself contain CR LF, which
    // puts in an extra line.
    lines.at(number - 1) = text;
    return joinLines(lines);
}

// A comma ends a field as a line end does.
std::string countsOnOneLine() {
    auto lines = linesOf(sample("example.dat"));
    // Removes the count lines of sequences 1 to 15 (indexes 2 to 16). The line that is left then
    // takes all sixteen counts, separated by commas.
    lines.erase(lines.begin() + 2, lines.begin() + 17);
    lines[1] = "2";
    for (int s = 1; s < kSequences; ++s) lines[1] += ", 0";
    return joinLines(lines);
}

// Makes a line of thirteen fields, each ended by a tab: the given first position, eleven times 128
// and the duration.
std::string stepLine(const std::string& firstPosition, const std::string& duration) {
    std::string line = firstPosition + "\t";
    for (int c = 1; c < kChannels; ++c) line += "128\t";
    return line + duration + "\t";
}

// The same content as example.dat, built by hand: two steps in sequence 0 that differ in channel 0
// (128, then 200) and in duration (500, then 1000).
SequenceStore exampleStore() {
    SequenceStore store;
    store.SeqStepCount[0] = 2;
    for (int c = 0; c < kChannels; ++c) {
        store.SeqData[0].Positions[0][c] = 128;
        store.SeqData[0].Positions[1][c] = 128;
    }
    store.SeqData[0].Positions[1][0] = 200;
    store.SeqData[0].Durations[0] = 500;
    store.SeqData[0].Durations[1] = 1000;
    return store;
}

// Compares only the steps that the counts cover. Slots beyond them are not part of a file, so they
// may differ.
void expectSameSequences(const SequenceStore& a, const SequenceStore& b) {
    EXPECT_EQ(a.SeqStepCount, b.SeqStepCount);
    for (int s = 0; s < kSequences; ++s)
        for (int t = 0; t < a.SeqStepCount[s]; ++t) {
            EXPECT_EQ(a.SeqData[s].Positions[t], b.SeqData[s].Positions[t]) << s << "/" << t;
            EXPECT_EQ(a.SeqData[s].Durations[t], b.SeqData[s].Durations[t]) << s << "/" << t;
        }
}

TEST(SequenceFileWriteTest, ExampleStoreGivesTheExampleFileByteForByte) {
    const std::string bytes = writeSequenceFile(exampleStore());
    EXPECT_EQ(bytes, sample("example.dat"));
    const auto lines = linesOf(bytes);
    // One Index line, 16 counts, 16 headers and 2 steps make 35. The test stops here on another
    // number, since the lines are accessed by index below.
    ASSERT_EQ(lines.size(), 35u);
    EXPECT_EQ(lines[1], " 2 ");
    // Index 19 is the second step: the header of sequence 0 is at 17 and its first step at 18.
    // Even the last field ends with a tab.
    EXPECT_EQ(lines[19], "200\t128\t128\t128\t128\t128\t128\t128\t128\t128\t128\t128\t1000\t");
    EXPECT_EQ(lines[34], "Sequence 15");
}

TEST(SequenceFileWriteTest, EmptyStoreGivesThirtyThreeLines) {
    const std::string bytes = writeSequenceFile(SequenceStore{});
    EXPECT_EQ(bytes, sample("empty.dat"));
    const auto lines = linesOf(bytes);
    ASSERT_EQ(lines.size(), 33u);
    for (int s = 0; s < kSequences; ++s) {
        // Counts take indexes 1 to 16 and headers 17 to 32; a count has a space on both sides.
        EXPECT_EQ(lines[1 + s], " 0 ");
        EXPECT_EQ(lines[17 + s], "Sequence " + std::to_string(s));
    }
}

TEST(SequenceFileReadTest, WhatIsWrittenReadsBackWithEitherSeparator) {
    SequenceStore store;
    // Covers a short, an empty, a single-step and a completely full sequence, so the reader has to
    // skip from header to header correctly.
    store.SeqStepCount = {3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kSteps};
    for (int s : {0, 2, 15})
        for (int t = 0; t < store.SeqStepCount[s]; ++t) {
            for (int c = 0; c < kChannels; ++c)
                store.SeqData[s].Positions[t][c] = static_cast<std::uint8_t>((t * 7 + c * 31 + s) % 256);
            // Even steps count down from 32767 and odd ones up from -32767, which keeps the
            // durations close to both ends of 16 bits.
            store.SeqData[s].Durations[t] = static_cast<std::int16_t>(t % 2 ? -32768 + t : 32767 - t);
        }
    const std::string bytes = writeSequenceFile(store);
    // The writer puts out whole numbers only, so the file must read the same under either
    // separator.
    for (const char* sep : {".", ","}) {
        auto read = readSequenceFile(bytes, sep);
        ASSERT_TRUE(read) << sep;
        expectSameSequences(*read, store);
    }
}

TEST(SequenceFileReadTest, HandMadeFileWithLineFeedsSpacesFractionsAndTrailingText) {
    auto read = readSequenceFile(sample("handmade.txt"), ".");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->SeqStepCount[0], 1);
    EXPECT_EQ(read->SeqStepCount[1], 2);
    const auto& s0 = read->SeqData[0];
    EXPECT_EQ(s0.Positions[0][0], 255);
    EXPECT_EQ(s0.Positions[0][11], 64);
    EXPECT_EQ(s0.Durations[0], 12);
    const auto& s1 = read->SeqData[1];
    EXPECT_EQ(s1.Positions[0][0], 10);
    EXPECT_EQ(s1.Durations[0], 14);
    EXPECT_EQ(s1.Positions[1][11], 12);
    EXPECT_EQ(s1.Durations[1], -7);
}

TEST(SequenceFileReadTest, LineFeedsAloneReadLikeCarriageReturnLineFeed) {
    std::string lf = sample("example.dat");
    // Removing every CR leaves the line feeds as the only line ends.
    std::erase(lf, '\r');
    auto read = readSequenceFile(lf, ".");
    ASSERT_TRUE(read);
    expectSameSequences(*read, exampleStore());
}

TEST(SequenceFileReadTest, AcceptedVariantsOfTheExample) {
    struct Case {
        const char* what;
        std::string text;
        int count0;
    };
    const std::string example = sample("example.dat");
    // Each variant must give the same store as the plain example. Counts round halves to the even
    // side, so both 2.5 and 1.5 become 2. What follows sequence 15 is ignored, as are fields after
    // the duration.
    const Case cases[] = {
        {"count alone", exampleWith(2, "2"), 2},
        {"count with spaces", exampleWith(2, "   2  "), 2},
        {"count half rounds to even", exampleWith(2, "2.5"), 2},
        {"count 1.5 rounds up", exampleWith(2, "1.5"), 2},
        {"lines after sequence 15", example + "Index\r\nSequence 0\r\nno number, here\r\n", 2},
        {"last line without line end", example.substr(0, example.size() - 2), 2},
        {"counts on one line between commas", countsOnOneLine(), 2},
        {"fields after the duration", exampleWith(19, stepLine("128", "500") + "\tBREAK!\t7"), 2},
    };
    for (const Case& c : cases) {
        auto read = readSequenceFile(c.text, ".");
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(read->SeqStepCount[0], c.count0) << c.what;
        EXPECT_EQ(read->SeqData[0].Positions[1][0], 200) << c.what;
        EXPECT_EQ(read->SeqData[0].Durations[0], 500) << c.what;
    }
}

TEST(SequenceFileReadTest, StepCountsUpTo256) {
    std::vector<std::string> lines = {"Index", " 256 "};
    for (int s = 1; s < kSequences; ++s) lines.push_back(" 0 ");
    lines.push_back("Sequence 0");
    // Position and duration both equal the step number, so the last step shows whether all 256
    // were stored in order.
    for (int t = 0; t < kSteps; ++t) lines.push_back(stepLine(std::to_string(t), std::to_string(t)));
    for (int s = 1; s < kSequences; ++s) lines.push_back("Sequence " + std::to_string(s));
    auto read = readSequenceFile(joinLines(lines), ".");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->SeqStepCount[0], 256);
    EXPECT_EQ(read->SeqData[0].Positions[255][0], 255);
    EXPECT_EQ(read->SeqData[0].Durations[255], 255);

    lines[1] = " 257 ";
    // Index 18 is the first step, so 18 + kSteps is the place right after the last one. With 257
    // steps to match the count of 257, only the upper limit can be the reason for refusal.
    lines.insert(lines.begin() + 18 + kSteps, stepLine("1", "1"));
    EXPECT_FALSE(readSequenceFile(joinLines(lines), "."));
}

TEST(SequenceFileReadTest, FormatErrors) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string example = sample("example.dat");
    // Twelve positions with no duration after them, one field short of a step.
    const std::string noStep12 = "128\t128\t128\t128\t128\t128\t128\t128\t128\t128\t128\t128";
    // No entry may be repaired silently. Durations are rounded before the range check, so 32767.5
    // becomes 32768 and is refused. Index and the headers must match exactly, including case and
    // spaces, and a blank line is not skipped.
    const Case cases[] = {
        {"empty file", ""},
        {"index in lower case", exampleWith(1, "index")},
        {"spaces around Index", exampleWith(1, " Index")},
        {"negative count", exampleWith(3, "-1")},
        {"count not a number", exampleWith(2, " two ")},
        {"count empty", exampleWith(2, "")},
        {"count beyond 16 bits", exampleWith(3, " 40000 ")},
        {"count in exponent form", exampleWith(2, "2e0")},
        {"file ends within the counts", example.substr(0, example.find("Sequence 0"))},
        {"sequence 1 before sequence 0", exampleWith(18, "Sequence 1")},
        {"header with leading zero", exampleWith(18, "Sequence 00")},
        {"header in other wording", exampleWith(18, "sequence 0")},
        {"file ends within the steps", example.substr(0, example.find("200\t"))},
        {"file ends before sequence 15", example.substr(0, example.find("Sequence 15"))},
        {"step line of twelve fields", exampleWith(19, noStep12)},
        {"step line cut by a comma", exampleWith(19, "128,128\t128")},
        {"position not a number", exampleWith(19, stepLine("x", "500"))},
        {"position empty", exampleWith(19, stepLine("", "500"))},
        {"duration empty", exampleWith(19, stepLine("128", ""))},
        {"duration beyond 16 bits", exampleWith(19, stepLine("128", "32768"))},
        {"duration rounds beyond 16 bits", exampleWith(19, stepLine("128", "32767.5"))},
        {"blank line before a header", exampleWith(21, "\r\nSequence 1")},
    };
    for (const Case& c : cases) EXPECT_FALSE(readSequenceFile(c.text, ".")) << c.what;
}

// With "," as the separator a comma belongs to the number, and "." is no separator.
TEST(SequenceFileReadTest, FractionsCutForPositionsAndRoundForDurations) {
    struct Case {
        const char* position;
        const char* duration;
        std::optional<int> position0;  // nothing: format error
        std::optional<int> duration0;
    };
    // Positions are cut, so 255.9 is still 255, but -0.5 is refused rather than cut to 0.
    // Durations round halves to the even side: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2.
    const Case cases[] = {
        {"255.9", "500", 255, 500}, {"256", "500", {}, {}},   {"0.9", "500", 0, 500},
        {"-0.5", "500", {}, {}},    {"128", "12.5", 128, 12}, {"128", "13.5", 128, 14},
        {"128", "-2.5", 128, -2},   {" 7 ", " 9 ", 7, 9},
    };
    for (const Case& c : cases) {
        const std::string dotted = exampleWith(19, stepLine(c.position, c.duration));
        auto read = readSequenceFile(dotted, ".");
        // Stops when only one of the two has a value, so the optionals are not read while empty
        // below.
        ASSERT_EQ(read.has_value(), c.position0.has_value()) << c.position << " " << c.duration;
        if (read) {
            EXPECT_EQ(read->SeqData[0].Positions[0][0], *c.position0) << c.position;
            EXPECT_EQ(read->SeqData[0].Durations[0], *c.duration0) << c.duration;
        }
        // Cases with a fraction are read again with commas and must give the same result. The
        // version with points must fail under the comma separator.
        if (dotted.find('.') != std::string::npos) {
            std::string commas = dotted;
            // Replacing throughout the file is harmless, as the only points are in the line under
            // test.
            std::replace(commas.begin(), commas.end(), '.', ',');
            auto withCommas = readSequenceFile(commas, ",");
            ASSERT_EQ(withCommas.has_value(), c.position0.has_value()) << commas;
            if (withCommas) {
                EXPECT_EQ(withCommas->SeqData[0].Positions[0][0], *c.position0) << c.position;
                EXPECT_EQ(withCommas->SeqData[0].Durations[0], *c.duration0) << c.duration;
            }
            EXPECT_FALSE(readSequenceFile(dotted, ",")) << c.position << " " << c.duration;
        }
    }
}

}  // namespace
}  // namespace tolvane::test

namespace tolvane::test {
namespace {

TEST(SequenceFileReadTest, TheFirstErrorNamesItsLineAndWhatWasExpected) {
    struct Case {
        std::string file;
        int line;
        std::string expected;
    };
    for (const Case& c : {
             Case{exampleWith(1, "Indx"), 1, "the line \"Index\""},
             Case{exampleWith(4, " 300 "), 4, "the step count of sequence 2, 0 to 256"},
             Case{exampleWith(18, "Sequence 5"), 18, "the line \"Sequence 0\""},
             Case{exampleWith(20, "1\t2\t3"), 20,
                  "step 1 of sequence 0: 12 positions from 0 to 255 and a duration in ms, separated by tabs"},
         }) {
        SequenceFileError error;
        EXPECT_FALSE(readSequenceFile(c.file, ".", error));
        EXPECT_EQ(error.line, c.line) << c.expected;
        EXPECT_EQ(error.expected, c.expected);
    }
}

}  // namespace
}  // namespace tolvane::test

namespace tolvane::test {
namespace {

// Bytes handed out in small chunks, counting how many were asked for.
struct ChunkedSource {
    std::string bytes;
    std::size_t chunk = 100;
    // Counts the bytes handed out so far; for a source that ends it is also the place where the
    // next chunk starts.
    std::size_t given = 0;
    bool endless = false;
    // The returned function refers to this object, which must therefore outlive it. It appends a
    // chunk and returns true, or returns false at the end without appending.
    ByteSource source() {
        return [this](std::string& append) {
            if (endless) {
                append.append(chunk, 'x');
                given += chunk;
                return true;
            }
            if (given >= bytes.size()) return false;
            // substr() shortens the last chunk to what is left.
            const std::string_view part = std::string_view(bytes).substr(given, chunk);
            append.append(part);
            given += part.size();
            return true;
        };
    }
};

TEST(SequenceFileReadTest, ChunksAreReadOnlyAsFarAsTheFormatNeeds) {
    const std::string example = sample("example.dat");
    const std::string tail = "Index\r\nmore\r\nlast without end";

    ChunkedSource stopped{example + tail};
    SequenceFileError error;
    ASSERT_TRUE(readSequenceFile(stopped.source(), ".", error));
    // The end of the last sequence may fall inside a chunk, so up to one chunk beyond it is
    // allowed.
    EXPECT_LE(stopped.given, example.size() + stopped.chunk) << "what follows the last sequence is not read";

    ChunkedSource counted{example + tail};
    int linesAfter = -1;
    // Asking for the number of following lines makes the reader go on to the end. The last of the
    // three counts although it has no line end.
    ASSERT_TRUE(readSequenceFile(counted.source(), ".", error, &linesAfter));
    EXPECT_EQ(linesAfter, 3);

    ChunkedSource endless;
    // An endless run of x never completes a line. The reader has to give up once the limit is
    // passed, here within two chunks of 100 bytes, instead of collecting without end.
    endless.endless = true;
    EXPECT_FALSE(readSequenceFile(endless.source(), ".", error));
    EXPECT_EQ(error.line, 1);
    EXPECT_EQ(error.expected, "a line of at most 4096 characters");
    EXPECT_LE(endless.given, kMaxLineLength + 2 * endless.chunk);
}

}  // namespace
}  // namespace tolvane::test
