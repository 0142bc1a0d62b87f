/*
 * Checks how a robot profile, with its channel names and position limits, changes what the command
 * line tool shows, refuses, programs and exports. SetUp writes one profile and two sequence files
 * that differ in a single position, one above a limit and one exactly on it. The tests pass these
 * files to runCli and compare exit codes, messages and resulting bytes. For programming, the flash
 * of a simulated board is read back through the tool itself, so the comparison covers the whole
 * way there and back.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "files/sequence_file.h"
#include "robot/profile_file.h"
#include "support/board_sim_process.h"
#include "support/cli_process.h"

namespace tolvane::test {
namespace {

// Sequence 0: step 0 within the limits, step 1 with the jaw (Ch4, 40 to 200) at 220.
class RobotCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        RobotProfile p;
        p.name = "Skull";
        // The numbers are min, max and home, in the order of the printed table; the last value
        // says whether the channel is reversed.
        p.channels[4] = {"jaw", 40, 200, 128, false};
        p.channels[7] = {"left knee", 10, 250, 10, true};
        profile = writeTestFile(dir, "skull.tolvane-robot.json", writeProfileJson(p));
        SequenceStore s;
        s.SeqStepCount[0] = 2;
        for (int t = 0; t < 2; ++t) {
            s.SeqData[0].Positions[t].fill(128);
            // 100 ms is a multiple of the board's 20 ms, so nothing is rounded and the file read
            // back can equal the file sent byte for byte.
            s.SeqData[0].Durations[t] = 100;
        }
        s.SeqData[0].Positions[1][4] = 220;
        beyond = writeTestFile(dir, "beyond.dat", writeSequenceFile(s));
        // The store is changed only after beyond.dat is written. 200 is the jaw's max itself,
        // which counts as within, and it is also what clamping 220 must give, so the same bytes
        // serve as within.dat and as the expected result of --clamp.
        s.SeqData[0].Positions[1][4] = 200;
        clamped = writeSequenceFile(s);
        within = writeTestFile(dir, "within.dat", clamped);
    }
    // Returns the board's flash as the bytes of a sequence file, or an empty string if the read
    // fails, which then shows as a mismatch in the caller.
    std::string readBack(const QString& device) {
        const QString back = dir.filePath("back.dat");
        // A file left by an earlier call must go first, or its bytes could pass for the result of
        // this one.
        QFile::remove(back);
        if (runCli({"read", "--port", device, "-o", back}).code != 0) return {};
        QFile f(back);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
    QTemporaryDir dir;
    QString profile;
    QString beyond;
    QString within;
    std::string clamped;
};

TEST_F(RobotCliTest, RobotPrintsTheProfileAsATable) {
    const CliRun r = runCli({"robot", profile});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n');
    // One title line, one heading and twelve channels make 14. Channel n stands at index n + 2, so
    // Ch4 is lines[6] and Ch7 is lines[9]. The assertion keeps those indexes in range.
    ASSERT_GE(lines.size(), 14);
    EXPECT_TRUE(lines[0].endsWith(": \"Skull\""));
    EXPECT_EQ(lines[1], "Channel  Name                  Min  Max Home  Reversed");
    EXPECT_EQ(lines[2], "Ch0                              0  255  128  no");
    EXPECT_EQ(lines[6], "Ch4      jaw                    40  200  128  no");
    EXPECT_EQ(lines[9], "Ch7      left knee              10  250   10  yes");

    // The file is valid JSON but has one channel instead of twelve. The error names the file and
    // the place inside it, and nothing of a table may be printed before it.
    const QString bad =
        writeTestFile(dir, "bad.tolvane-robot.json",
                      R"({"format": "tolvane-robot", "version": 1, "channels": [{"min": 300}]})");
    const CliRun refused = runCli({"robot", bad});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains("bad.tolvane-robot.json: /channels: expected an array of 12 channels"))
        << refused.err.toStdString();
    // A directory in place of a profile is refused with the same code.
    EXPECT_EQ(runCli({"robot", dir.path()}).code, 2);
}

TEST_F(RobotCliTest, CheckListsEveryStepBeyondALimit) {
    CliRun r = runCli({"check", beyond, "--robot", profile});
    // A finding gives 1, which scripts can tell from the 2 for input that cannot be used.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("Beyond a limit: Sequence 0, step 1: Ch4 jaw at 220, above its max 200\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("1 position beyond the limits of " + profile));
    r = runCli({"check", within, "--robot", profile});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("Every step is within the limits")) << r.out.toStdString();
    EXPECT_EQ(runCli({"check", beyond}).code, 0) << "without a profile nothing is beyond";
}

TEST_F(RobotCliTest, ProgramRefusesStepsBeyondALimitUnlessClampedOrForced) {
    // Refused before the port: a port that is not there is never reached.
    CliRun r = runCli({"program", beyond, "--port", dir.filePath("no-such-port"), "--robot", profile});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("Beyond a limit: Sequence 0, step 1: Ch4 jaw at 220, above its max 200"));
    EXPECT_TRUE(r.err.contains("Not programmed: --clamp brings them to the limits, --force programs them"))
        << r.err.toStdString();

    BoardSimProcess sim;
    const QString device = sim.device();
    ASSERT_FALSE(device.isEmpty());
    // Clamping changes what is sent, not the source file: the board must hold 200 for the jaw,
    // while beyond.dat still has 220 for the forced run below.
    r = runCli({"program", beyond, "--port", device, "--robot", profile, "--clamp", "--verify"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Clamped 1 position beyond the limits of")) << r.out.toStdString();
    EXPECT_EQ(readBack(device), clamped);

    // The same board is programmed again. It held 200 after the clamped run, so reading 220 back
    // proves that the forced run really wrote.
    r = runCli({"program", beyond, "--port", device, "--robot", profile, "--force"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    QFile original(beyond);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(readBack(device), original.readAll().toStdString());
}

TEST_F(RobotCliTest, ExportsNameTheChannels) {
    CliRun r = runCli({"export", beyond, "--format", "c", "--robot", profile});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("/* Ch4: jaw */\n#define TOLVANE_CH_JAW 4\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("#define TOLVANE_CH_LEFT_KNEE 7\n"));
    // Without a profile the export defines no channel names at all.
    EXPECT_FALSE(runCli({"export", beyond, "--format", "c"}).out.contains("TOLVANE_CH_"));

    const QString json = dir.filePath("named.json");
    r = runCli({"export", beyond, "--format", "json", "--robot", profile, "-o", json});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(json);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Channels without a name keep an empty entry, because the position in the array is what tells
    // the channel: jaw is the fifth entry, Ch4.
    EXPECT_TRUE(
        f.readAll().contains(R"("channels": [{"name": ""}, {"name": ""}, {"name": ""}, {"name": ""}, )"
                             R"({"name": "jaw"}, {"name": ""}, {"name": ""}, {"name": "left knee"}, )"));
    const QString back = dir.filePath("back.dat");
    r = runCli({"import", json, "-o", back});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile original(beyond);
    QFile imported(back);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && imported.open(QIODevice::ReadOnly));
    // The names add nothing to the sequence data, and neither export nor import applies the
    // limits, so the 220 comes back unchanged.
    EXPECT_EQ(imported.readAll(), original.readAll());
    // A name of the wrong type is refused even though the list of sequences is empty and no
    // channel is used.
    const QString badNames = writeTestFile(
        dir, "bad.json",
        R"({"format": "tolvane-sequences", "version": 1, "channels": [{"name": 4}], "sequences": []})");
    r = runCli({"import", badNames});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("/channels/0/name: expected a string")) << r.err.toStdString();
}

TEST_F(RobotCliTest, RobotOptionsGoWhereTheyMeanSomething) {
    // These are faults of the arguments alone and are found before any file or port is used:
    // import is given a .dat file and the port x does not exist, yet the message is about the
    // option.
    const struct Case {
        QStringList args;
        QString message;
    } cases[] = {
        {{"import", beyond, "--robot", profile}, "--robot goes with 'check', 'program' and 'export' only"},
        {{"program", beyond, "--port", "x", "--clamp"}, "--clamp goes with 'program --robot FILE' only"},
        {{"check", beyond, "--robot", profile, "--force"}, "--force goes with 'program --robot FILE' only"},
        {{"program", beyond, "--port", "x", "--robot", profile, "--clamp", "--force"},
         "--clamp and --force exclude each other"},
        {{"robot"}, "'robot' needs FILE, the robot profile to show"},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

}  // namespace
}  // namespace tolvane::test
