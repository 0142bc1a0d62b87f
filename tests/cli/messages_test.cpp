/*
 * Runs the command line tool on files in a temporary directory and on a simulated board, and
 * compares its exit codes and printed text with the wording users and scripts see. The fixture's
 * cli() passes the output of each run through expectTidy before a test looks at it. Tests that
 * need a board start a BoardSimProcess, give its device as the port, and then wait for lines from
 * the simulator to learn what reached it. The CliArguments tests call the parser directly, because
 * it takes the environment's port and the terminal flag as plain parameters.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "cli/cli_arguments.h"
#include "files/sequence_file.h"
#include "support/board_sim_process.h"
#include "support/cli_process.h"
#include "support/sample_stores.h"

namespace tolvane::test {
namespace {

// No line the tool prints ends in a space: scripts compare them.
void expectTidy(const CliRun& r) {
    // Both streams are held to the rule, so an error message with a trailing blank fails too. An
    // empty line passes, since it ends in neither character.
    for (const QString& text : {r.out, r.err})
        for (const QString& line : text.split('\n'))
            EXPECT_FALSE(line.endsWith(' ') || line.endsWith('\t')) << '"' << line.toStdString() << '"';
}

class Messages : public ::testing::Test {
protected:
    QString write(const QString& name, const std::string& bytes) { return writeTestFile(dir, name, bytes); }
    // Tests of this fixture should run the tool through here and not through runCli, or the check
    // for trailing blanks is lost.
    CliRun cli(const QStringList& args) {
        CliRun r = runCli(args);
        expectTidy(r);
        return r;
    }
    // Durations the board cannot keep: 250 ms in sequence 0, three in sequence 2.
    static SequenceStore roundedStore() {
        // The board keeps whole steps of 20 ms and drops the rest: 250 becomes 240, 10 becomes 0
        // and 30 becomes 20. In sequence 2 the 40 is kept, while -20 counts as changed although it
        // is a multiple of 20, which makes three there and four in the whole store.
        SequenceStore store = storeOfSteps(4);
        store.SeqData[0].Durations[3] = 250;
        store.SeqStepCount[2] = 4;
        const std::int16_t durations[] = {10, 40, 30, -20};
        for (int j = 0; j < 4; ++j) store.SeqData[2].Durations[j] = durations[j];
        return store;
    }

    QTemporaryDir dir;
};

TEST_F(Messages, CheckAndVerifySayWhichDurationsTheBoardRounds) {
    const QString file = write("rounded.dat", writeSequenceFile(roundedStore()));
    const CliRun check = cli({"check", file});
    EXPECT_EQ(check.code, 0);
    EXPECT_TRUE(check.out.contains("Note: step 3 of sequence 0: 250 ms is stored as 240 ms.\n"))
        << check.out.toStdString();
    // Only the first rounded step of a sequence is spelled out. The count that follows includes
    // it: 10, 30 and -20.
    EXPECT_TRUE(check.out.contains(
        "Note: step 0 of sequence 2: 10 ms is stored as 0 ms; 3 durations of this sequence are rounded.\n"))
        << check.out.toStdString();

    BoardSimProcess sim;
    // Without a device name no command below could reach the simulator, so the test stops here.
    ASSERT_FALSE(sim.device().isEmpty());
    const CliRun program = cli({"program", file, "--port", sim.device(), "--verify"});
    EXPECT_EQ(program.code, 0) << program.err.toStdString();
    // The 4 is the total over the store: one duration in sequence 0 and three in sequence 2.
    // Rounded durations do not make the verification fail.
    EXPECT_TRUE(program.out.contains(
        "Verified: the board holds what was sent, with 4 durations rounded to whole 20 ms.\n"))
        << program.out.toStdString();
}

// The play command goes at once; only --check reads the flash first to refuse a sequence the board lacks.
TEST_F(Messages, PlayAsksAtOnceAndChecksOnlyWhenAsked) {
    {
        // The inner scope ends this simulator before the one with a loaded flash starts.
        BoardSimProcess erased;
        ASSERT_FALSE(erased.device().isEmpty());
        const CliRun r = cli({"play", "3", "-p", erased.device(), "--timeout", "1"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, "Asked the board to play sequence 3.\n");
        EXPECT_TRUE(erased.waitForLine("play sequence 3"));
        // The order matters: the play line has already arrived, and a check would have read the
        // flash before it, so a missing read line now means that none was made.
        EXPECT_TRUE(erased.waitForLine("read", 0, 0) == std::nullopt);
        const CliRun checked = cli({"play", "4", "-p", erased.device(), "--check", "--timeout", "1"});
        EXPECT_EQ(checked.code, 1);
        // Only the end of the text is compared, which leaves room for other messages before the
        // refusal.
        EXPECT_TRUE(checked.err.endsWith("The board holds no sequence 4.\n")) << checked.err.toStdString();
        EXPECT_TRUE(erased.waitForLine("play sequence 4", 0, 0) == std::nullopt);
    }
    BoardSimProcess sim({"--flash", TOLVANE_TEST_DATA "/example.dat"});
    ASSERT_FALSE(sim.device().isEmpty());
    const CliRun missing = cli({"play", "3", "--port", sim.device(), "--check"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "The board holds no sequence 3.\n");
    const CliRun held = cli({"play", "0", "--port", sim.device(), "--check"});
    EXPECT_EQ(held.code, 0) << held.err.toStdString();
    EXPECT_TRUE(held.out.endsWith("Asked the board to play sequence 0.\n"));
    EXPECT_TRUE(sim.waitForLine("play sequence 0"));
}

// Neither has an answer: the tool says what it did, not what the board did.
TEST_F(Messages, StopAndResetSayTheyWereSent) {
    BoardSimProcess sim;
    ASSERT_FALSE(sim.device().isEmpty());
    for (const char* command : {"stop", "reset"}) {
        const CliRun r = cli({command, "--port", sim.device()});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // The two-argument form of arg fills both places in one pass, so a percent sign in the
        // device name is not taken for another place.
        EXPECT_EQ(r.out, QStringLiteral("Sent the %1 command to %2; the board gives no answer to it.\n")
                             .arg(command, sim.device()));
        EXPECT_TRUE(sim.waitForLine(command));
    }
}

TEST_F(Messages, EveryCommandHasItsHelpAndAMissingArgumentIsNamed) {
    for (const QString& name : cli::CliArguments::commandNames()) {
        const CliRun r = cli({name, "--help"});
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.startsWith("Usage: tolvane-cli " + name)) << r.out.toStdString();
        // The overview gives the same synopsis, set apart from what follows it.
        const QString synopsis = r.out.section('\n', 0, 0).mid(QString("Usage: tolvane-cli ").size());
        const QString top = cli({"--help"}).out;
        // The line break and the two spaces tie the match to the start of an indented line, so a
        // synopsis quoted in running text does not count.
        const qsizetype at = top.indexOf("\n  " + synopsis);
        ASSERT_GE(at, 0) << synopsis.toStdString();
        // The 3 skips the line break and two spaces that were searched for, so this takes the two
        // characters right after the synopsis: a gap of two spaces before a description, or the
        // end of the line.
        const QString after = top.mid(at + 3 + synopsis.size(), 2);
        EXPECT_TRUE(after == "  " || after.startsWith('\n')) << synopsis.toStdString();
        EXPECT_EQ(cli({"help", name}).out, r.out);
    }
    EXPECT_EQ(cli({"help"}).out, cli({"--help"}).out);
    EXPECT_TRUE(cli({"--version"}).out.startsWith("tolvane-cli "));
    QProcess sim;
    sim.start(TOLVANE_BOARD_SIM, {"--version"});
    // The exit code and the output below mean something only once the process has ended; the wait
    // is limited to 10 seconds.
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_TRUE(sim.readAllStandardOutput().startsWith("tolvane-board-sim "));
    struct Case {
        QStringList args;
        const char* message;
    };
    // Each case must end with code 2 and name its problem on the first line of the error text.
    // Files such as f.dat and the port x need not exist, because the arguments are refused before
    // either is opened. Comm9 and comm0 show that the CommN form is recognised in either case and
    // is quoted back as typed.
    const Case cases[] = {
        {{"program", "--port", "x"},
         "'program' needs FILE, the sequence file to program, - for standard input"},
        {{"import"}, "'import' needs IN, the JSON or CSV file to import, - for standard input"},
        {{"erase", "--port", "Comm9"}, "--port Comm9: CommN runs from Comm1 to Comm8"},
        {{"erase", "--port", "comm0"}, "--port comm0: CommN runs from Comm1 to Comm8"},
        {{"export", "f.dat"}, "--format c, json or csv is needed"},
        {{"export", "f.dat", "--format", "xml"}, "--format takes c, json or csv, not 'xml'"},
        {{"check", "f.dat", "--format", "c"}, "--format goes with 'export' only"},
        {{"frob", "--help"}, "unknown command 'frob'"},
        {{"help", "frob"}, "unknown command 'frob'"},
        {{"erase", "--port", "x", "--version"}, "--version goes alone, without a command"},
        {{"erase", "--check", "--port", "x"}, "--check goes with 'play' only"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.startsWith(QString("tolvane-cli: ") + c.message + "\n")) << r.err.toStdString();
    }
}

// What the shell around a command decides: the port a variable names, and a read to a terminal.
TEST(CliArguments, TheEnvironmentAndATerminalAreTakenIntoAccount) {
    using cli::CliArguments;
    const QStringList erase{"tolvane-cli", "erase"};
    EXPECT_EQ(CliArguments::parse(erase, false, "/dev/ttyUSB3").port, "/dev/ttyUSB3");
    // A port given on the command line wins over the one from the environment.
    EXPECT_EQ(CliArguments::parse(erase + QStringList{"-p", "Comm2"}, false, "/dev/ttyUSB3").port, "Comm2");
    // With neither source the port is missing, and parsing ends with an exit code instead of a
    // command to run.
    EXPECT_EQ(CliArguments::parse(erase).exitCode, cli::kBadInput);
    const QStringList read{"tolvane-cli", "read", "-p", "x"};
    const CliArguments toTerminal = CliArguments::parse(read, true);
    EXPECT_EQ(toTerminal.exitCode, cli::kBadInput);
    EXPECT_TRUE(toTerminal.err.contains("-o FILE is needed: standard output is a terminal"));
    // An exit code without a value means that the command may go on.
    EXPECT_FALSE(CliArguments::parse(read, false).exitCode.has_value());
    EXPECT_FALSE(CliArguments::parse(read + QStringList{"-o", "f.dat"}, true).exitCode.has_value());
    // A dash for the output becomes an empty name, the same as giving no -o, whereas a dash for
    // the input file below stays as it is.
    EXPECT_TRUE(CliArguments::parse(read + QStringList{"-o", "-"}, false).output.isEmpty());
    EXPECT_EQ(CliArguments::parse({"tolvane-cli", "check", "-"}).file, "-");
}

// Bytes that are not UTF-8 survive the way through the argument text and are shown escaped.
TEST(CliArguments, NamesAreBytes) {
    // Besides plain and valid UTF-8 names there are a lone E9, two bytes that never occur in
    // UTF-8, an encoded surrogate and a sequence cut off after its first byte. The surrogate's
    // literal is split because \x80b would be read as one escape.
    for (const char* name : {"plain.dat", "caf\xc3\xa9.dat", "out\xe9.csv", "\xff\xfe",
                             "a\xed\xa0\x80"
                             "b",
                             "\xc3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cli::argumentBytes(cli::argumentText(name)), QByteArray(name));
    }
    EXPECT_EQ(cli::shownName(cli::argumentText("out\xe9.csv")), "out\\xE9.csv");
    // The valid two-byte letter is shown as it is, but the escape character is spelled out, so a
    // file name cannot send control sequences to the terminal.
    EXPECT_EQ(cli::shownName(cli::argumentText("caf\xc3\xa9\x1b[2J")),
              QString::fromUtf8("caf\xc3\xa9\\x1B[2J"));
}

TEST_F(Messages, CheckCountsTheStepsThatAskMoreThanTheLineCarries) {
    SequenceStore store = storeOfSteps(3, [](int) { return 1000; });
    const CliRun calm = cli({"check", write("calm.dat", writeSequenceFile(store))});
    EXPECT_FALSE(calm.out.contains("line's time")) << calm.out.toStdString();
    // At about 2.3 ms a channel, 20 ms has room for eight changed positions (18.4 ms) but not for
    // nine (20.7 ms). The note therefore depends on the sample's poses moving at least nine
    // channels in a step. At 1000 ms even all twelve, about 27.6 ms, fit easily.
    store.SeqData[0].Durations[1] = 20;
    const CliRun one = cli({"check", write("one.dat", writeSequenceFile(store))});
    EXPECT_TRUE(
        one.out.contains("Note: step 1 of sequence 0 is shorter than the line's time for the positions it "
                         "changes (about 2.3 ms a channel); played from the PC, the board falls up to one "
                         "pose behind it.\n"))
        << one.out.toStdString();
    // Step 1 is still short from the run before, so now two steps count and the message turns to
    // its plural form, which names only the first.
    store.SeqData[0].Durations[2] = 20;
    const CliRun two = cli({"check", write("two.dat", writeSequenceFile(store))});
    EXPECT_EQ(two.code, 0);
    EXPECT_TRUE(
        two.out.contains("Note: 2 steps of sequence 0 are shorter than the line's time for the positions "
                         "they change (about 2.3 ms a channel), the first step 1; played from the PC, the "
                         "board falls up to one pose behind them.\n"))
        << two.out.toStdString();
}

}  // namespace
}  // namespace tolvane::test
