#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include "cli/verify.h"
#include "files/sequence_file.h"
#include "support/board_sim_process.h"

namespace tolvane::test {
namespace {

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// tolvane-cli as a user runs it, against tolvane-board-sim on a pseudo-terminal.
class CliTest : public ::testing::Test {
protected:
    void TearDown() override { sim.reset(); }
    void startSim(const QStringList& options = {}) {
        sim.reset();
        sim = std::make_unique<BoardSimProcess>(options);
        device = sim->device();
        ASSERT_FALSE(device.isEmpty());
    }
    static CliRun cli(const QStringList& args, int sigintAfterMs = -1) {
        QProcess p;
        p.start(TOLVANE_CLI, args);
        if (!p.waitForStarted(5000)) return {};
        if (sigintAfterMs >= 0) {
            p.waitForFinished(sigintAfterMs);
            ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        }
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QString writeFile(const std::string& name, const std::string& bytes) {
        const QString path = dir.filePath(QString::fromStdString(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

public:
    static SequenceStore store(const std::vector<int>& counts) {
        SequenceStore s;
        for (int q = 0; q < static_cast<int>(counts.size()); ++q) {
            s.SeqStepCount[q] = static_cast<std::int16_t>(counts[q]);
            for (int j = 0; j < counts[q]; ++j) {
                for (int c = 0; c < 12; ++c)
                    s.SeqData[q].Positions[j][c] = static_cast<std::uint8_t>(q * 40 + j + c);
                s.SeqData[q].Durations[j] = static_cast<std::int16_t>(20 * (j + 1 + q));
            }
        }
        return s;
    }

    QTemporaryDir dir;
    std::unique_ptr<BoardSimProcess> sim;
    QString device;
};

TEST_F(CliTest, ProgramVerifyAndReadBackGiveTheFileTheWindowSaves) {
    startSim();
    const std::string saved = writeSequenceFile(store({3, 0, 5, 256, 1}));
    const QString file = writeFile("in.dat", saved);
    CliRun r = cli({"program", file, "--port", device, "--verify"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Verified: the board holds what was sent.")) << r.out.toStdString();
    const QString back = dir.filePath("back.dat");
    r = cli({"read", "--port", device, "-o", back});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(back);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), saved);
    EXPECT_EQ(cli({"erase", "--port", device}).code, 0);
}

TEST(VerifyTest, TheFirstDifferenceIsNamed) {
    const SequenceStore sent = CliTest::store({2, 3});
    struct Case {
        std::function<void(SequenceStore&)> change;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {[](SequenceStore&) {}, std::nullopt},
        {[](SequenceStore& s) { s.SeqStepCount[1] = 2; }, "sequence 1: sent 3 steps, read 2"},
        {[](SequenceStore& s) { s.SeqData[1].Positions[2][7] = 0; },
         "sequence 1, step 2, channel 7: sent 49, read 0"},
        {[](SequenceStore& s) { s.SeqData[0].Durations[1] = 100; },
         "sequence 0, step 1, duration: sent 40 ms, read 100 ms"},
        {[](SequenceStore& s) { s.SeqData[0].Positions[5][0] = 9; }, std::nullopt},
    };
    for (const Case& c : cases) {
        SequenceStore read = sent;
        c.change(read);
        const auto diff = cli::firstDifference(sent, read);
        EXPECT_EQ(diff ? std::optional(diff->toStdString()) : std::nullopt, c.found);
    }
}

TEST_F(CliTest, BoardFaultsEndWithinTheDeadline) {
    struct Case {
        QStringList simOptions;
        QStringList command;
        const char* message;
    };
    const Case cases[] = {
        {{"--no-ack"}, {"erase"}, "The board did not answer within 1 s."},
        {{"--wrong-ack", "0"}, {"erase"}, "The board did not answer within 1 s."},
        {{"--stop-reply-after", "70", "--flash", TOLVANE_TEST_DATA "/example.dat"},
         {"read", "-o", "never.dat"},
         "The board did not answer within 1 s."},
        {{"--vanish-after", "40"}, {"program", TOLVANE_TEST_DATA "/example.dat"}, "The board went away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simOptions.join(' ').toStdString());
        startSim(c.simOptions);
        QElapsedTimer clock;
        clock.start();
        const CliRun r = cli(c.command + QStringList{"--port", device, "--timeout", "1"});
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_FALSE(QFile::exists("never.dat"));
        TearDown();
    }
}

TEST_F(CliTest, CtrlCEndsATransferCleanly) {
    startSim({"--paced"});
    const QString file = writeFile("big.dat", writeSequenceFile(store({256, 256})));
    QElapsedTimer clock;
    clock.start();
    const CliRun r = cli({"program", file, "--port", device}, 1000);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Interrupted.")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("The board's flash may be partly written."));
    EXPECT_LT(clock.elapsed(), 4000) << "a whole image takes about 8 s";
}

TEST_F(CliTest, BadArgumentsBadFilesAndMissingPorts) {
    struct Case {
        QStringList args;
        int code;
        const char* message;
    };
    const std::string bad = "Index\r\n 2 \r\n";
    const QString badFile = writeFile("bad.dat", bad);
    const Case cases[] = {
        {{}, 2, "a command is missing"},
        {{"frob"}, 2, "unknown command 'frob'"},
        {{"erase"}, 2, "--port DEV is needed"},
        {{"play", "16", "--port", "x"}, 2, "SEQ must be a sequence from 0 to 15"},
        {{"read", "--port", "x"}, 2, "-o FILE is needed"},
        {{"check", badFile}, 2, "bad.dat:2: expected the step count of sequence 1, 0 to 256"},
        {{"program", badFile, "--port", "/dev/null"}, 2, "bad.dat:2: expected"},
        {{"erase", "--port", "/dev/tolvane-none"}, 3, "Cannot open /dev/tolvane-none: no such device."},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    const CliRun help = cli({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("3  the port could not be opened"));
}

}  // namespace
}  // namespace tolvane::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
