/*
 * Runs the export and import commands as separate processes and checks that a sequence file
 * survives the trip through JSON and CSV byte for byte, and that bad input or output ends in exit
 * code 2 with a message naming the place. Most tests build a store in memory, write it as a file
 * into a temporary folder, pass the path to the command, then compare exit code, error text and
 * resulting file. The last test skips the process and calls the JSON reader directly on edited
 * text, so it can compare the error's place and expectation exactly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "cli/sequence_json.h"
#include "files/c_header.h"
#include "files/sequence_csv.h"
#include "files/sequence_file.h"
#include "model/constants.h"
#include "support/cli_process.h"
#include "support/sample_stores.h"

namespace tolvane::test {
namespace {

// googletest builds a new fixture for each test, so files never pass from one test to another;
// within a test, writing a name again replaces the earlier file.
class ExportImport : public ::testing::Test {
protected:
    QString write(const QString& name, const std::string& bytes) { return writeTestFile(dir, name, bytes); }
    static std::string read(const QString& path) {
        // A file that cannot be opened yields a marker instead of an empty string, so a missing
        // output fails the comparison visibly.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return "(missing)";
        return f.readAll().toStdString();
    }

    // Deletes the folder and its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(ExportImport, EachFormatComesBackAsTheSameFileByteForByte) {
    for (const NamedStore& sample : sampleStores()) {
        SCOPED_TRACE(sample.name);
        const std::string saved = writeSequenceFile(sample.store);
        const QString file = write("in.dat", saved);
        for (const QString format : {"json", "csv"}) {
            SCOPED_TRACE(format.toStdString());
            const QString exported = dir.filePath("out." + format);
            const CliRun out = runCli({"export", file, "--format", format, "-o", exported});
            ASSERT_EQ(out.code, 0) << out.err.toStdString();
            const QString back = dir.filePath("back.dat");
            // Import gets no format option, so it has to recognise JSON or CSV from the file
            // itself.
            const CliRun in = runCli({"import", exported, "-o", back});
            ASSERT_EQ(in.code, 0) << in.err.toStdString();
            EXPECT_EQ(read(back), saved);
        }
        // Without -o the header goes to standard output, and nothing else does.
        const QString header = dir.filePath("stdout.h");
        const CliRun c = runCli({"export", file, "--format", "c"}, header);
        EXPECT_EQ(c.code, 0) << c.err.toStdString();
        // Comparing the whole capture is what proves that no status line is mixed into the header.
        EXPECT_EQ(read(header), writeCHeader(sample.store));
    }
}

// What a spreadsheet saves of an export: a byte order mark, every field quoted, ';' between them, CR LF.
TEST_F(ExportImport, ACsvFromASpreadsheetImports) {
    const std::string saved = writeSequenceFile(storeOfSteps(3));
    const QString exported = dir.filePath("out.csv");
    ASSERT_EQ(runCli({"export", write("in.dat", saved), "--format", "csv", "-o", exported}).code, 0);
    std::string spreadsheet = "\xEF\xBB\xBF\"";
    // Each comma closes one field and opens the next, a CR becomes the closing quote of its row,
    // and each LF is followed by the opening quote of the next. A row 0,20 thus reads "0";"20".
    // The quote added after the byte order mark opens the very first field.
    for (const char c : read(exported)) {
        if (c == ',')
            spreadsheet += "\";\"";
        else if (c == '\r')
            spreadsheet += '"';
        else if (c == '\n')
            spreadsheet += "\n\"";
        else
            spreadsheet += c;
    }
    // The export's final line break has opened a quote for a row that does not exist; left in, it
    // would be an unterminated field.
    spreadsheet.pop_back();
    const QString back = dir.filePath("back.dat");
    const CliRun r = runCli({"import", write("sheet.csv", spreadsheet), "-o", back});
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << spreadsheet.substr(0, 200);
    EXPECT_EQ(read(back), saved);
    ASSERT_EQ(runCli({"export", write("one.dat", writeSequenceFile(storeOfSteps(1))), "--format", "json",
                      "-o", dir.filePath("one.json")})
                  .code,
              0);
    // A count of one must be worded "1 step", not "1 steps".
    EXPECT_TRUE(runCli({"import", dir.filePath("one.json"), "-o", back}).out.startsWith("Imported 1 step ("));
}

TEST_F(ExportImport, OverTheBudgetAStoreHasNoHeaderButMovesAsJsonAndCsv) {
    // The smallest store over the budget: at 14 bytes a step, 24064 / 14 gives 1718 whole steps,
    // and one more makes 1719 * 14 = 24066 bytes.
    const std::string saved = writeSequenceFile(storeOfSteps(kFlashBytes / kBytesPerStep + 1));
    const QString file = write("big.dat", saved);
    const CliRun c = runCli({"export", file, "--format", "c", "-o", dir.filePath("big.h")});
    EXPECT_EQ(c.code, 2);
    EXPECT_TRUE(c.err.contains("big.dat: 24066 bytes of 24064: too many steps for the board's flash."))
        << c.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("big.h")));

    const CliRun json = runCli({"export", file, "--format", "json", "-o", dir.filePath("big.json")});
    EXPECT_EQ(json.code, 0);
    // Exceeding the flash is fatal only for the header; here it is a warning on standard error
    // with exit code 0.
    EXPECT_TRUE(json.err.startsWith("Warning: ")) << json.err.toStdString();
    const CliRun in = runCli({"import", dir.filePath("big.json"), "-o", dir.filePath("back.dat")});
    EXPECT_EQ(in.code, 0);
    EXPECT_TRUE(in.err.contains("Warning: ")) << in.err.toStdString();
    EXPECT_EQ(read(dir.filePath("back.dat")), saved);
}

TEST_F(ExportImport, ABadImportNamesItsPlaceAndWritesNothing) {
    // Every import below aims at this file, so its old content shows that a failed run neither
    // truncates nor replaces it.
    const QString kept = write("kept.dat", "old");
    QString json = QString::fromUtf8(cli::writeSequenceJson(storeOfSteps(3)));
    struct Case {
        QString name;
        std::string content;
        QString message;
    };
    // Each message starts with the file name because the folder is put in front of it later. The
    // edits work on QString(json), a copy, since replace changes its string in place. In the last
    // case the repeated key is reported where it starts: four spaces of indent, 13 characters of
    // "version": 1, and a space put it at column 19.
    const Case cases[] = {
        {"broken.json", json.left(40).toStdString(),
         "broken.json: line 3, column 4: expected valid JSON (unterminated object)"},
        {"position.json", QString(json).replace("[0, 1,", "[0, 256,").toStdString(),
         "position.json: /sequences/0/steps/0/positions/1: expected a whole number from 0 to 255"},
        {"short.csv", std::string(kCsvHeader) + "\n0,0,1\n", "short.csv: line 2: expected 15 fields, not 3"},
        {"other.txt", "Index\r\n", "other.txt: expected a JSON export (opening with '{') or a CSV export"},
        {"empty.json", "", "empty.json: expected a JSON export"},
        // A key a message echoes reaches no terminal as an escape sequence.
        {"key.json",
         QString(json).replace("\"version\": 1,", "\"version\": 1, \"\\u001b[2J\": 1,").toStdString(),
         "key.json: /\\u001b[2J: expected no key \"\\u001b[2J\""},
        {"twice.json",
         QString(json).replace("\"version\": 1,", "\"version\": 1, \"version\": 1,").toStdString(),
         "twice.json: /version (line 3, column 19): expected the key \"version\" once, not a second time"},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli({"import", write(c.name, c.content), "-o", kept});
        EXPECT_EQ(r.code, 2) << c.name.toStdString();
        EXPECT_TRUE(r.err.startsWith(dir.filePath(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(read(kept), "old");
    }
    // A FIFO nobody writes is an empty input, not a wait; a device is no input at all.
    const QString fifo = dir.filePath("fifo.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    CliRun r = runCli({"import", fifo, "-o", kept});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("fifo.json: expected a JSON export")) << r.err.toStdString();
    // Read bounded: no export of a full store comes near 16 MiB.
    const QString huge = write("huge.json", "{");
    // Growing the file fills it with zero bytes after the brace, so it opens like JSON and is just
    // over the limit.
    ASSERT_TRUE(QFile::resize(huge, 17 * 1024 * 1024));
    r = runCli({"import", huge, "-o", kept});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("huge.json: cannot be read: larger than 16 MiB")) << r.err.toStdString();
    // This device never reaches an end, and the message shows it is refused for its kind rather
    // than its size.
    r = runCli({"import", "/dev/zero", "-o", kept});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("/dev/zero: cannot be read: not a regular file")) << r.err.toStdString();
    EXPECT_EQ(read(kept), "old");
}

TEST_F(ExportImport, AnOutputThatCannotTakeItIsAFailure) {
    const QString file = write("in.dat", writeSequenceFile(storeOfSteps(2)));
    // On Linux every write to /dev/full fails with "no space left". Short output may sit in a
    // buffer until it is flushed, so the command must notice a failure there too.
    const CliRun full = runCli({"export", file, "--format", "csv"}, "/dev/full");
    EXPECT_EQ(full.code, 2);
    EXPECT_TRUE(full.err.contains("standard output: cannot be written")) << full.err.toStdString();
    // The output path is the folder itself, which cannot be opened as a file.
    const CliRun folder =
        runCli({"import", write("in.csv", writeSequenceCsv(storeOfSteps(2))), "-o", dir.path()});
    EXPECT_EQ(folder.code, 2);
    EXPECT_TRUE(folder.err.contains(": cannot be written: ")) << folder.err.toStdString();
}

TEST(SequenceJson, TheFirstErrorIsNamedByItsPointer) {
    QString good = QString::fromUtf8(cli::writeSequenceJson(storeOfSteps(2)));
    struct Case {
        std::function<QString(QString)> change;
        std::string place;
        std::string expected;
    };
    // Builds n valid steps joined by commas, with none before the first, so only their number can
    // be at fault.
    auto steps = [](int n) {
        QString list;
        for (int t = 0; t < n; ++t)
            list += QString(t ? "," : "") + "{\"positions\": [0,0,0,0,0,0,0,0,0,0,0,0], \"duration_ms\": 20}";
        return list;
    };
    // Places are JSON Pointers, in which a slash inside a key is written ~1, so a/b becomes /a~1b.
    // Indexes count from 0: the duration of 40 belongs to the second step, hence steps/1. Some
    // edits hit several spots, such as turning every empty sequence into {}, and the reader must
    // then name the first, sequence 1.
    const Case cases[] = {
        {[](QString) { return QString("[]"); }, "the top level",
         "an object with \"format\", \"version\" and \"sequences\""},
        {[](QString j) { return j.replace("tolvane-sequences", "other"); }, "/format",
         "\"tolvane-sequences\""},
        {[](QString j) { return j.replace("\"version\": 1", "\"version\": 2"); }, "/version", "1"},
        {[](QString j) { return j.replace("\"version\": 1,", ""); }, "the top level", "the key \"version\""},
        {[](QString j) { return j.replace("\"version\": 1,", "\"version\": 1, \"a/b\": 0,"); }, "/a~1b",
         "no key \"a/b\""},
        {[](QString j) { return j.replace("{\"steps\": []},\n", "", Qt::CaseSensitive); }, "/sequences",
         "an array of 16 sequences"},
        {[](QString j) { return j.replace("\"duration_ms\": 40", "\"duration\": 40"); },
         "/sequences/0/steps/1", "the key \"duration_ms\""},
        {[](QString j) { return j.replace("\"duration_ms\": 40", "\"duration_ms\": 40.5"); },
         "/sequences/0/steps/1/duration_ms", "a whole number of ms from -32768 to 32767"},
        {[](QString j) { return j.replace("\"duration_ms\": 40", "\"duration_ms\": -32769"); },
         "/sequences/0/steps/1/duration_ms", "a whole number of ms from -32768 to 32767"},
        {[](QString j) { return j.replace("[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]", "[0, 1]"); },
         "/sequences/0/steps/0/positions", "an array of 12 positions"},
        {[](QString j) { return j.replace("[0, 1, 2, 3,", "[0, 1, \"2\", 3,"); },
         "/sequences/0/steps/0/positions/2", "a whole number from 0 to 255"},
        {[&](QString j) {
             // 13 is the length of {"steps": []}, so exactly the first empty sequence is swapped.
             // With 257 steps, index 256 is the first one too many.
             return j.replace(j.indexOf("{\"steps\": []}"), 13, "{\"steps\": [" + steps(kSteps + 1) + "]}");
         },
         "/sequences/1/steps/256", "at most 256 steps"},
        {[](QString j) { return j.replace("{\"steps\": []}", "{}"); }, "/sequences/1", "the key \"steps\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        ImportError error;
        // The change takes its text by value, so each case starts from the unedited text.
        EXPECT_FALSE(cli::readSequenceJson(c.change(good).toUtf8(), error));
        EXPECT_EQ(error.place, c.place);
        EXPECT_EQ(error.expected, c.expected);
    }
    // The counterpart to the limit case: exactly 256 steps must be accepted. This edits the good
    // text in place, which is fine only after the loop.
    ImportError error;
    const auto all = cli::readSequenceJson(
        good.replace(good.indexOf("{\"steps\": []}"), 13, "{\"steps\": [" + steps(kSteps) + "]}").toUtf8(),
        error);
    ASSERT_TRUE(all) << error.place;
    // 256 is one more than a single byte can hold, so a count narrowed to 8 bits would show up
    // here as 0.
    EXPECT_EQ(all->SeqStepCount[1], kSteps);
}

}  // namespace
}  // namespace tolvane::test
