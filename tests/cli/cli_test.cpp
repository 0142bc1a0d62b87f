/*
 * Runs the command-line program as a child process, largely against a simulated board on a
 * pseudo-terminal, and checks exit codes, messages, files and what the board says it received. The
 * fixture owns a temporary folder and the simulator; startSim has to come before a test uses
 * `device`, and cli() runs one command to its end inside that folder. Tests that must act while
 * the program runs, or give it special descriptors, start the process themselves. The codes
 * expected are 1 for a failed or interrupted transfer, 2 for bad arguments or files, 3 for an
 * unavailable port and 4 for an output whose reader has gone.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "cli/verify.h"
#include "files/sequence_file.h"
#include "support/board_sim_process.h"
#include "support/cli_process.h"

namespace tolvane::test {
namespace {

// A code of -1 stands for a program that did not start or was ended by a signal. No exit status of
// a process has that value, so it matches no expected code.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
    // From the Ctrl+C to the end, when one was sent.
    qint64 msAfterInterrupt = -1;
};

// tolvane-cli as a user runs it, against tolvane-board-sim on a pseudo-terminal.
class CliTest : public ::testing::Test {
protected:
    // The loops over cases also call this by hand after each case. GoogleTest calls it once more
    // at the end, which does nothing to an empty pointer.
    void TearDown() override { sim.reset(); }
    // The old simulator is ended before the new one starts, so `device` names the running one. The
    // folder and its files stay, and later checks rely on that.
    void startSim(const QStringList& options = {}) {
        sim.reset();
        sim = std::make_unique<BoardSimProcess>(options);
        device = sim->device();
        ASSERT_FALSE(device.isEmpty());
    }
    // Run in the test's own directory, so relative names stay there. With
    // `interruptOn`, Ctrl+C goes as soon as standard output shows that text.
    CliRun cli(const QStringList& args, const QByteArray& interruptOn = {}) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(TOLVANE_CLI, args);
        if (!p.waitForStarted(5000)) return {};
        QByteArray out;
        QElapsedTimer sinceInterrupt;
        // Waits in slices of 100 ms until the text shows, the program ends or 20 s have passed.
        // What is read here is gone from the process, so it is collected in `out` and the read
        // after the end adds only the rest.
        if (!interruptOn.isEmpty()) {
            QElapsedTimer clock;
            clock.start();
            while (!out.contains(interruptOn) && p.state() == QProcess::Running && clock.elapsed() < 20000) {
                p.waitForReadyRead(100);
                out += p.readAllStandardOutput();
            }
            // If the program ended before it could be interrupted, no signal goes out and
            // msAfterInterrupt stays -1, which a test can tell from a quick end.
            if (out.contains(interruptOn) && p.state() == QProcess::Running) {
                ::kill(static_cast<pid_t>(p.processId()), SIGINT);
                sinceInterrupt.start();
            }
        }
        p.waitForFinished(60000);
        out += p.readAllStandardOutput();
        // Death by a signal becomes -1, so a program killed by Ctrl+C cannot pass for one that
        // caught it and exited with 1.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(out),
                QString::fromLocal8Bit(p.readAllStandardError()),
                sinceInterrupt.isValid() ? sinceInterrupt.elapsed() : -1};
    }
    QString writeFile(const std::string& name, const std::string& bytes) {
        return writeTestFile(dir, QString::fromStdString(name), bytes);
    }

public:
    // Fills the first sequences with steps whose values tell sequence, step and channel apart:
    // sequence 1, step 2, channel 7 gets 40 + 2 + 7 = 49. Large sums wrap to a byte, as 866
    // becomes 98. Durations reach at most 20 * (256 + 15) = 5420 and fit 16 bits. Public and
    // static because a test outside the fixture uses it too.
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

// The counts cover an empty sequence between filled ones and a full one of 256 steps. At 14 bytes
// a step the 265 steps make 3710 bytes, 14 whole blocks of 256 and 126 bytes more, so a last block
// that is not full is tested as well.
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
    // Comparing whole files checks the written format along with the data.
    EXPECT_EQ(f.readAll().toStdString(), saved);
    // Also shows that the device can be opened again after the earlier runs.
    EXPECT_EQ(cli({"erase", "--port", device}).code, 0);
}

// Compares two stores in memory, without a board. Each case changes a copy of what was sent and
// names the message expected, or nullopt where the two must count as equal.
TEST(VerifyTest, TheFirstDifferenceIsNamed) {
    const SequenceStore sent = CliTest::store({2, 3});
    struct Case {
        std::function<void(SequenceStore&)> change;
        std::optional<std::string> found;
    };
    // The values sent follow from store(): 49 is 40 + 2 + 7, and the 40 ms of sequence 0, step 1
    // are 20 * (1 + 1 + 0). The last case changes step 5 of a sequence with only two steps; what
    // lies past the step count must not count as a difference.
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
        // Turned into an optional std::string so that it compares with `found`, including the case
        // of no difference on either side.
        const auto diff = cli::firstDifference(sent, read);
        EXPECT_EQ(diff ? std::optional(diff->toStdString()) : std::nullopt, c.found);
    }
}

// Each case switches on one fault and expects the command to give up by itself with exit code 1
// and the fitting message.
TEST_F(CliTest, BoardFaultsEndWithinTheDeadline) {
    struct Case {
        QStringList simOptions;
        QStringList command;
        const char* message;
    };
    // A read reply starts with the image length and a table of four bytes for each of 16
    // sequences, 2 + 64 = 66 bytes. Cut off after 70, it has a complete header but only four bytes
    // of the image.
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
        // Measured around the whole process, so the limit leaves room for its start on top of the
        // one second of --timeout.
        EXPECT_LT(clock.elapsed(), 5000);
        // Matters for the read, which must not leave a file behind when the reply broke off.
        EXPECT_FALSE(QFile::exists(dir.filePath("never.dat")));
        TearDown();
    }
}

// Writing to a temporary file and renaming it over the output would break all of this: the link
// would become a plain file and the hard links would part.
TEST_F(CliTest, ReadWritesIntoWhatTheOutputIsWithoutReplacingIt) {
    startSim({"--flash", TOLVANE_TEST_DATA "/example.dat"});
    const QString nullLink = dir.filePath("null.dat");
    ASSERT_TRUE(QFile::link("/dev/null", nullLink));
    // Hard links keep sharing the file, which is written in place.
    const QString linked = writeFile("linked.dat", std::string(100000, 'x'));
    const QString other = dir.filePath("other.dat");
    ASSERT_TRUE(QFile::link(linked, dir.filePath("soft.dat")));
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(), QFile::encodeName(other).constData()), 0);
    for (const QString& output : {nullLink, linked}) {
        const CliRun r = cli({"read", "--port", device, "-o", output});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    }
    // Read through the other hard link: the new content shows here only if the file was written in
    // place.
    QFile in(other);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(in.readAll().startsWith("Index\r\n 2 \r\n"));
    // Equal sizes show that none of the old x bytes remain behind the new content.
    EXPECT_EQ(QFileInfo(other).size(), QFileInfo(TOLVANE_TEST_DATA "/example.dat").size());
    EXPECT_TRUE(QFileInfo(nullLink).isSymLink());
    // Guards the device itself, which a rename through the link could have replaced with a plain
    // file.
    EXPECT_FALSE(QFileInfo("/dev/null").isFile());

    // A file made read-only is not replaced, as cp does not replace it.
    const QString locked = writeFile("locked.dat", "old");
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const CliRun refused = cli({"read", "--port", device, "-o", locked});
    // Code 2, as the fault lies with the file and not with the board; the old content is checked
    // below.
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains("locked.dat: cannot be written: it is read-only"))
        << refused.err.toStdString();
    QFile kept(locked);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");

    // Two lines appended after a valid file are counted and reported but do not make the check
    // fail.
    const CliRun check = cli({"check", writeFile("tail.dat", writeSequenceFile(store({1})) + "x\r\ny\r\n")});
    EXPECT_EQ(check.code, 0);
    EXPECT_TRUE(check.out.contains("Note: 2 lines after the last sequence ignored."))
        << check.out.toStdString();
}

// Each case was once reported done, waited for ever or lost the user's file.
TEST_F(CliTest, NothingIsReportedDoneThatWasNot) {
    // Images of 28 bytes (2 steps of 14), of none and of 3584.
    const QString two = writeFile("two.dat", writeSequenceFile(store({2})));
    const QString empty = writeFile("empty.dat", writeSequenceFile(store({})));
    const QString full = writeFile("full.dat", writeSequenceFile(store({256})));
    // `says` may appear on either stream, while `neverSays` is looked for on standard output,
    // where success is reported.
    struct Case {
        const char* what;
        QStringList sim;
        QStringList command;
        int code;
        QString says;
        QString neverSays;
    };
    // 255 is the acknowledgement itself, so a stray or dripped 255 would pass for success if
    // whatever byte arrives were taken as the answer. A stray 0 ahead of a reply would shift its
    // header by one byte. A byte every 700 ms arrives within the one-second timeout each time, so
    // a deadline restarted by each byte would never run out; back to back, the bytes must not keep
    // the program busy past it either.
    const Case cases[] = {
        {"gone before the image's tail",
         {"--vanish-after", "70"},
         {"program", two},
         1,
         "The board's flash may be partly written.",
         "Programmed"},
        {"a stray byte is no acknowledgement",
         {"--stray", "255", "--no-ack"},
         {"erase"},
         1,
         "The board did not answer within 1 s.",
         "Erased"},
        {"a stray byte is no reply",
         {"--stray", "0", "--flash", full},
         {"read", "-o", "read.dat"},
         0,
         "Read 256 steps",
         "Error"},
        {"a board that keeps saying 255",
         {"--drip", "255,2"},
         {"program", two},
         1,
         "did not answer",
         "Programmed"},
        {"wrong answers hold off no deadline",
         {"--wrong-ack", "0", "--drip", "0,700"},
         {"erase"},
         1,
         "It answered 0x00 instead of the acknowledgement.",
         "Erased"},
        {"a flood holds off no deadline",
         {"--no-ack", "--drip", "0,0"},
         {"erase"},
         1,
         "did not answer",
         "Erased"},
        {"an empty store verifies empty",
         {},
         {"program", empty, "--verify"},
         0,
         "Verified: the board holds what was sent.",
         "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startSim(c.sim);
        QElapsedTimer clock;
        clock.start();
        const CliRun r = cli(c.command + QStringList{"--port", device, "--timeout", "1"});
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE((r.out + r.err).contains(c.says)) << (r.out + r.err).toStdString();
        EXPECT_FALSE(r.out.contains(c.neverSays)) << r.out.toStdString();
        EXPECT_LT(clock.elapsed(), 6000);
        TearDown();
    }
    // Written by the case with the stray byte ahead of the reply; the folder outlives the
    // simulators. Equal content shows that the stray byte was not taken into the data.
    QFile read(dir.filePath("read.dat"));
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll().toStdString(), writeSequenceFile(store({256})));
}

// Erased flash reads 255 throughout, so the header gives 255 * 256 + 255 = 65535 for the image
// length and for each step count. A sequence has at most 256 steps, so the header alone is enough
// to refuse the read, before waiting for an image that does not come.
TEST_F(CliTest, AnErasedBoardReadsAsSuchAtOnce) {
    startSim();
    ASSERT_EQ(cli({"erase", "--port", device}).code, 0);
    QElapsedTimer clock;
    clock.start();
    const CliRun r = cli({"read", "--port", device, "-o", "never.dat"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("The board's flash is erased or corrupted")) << r.err.toStdString();
    EXPECT_LT(clock.elapsed(), 3000) << "no wait for a deadline";
    EXPECT_FALSE(QFile::exists(dir.filePath("never.dat")));
}

// The window reads it as far as it goes and keeps what came; here nothing could end it so.
TEST_F(CliTest, AReplyWhoseTotalContradictsItsTableIsRefused) {
    // The frame is sent to the simulator directly, bypassing the program. The wait for the stored
    // line makes sure the whole image is in the flash before the read starts.
    startSim();
    ASSERT_TRUE(sim->sendAsPc(contradictingProgramFrame(30000)));
    ASSERT_TRUE(sim->waitForLine("stored 30000 bytes"));
    const CliRun r = cli({"read", "--port", device, "-o", "never.dat"});
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("The board's flash is erased or corrupted")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("never.dat")));
}

// Progress and results go to a pipe nobody reads. A normal end shows that SIGPIPE did not kill the
// program, and code 0 that the transfer counts as done.
TEST_F(CliTest, AClosedOutputEndsNeitherTheTransferNorTheProgramBySignal) {
    startSim();
    const QString file = writeFile("full.dat", writeSequenceFile(store({256, 256})));
    QProcess p;
    p.start(TOLVANE_CLI, {"program", file, "--port", device});
    ASSERT_TRUE(p.waitForStarted(5000));
    // As "| head -c1" does once it has its byte.
    p.closeReadChannel(QProcess::StandardOutput);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // 512 steps of 14 bytes are 7168: the board was told of the whole image.
    EXPECT_TRUE(sim->waitForLine("program 7168 bytes"));
}

// Writes to /dev/full fail with "no space", so the error path runs without filling a disk.
TEST_F(CliTest, AFullDiskIsNamedAndTheOutputKept) {
    startSim({"--flash", TOLVANE_TEST_DATA "/example.dat"});
    const CliRun r = cli({"read", "--port", device, "-o", "/dev/full"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("/dev/full: cannot be written: No space left on device"))
        << r.err.toStdString();
}

// A byte takes 11 bits on the line (start, eight data, two stop), so 7168 bytes need about 8.2 s
// at 9600 bit/s. An end within 3 s of the signal means the transfer was broken off and not
// finished first.
TEST_F(CliTest, CtrlCEndsATransferCleanly) {
    startSim({"--paced"});
    const QString file = writeFile("big.dat", writeSequenceFile(store({256, 256})));
    // Interrupted once the image is on its way: the progress line says so.
    const CliRun r = cli({"program", file, "--port", device}, "Programming: ");
    // A negative time means the signal was never sent; without this check a run that ended early
    // would be judged as an interrupted one.
    ASSERT_GE(r.msAfterInterrupt, 0) << "no progress line before the end: " << r.out.toStdString();
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Interrupted.")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("The board's flash may be partly written."));
    EXPECT_LT(r.msAfterInterrupt, 3000) << "a whole image takes about 8 s";
}

// Paced, so an acknowledgement can come before its block has crossed the line.
TEST_F(CliTest, AStrayAcknowledgementInsideABlockIsNotItsAnswer) {
    // The extra acknowledgement follows the first byte of the sixth block. Counted as that block's
    // answer, it would put the program one answer ahead, and it would report success while the
    // last block was still on the line.
    startSim({"--paced", "--early-ack", "5:0"});
    // Seven whole blocks: the last answer is an acknowledgement too.
    const QString file = writeFile("blocks.dat", writeSequenceFile(store({128})));
    const CliRun r = cli({"program", file, "--port", device});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Programmed 128 steps (1792 bytes)")) << r.out.toStdString();
    // The zero wait is the point: the line must already be there when the program has ended. 128
    // steps of 14 bytes are 1792.
    EXPECT_TRUE(sim->waitForLine("stored 1792 bytes", 0, 0)) << "said before the board had it all";
}

// The program stopped (kill -STOP) for `stopMs` once the simulator prints `stopAt`, then let go on.
CliRun stoppedRun(QProcess& p, BoardSimProcess& sim, const std::string& stopAt, int stopMs) {
    // If the line never shows, the default result with code -1 fails the caller's checks. The
    // process is not stopped then.
    if (!sim.waitForLine(stopAt, 0, 20000)) return {};
    const auto pid = static_cast<pid_t>(p.processId());
    ::kill(pid, SIGSTOP);
    QThread::msleep(stopMs);
    ::kill(pid, SIGCONT);
    // Standard output is read only now, so the result holds what was written before the stop as
    // well as after it.
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// The image of 1400 bytes takes 1400 * 11 / 9600, about 1.6 s, on the line. Stopping as soon as
// the board has announced it therefore catches the program with image bytes still to send.
TEST_F(CliTest, AProgramStoppedMidImageStopsSendingAndSaysSo) {
    startSim({"--paced"});
    const QString file = writeFile("steps.dat", writeSequenceFile(store({100})));
    QProcess p;
    p.start(TOLVANE_CLI, {"program", file, "--port", device});
    ASSERT_TRUE(p.waitForStarted(5000));
    const CliRun r = stoppedRun(p, *sim, "program 1400 bytes", 2500);
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    // The pattern wants at least one whole second; "0 s" would mean that the pause was not
    // measured. The match runs across both lines of the message, so their order counts too.
    EXPECT_TRUE(r.err.contains(
        QRegularExpression("The transfer was interrupted for [1-9][0-9]* s: the board gave the "
                           "frame up.\nThe board's flash may be partly written.\n")))
        << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("Programmed")) << r.out.toStdString();
    // Finds where the board announced the image. What it prints from there on tells whether later
    // bytes reached it outside the frame.
    auto lines = sim->texts();
    const auto header = std::find(lines.begin(), lines.end(), "program 1400 bytes");
    ASSERT_NE(header, lines.end());
    // The simulator may tell of the close a moment after the program has ended.
    const auto after = static_cast<std::size_t>(std::distance(lines.begin(), header)) + 1;
    EXPECT_TRUE(sim->waitForLine("device closed", after, 20000));
    // Fetched again, as the closing line may have arrived after the first copy. The comparison is
    // exact: one further line would mean that the board took image bytes for commands.
    lines = sim->texts();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(after), lines.end()),
              std::vector<std::string>{"device closed"})
        << "the rest of the image was taken as commands";
}

// The 600 ms delay is within the timeout of 1 s, so the answer counts as on time. After a pause of
// 2.5 s the deadline has passed but the answer is waiting in the port, and the program must look
// there before it gives up.
TEST_F(CliTest, AnAnswerThatCameWhileTheProgramWasStoppedIsTaken) {
    startSim({"--ack-delay", "600"});
    QProcess p;
    p.start(TOLVANE_CLI, {"erase", "--port", device, "--timeout", "1"});
    ASSERT_TRUE(p.waitForStarted(5000));
    // Stopped for longer than --timeout, with the acknowledgement arriving meanwhile.
    const CliRun r = stoppedRun(p, *sim, "erase", 2500);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Compared whole, so a warning on standard output would fail the test as well.
    EXPECT_EQ(r.out, "Erased the board's flash.\n");
}

// Header and image together are 66 + 1400 bytes, about 1.7 s on the line, and the first read is
// interrupted once progress shows. The second must not take the remaining bytes for the start of
// its own reply.
TEST_F(CliTest, AReadRightAfterAnInterruptedOneWaitsForTheBoardToFinishTalking) {
    const QString file = writeFile("steps.dat", writeSequenceFile(store({100})));
    startSim({"--paced", "--flash", file});
    const CliRun first = cli({"read", "--port", device, "-o", "first.dat"}, "Reading: ");
    ASSERT_EQ(first.code, 1) << first.err.toStdString();
    // The board still sends the rest of its reply for about a second.
    const CliRun second = cli({"read", "--port", device, "-o", "second.dat"});
    EXPECT_EQ(second.code, 0) << second.err.toStdString();
    QFile read(dir.filePath("second.dat"));
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    // Leftovers of the first reply would shift or replace data, so the whole file is compared.
    EXPECT_EQ(read.readAll().toStdString(), writeSequenceFile(store({100})));
}

// One name has no slash and one has a folder in it. Both exist only in the folder the program runs
// in, so they open only if they are resolved from there.
TEST_F(CliTest, APortNamedRelativeToTheCurrentFolderIsAPath) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    startSim({"--link", dir.filePath("rel.link")});
    ASSERT_TRUE(QFile::link(device, dir.filePath("sub/board")));
    for (const char* name : {"rel.link", "sub/board"}) {
        const CliRun r = cli({"erase", "--port", name});
        EXPECT_EQ(r.code, 0) << name << ": " << r.err.toStdString();
    }
}

// One device, two names: the second program finds it in use whichever name it gives.
TEST_F(CliTest, AProgrammingHoldsTheDeviceUnderEveryName) {
    startSim({"--paced", "--link", dir.filePath("board.link")});
    const QString file = writeFile("steps.dat", writeSequenceFile(store({100})));
    QProcess first;
    first.start(TOLVANE_CLI, {"program", file, "--port", device});
    ASSERT_TRUE(first.waitForStarted(5000));
    // The board announces the image only once the first program has the device open, so the second
    // is sure to find it taken.
    ASSERT_TRUE(sim->waitForLine("program 1400 bytes", 0, 20000));
    const CliRun second = cli({"erase", "--port", "board.link"});
    // Code 3, as for a port that cannot be opened, even though this name is a link and differs
    // from the one the first program was given.
    EXPECT_EQ(second.code, 3) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains("the device is in use")) << second.err.toStdString();
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    const auto lines = sim->texts();
    // The one erase belongs to the programming itself. A second would have wiped the flash under a
    // running transfer.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "erase"), 1)
        << "the second program's erase reached the board";
}

// Each case must be refused with the right code and a message on standard error, without a
// simulator running.
TEST_F(CliTest, BadArgumentsBadFilesAndMissingPorts) {
    struct Case {
        QStringList args;
        int code;
        QString message;
    };
    // Missing in this test's own directory: a lock on the name could be another test's.
    const QString missing = dir.filePath("no-such-port");
    const std::string bad = "Index\r\n 2 \r\n";
    const QString badFile = writeFile("bad.dat", bad);
    const QString fifo = dir.filePath("fifo.dat");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The codes also fix the order of the checks: a bad sequence number, a bad file or an empty
    // output name gives 2 even though the port named could not be used, so arguments and files are
    // judged before the port is opened.
    const Case cases[] = {
        {{}, 2, "a command is missing"},
        {{"frob"}, 2, "unknown command 'frob'"},
        {{"erase"}, 2, "--port DEV is needed"},
        {{"play", "16", "--port", "x"}, 2, "SEQ must be a sequence from 0 to 15"},
        {{"read", "--port", "x", "-o", ""}, 2, "-o needs a file name, or - for standard output"},
        // Elsewhere -v means verify: it must never turn a command into a success that did nothing.
        {{"program", TOLVANE_TEST_DATA "/example.dat", "--port", missing, "-v"}, 2, "Unknown option 'v'."},
        {{"check", badFile}, 2, "bad.dat:2: expected the step count of sequence 1, 0 to 256"},
        {{"program", badFile, "--port", "/dev/null"}, 2, "bad.dat:2: expected"},
        {{"erase", "--port", missing}, 3, "Cannot open " + missing + ": no such device."},
        // Neither would ever end: one never gives a line end, the other waits for a writer.
        {{"check", "/dev/zero"}, 2, "/dev/zero: cannot be read: not a regular file"},
        {{"check", fifo}, 2, "fifo.dat:1: expected"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    const CliRun help = cli({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("3  the port could not be opened"));
    EXPECT_TRUE(help.out.contains("Ctrl+C ends a transfer cleanly, with exit code 1."));

    // The list a failed open announces goes where the announcement goes.
    const CliRun comm = cli({"erase", "--port", "Comm8"});
    EXPECT_EQ(comm.code, 3);
    EXPECT_TRUE(comm.err.contains("Serial ports here:\n  ")) << comm.err.toStdString();
    // Standard output must stay empty, or a script that reads it would take the list of ports for
    // data.
    EXPECT_TRUE(comm.out.isEmpty()) << comm.out.toStdString();
}

// What a shell does around a command: - and pipes, /dev/stdout, >(cmd), >> log, $TOLVANE_PORT.
TEST_F(CliTest, StandardStreamsAndPipesCarryTheDataAndNothingElse) {
    const std::string saved = writeSequenceFile(store({3, 0, 2}));
    const QString file = writeFile("in.dat", saved);
    startSim({"--flash", file});
    // Runs a script in the test's folder and returns the exit code of the shell. It has to be
    // bash, as plain sh need not know >(cmd) and <(cmd). The port comes from the environment, so
    // the scripts need not name it.
    auto shell = [&](const QString& script) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CLI", TOLVANE_CLI);
        env.insert("TOLVANE_PORT", device);
        p.setProcessEnvironment(env);
        p.start("bash", {"-c", script});
        p.waitForFinished(60000);
        return CliRun{p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                      QString::fromLocal8Bit(p.readAllStandardError())};
    };
    // The placeholder keeps a missing file apart from an empty one when a comparison fails.
    auto bytesOf = [&](const char* name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
    };
    // Without -o, and with -o -, the read goes to standard output; what is said goes to standard error.
    for (const QString& output : {QString(), QString(" -o -")}) {
        const CliRun r = shell("\"$CLI\" read" + output + " > out.dat");
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(bytesOf("out.dat"), saved);
        EXPECT_TRUE(r.err.contains("Read 5 steps (")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Reading: 100%")) << r.err.toStdString();
    }
    // A log that standard output appends to keeps what it had.
    CliRun r = shell("echo earlier > log; \"$CLI\" read -o /dev/stdout >> log");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(bytesOf("log"), "earlier\n" + saved);
    // The shell does not wait for a >(cmd) by itself. `wait $!` lets cat finish sub.dat before it
    // is compared, and the exit code saved before is that of the read, not that of the wait.
    r = shell("\"$CLI\" read -p \"$TOLVANE_PORT\" -o >(cat > sub.dat); code=$?; wait $!; exit $code");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(bytesOf("sub.dat"), saved);
    r = shell("\"$CLI\" read -o /dev/stdout | wc -c");
    // A matching byte count shows that no progress or result text got into the piped data.
    EXPECT_EQ(r.out.trimmed().toLongLong(), static_cast<long long>(saved.size())) << r.err.toStdString();
    // Pipes as input, - for standard input, the export and import between.
    r = shell(
        "cat in.dat | \"$CLI\" export - --format json | \"$CLI\" import - -o back.dat && \"$CLI\" check - < "
        "back.dat");
    // This is the status of the last command, the check, which runs only if the import succeeded.
    // An export that failed would show in the content compared next.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(bytesOf("back.dat"), saved);
    EXPECT_TRUE(r.out.contains("standard input: 5 steps")) << r.out.toStdString();
    r = shell("\"$CLI\" import <(\"$CLI\" export in.dat --format csv) -o csv.dat");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(bytesOf("csv.dat"), saved);
    EXPECT_TRUE(r.out.contains("Imported 5 steps")) << r.out.toStdString();
}

// A FIFO whose reader stalls, and a pipe whose reader has gone.
TEST_F(CliTest, AStalledOutputEndsOnASignalAndAClosedOneIsSaid) {
    // 16 sequences of 256 steps have 4096 * 13 = 53248 numbers. At two characters or more each
    // they exceed the 65536 bytes a Linux pipe holds by default, so the writer is sure to block.
    const QString full = writeFile("full.dat", writeSequenceFile(store(std::vector<int>(16, 256))));
    const QString fifo = dir.filePath("stalled.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A reader that takes nothing: far more than the pipe holds waits for ever.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    // Opened with O_NONBLOCK, the reading end does not wait for a writer, and with this reader
    // present the program's own open does not wait either. It gets stuck in the write, which is
    // the state to test.
    ASSERT_GE(reader, 0);
    // Every signal is tried on a fresh process, with the same FIFO and reader.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        QProcess p;
        p.start(TOLVANE_CLI, {"export", full, "--format", "json", "-o", fifo});
        ASSERT_TRUE(p.waitForStarted(5000));
        // Once the first bytes are in the FIFO, the write is under way and stuck.
        pollfd written{reader, POLLIN, 0};
        QElapsedTimer clock;
        clock.start();
        // Without a writer the FIFO also reports a hang-up at once; only data counts.
        while (!(written.revents & POLLIN) && clock.elapsed() < 20000) {
            // A poll that returns for a hang-up alone does so at once; the short sleep keeps the
            // loop from spinning until the writer arrives.
            if (::poll(&written, 1, 100) == 1 && !(written.revents & POLLIN)) ::usleep(10000);
        }
        ASSERT_TRUE(written.revents & POLLIN);
        ::kill(static_cast<pid_t>(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(20000)) << "still waiting after signal " << signal;
        // A normal exit with code 1 shows that the signal was caught during the blocked write,
        // where death by the signal would count as a crash.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_TRUE(p.readAllStandardError().contains("Interrupted."));
        // Emptied for the next round, or the leftover bytes would raise POLLIN before the next
        // process had written. The read returns 0 once the FIFO is empty and has no writer.
        char drained[65536];
        while (::read(reader, drained, sizeof drained) > 0) {
        }
    }
    ::close(reader);

    QProcess closed;
    // With bash -c the words after the script become $0 and $1, so the paths need no quoting of
    // their own. PIPESTATUS[0] is the status of the export; the pipeline's own would be that of
    // head.
    closed.start("bash",
                 {"-c", "\"$0\" export \"$1\" --format csv | head -c1 >/dev/null; exit ${PIPESTATUS[0]}",
                  TOLVANE_CLI, full});
    ASSERT_TRUE(closed.waitForFinished(20000));
    // Code 4 keeps a reader that has gone apart from a failed write such as a full disk, which
    // gives 2.
    EXPECT_EQ(closed.exitCode(), 4);
    EXPECT_TRUE(closed.readAllStandardError().contains(
        "standard output: cannot be written: the program reading it has ended"));

    // --help into a full disk is no help given.
    QProcess help;
    help.setStandardOutputFile("/dev/full");
    help.start(TOLVANE_CLI, {"--help"});
    ASSERT_TRUE(help.waitForFinished(20000));
    EXPECT_EQ(help.exitCode(), 2);
}

// A hard-linked file is rewritten in place: with no room for the new content it
// must keep the old one, not a first part of the new one over the rest of the old.
TEST_F(CliTest, ALinkedFileWithoutRoomForTheNewContentKeepsTheOld) {
    // 256 steps of 13 numbers need at least 6656 characters as CSV, more than the 4096 bytes the
    // limit below allows.
    const QString file = writeFile("in.dat", writeSequenceFile(store({256})));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // A file size limit stands in for a full disk, deterministically.
    p.start("bash", {"-c",
                     "printf 'old' > linked.csv && ln linked.csv other.csv && trap '' XFSZ && ulimit -f 4 && "
                     "\"$0\" export \"$1\" --format csv -o linked.csv",
                     TOLVANE_CLI, file});
    // Ignoring XFSZ carries over to the program, so crossing the limit fails the write instead of
    // killing the process. bash counts `ulimit -f` in units of 1024 bytes, hence 4096. The second
    // name made by ln is what calls for writing in place.
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("linked.csv: cannot be written: File too large"));
    QFile linked(dir.filePath("linked.csv"));
    ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
    EXPECT_EQ(linked.readAll(), "old");
}

// /dev/fd/N names what the caller opened, never the program's own descriptors:
// one of those is the port, and a sequence file written into it moves servos.
TEST_F(CliTest, AnOutputNeverGoesIntoTheProgramsOwnDescriptors) {
    // Three steps are enough for the read to have something to write into a wrong descriptor.
    const QString flash = writeFile("flash.dat", writeSequenceFile(store({3})));
    startSim({"--flash", flash});
    // Tries a range of low numbers, since the test cannot know which of them the program uses for
    // its port.
    for (int fd = 3; fd < 16; ++fd) {
        // One this test holds (from ctest) may reach the program: that one is the caller's.
        if (::fcntl(fd, F_GETFD) != -1) continue;
        const QString name = QString("/dev/fd/%1").arg(fd);
        SCOPED_TRACE(name.toStdString());
        const CliRun r = cli({"read", "--port", device, "-o", name});
        // The answer must be the same whether or not the program has opened something under that
        // number: for the caller it does not exist.
        EXPECT_EQ(r.code, 2) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(name + ": cannot be written: Bad file descriptor")) << r.err.toStdString();
    }
    // What came before the stop has been seen once the stop is.
    ASSERT_EQ(cli({"stop", "--port", device}).code, 0);
    ASSERT_TRUE(sim->waitForLine("stop", 0, 20000));
    // Bytes of a sequence file sent to the port would be taken for commands and show up as one of
    // these lines.
    for (const std::string& line : sim->texts()) {
        EXPECT_FALSE(line.starts_with("position") || line.starts_with("unknown byte")) << line;
    }
}

// The tool's results on standard output: lost there, the run is no success.
TEST_F(CliTest, ResultsThatCannotBePrintedAreNoSuccess) {
    const QString file = writeFile("in.dat", writeSequenceFile(store({2})));
    const QString profile = writeFile("r.tolvane-robot.json", R"({"format": "tolvane-robot", "version": 1})");
    // All four have their text on standard output as their result, so losing it must not end in
    // code 0.
    const QStringList commands[] = {{"--help"}, {"check", file}, {"robot", profile}, {"ports"}};
    for (const QStringList& args : commands) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess full;
        full.setStandardOutputFile("/dev/full");
        full.start(TOLVANE_CLI, args);
        ASSERT_TRUE(full.waitForFinished(20000));
        // A failed write gives 2, and the pipe without a reader below gives 4.
        EXPECT_EQ(full.exitCode(), 2);
        EXPECT_TRUE(
            full.readAllStandardError().contains("standard output: cannot be written: No space left"));

        // A pipe whose reader is gone before the first byte.
        int pipeEnds[2];
        // The reading end is closed before the child exists, so its very first write fails and the
        // outcome does not depend on timing.
        ASSERT_EQ(::pipe(pipeEnds), 0);
        ::close(pipeEnds[0]);
        const QString errFile = dir.filePath("err.txt");
        const int errFd = ::open(QFile::encodeName(errFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(errFd, 0);
        // Built before the fork: the child only execs.
        std::vector<QByteArray> bytes{TOLVANE_CLI};
        for (const QString& a : args) bytes.push_back(a.toLocal8Bit());
        // The pointers lead into `bytes`, which must stay unchanged until the exec. execv needs
        // the null at the end.
        std::vector<char*> argv;
        for (QByteArray& b : bytes) argv.push_back(b.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::dup2(errFd, STDERR_FILENO);
            ::execv(TOLVANE_CLI, argv.data());
            ::_exit(127);
        }
        ::close(errFd);
        ::close(pipeEnds[1]);
        // The parent has closed its copies of both descriptors by now; the child works with its
        // own.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Death by SIGPIPE would show here. The program has to survive the failed write to be able
        // to report it.
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 4);
        QFile err(errFile);
        ASSERT_TRUE(err.open(QIODevice::ReadOnly));
        EXPECT_TRUE(
            err.readAll().contains("standard output: cannot be written: the program reading it has ended"));
    }
}

// What the user typed comes back in messages escaped: raw, ESC [2J would clear the terminal.
TEST_F(CliTest, WhatIsEchoedNeverReachesTheTerminalRaw) {
    const QString file = writeFile("in.dat", writeSequenceFile(store({2})));
    const QString esc = "\x1b[2J";
    // The sequence comes back by a different way in each case: port name, profile path, option
    // value, option name and the name for the C export.
    const QStringList cases[] = {
        {"erase", "-p", esc + "x"},
        {"robot", esc},
        {"check", file, "--robot", esc},
        {"check", file, "--" + esc},
        {"export", file, "--format", "c", "--name", esc},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun r = cli(args);
        // The exact code depends on what refuses the text, a port or an argument, so only failure
        // above 1 is asked for.
        EXPECT_GE(r.code, 2);
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_FALSE(r.err.contains(QChar(0x1b))) << r.err.toStdString();
        // The escaped form must be there as well, so the user still sees what was typed.
        EXPECT_TRUE(r.err.contains("\\x1B[2J")) << r.err.toStdString();
    }
}

// Names are bytes: one that is not UTF-8 is written and read as it is.
TEST_F(CliTest, NamesThatAreNotUtf8PassUnchanged) {
    // The byte E9 would have to be followed by continuation bytes in UTF-8, and FF does not occur
    // there at all. bash makes the raw bytes from $'...'; converting such a name to text and back
    // could change it, and the import would then not find the file.
    const QString file = writeFile("in.dat", writeSequenceFile(store({2})));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start("bash", {"-c",
                     "\"$0\" export \"$1\" --format csv -o $'out\\xe9.csv' && \"$0\" import $'out\\xe9.csv' "
                     "-o $'back\\xff.dat'",
                     TOLVANE_CLI, file});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The message shows the byte escaped, while the file itself carries the raw one. Two steps of
    // 14 bytes are 28.
    EXPECT_TRUE(p.readAllStandardOutput().contains("Exported 2 steps (28 bytes) to out\\xE9.csv."));
    // The paths are put together as bytes, so stat looks for exactly these names.
    const QByteArray folder = QFile::encodeName(dir.path());
    struct stat st {};
    EXPECT_EQ(::stat((folder + "/out\xe9.csv").constData(), &st), 0);
    EXPECT_EQ(::stat((folder + "/back\xff.dat").constData(), &st), 0);
    // The size after the way through CSV and back matches a file written directly.
    EXPECT_EQ(st.st_size, static_cast<off_t>(writeSequenceFile(store({2})).size()));

    // A robot profile, and the header a split export's .c includes.
    QProcess more;
    more.setWorkingDirectory(dir.path());
    more.start("bash",
               {"-c",
                "echo '{\"format\": \"tolvane-robot\", \"version\": 1}' > $'r\\xe9.tolvane-robot.json' && "
                "\"$0\" check \"$1\" --robot $'r\\xe9.tolvane-robot.json' && "
                "\"$0\" export \"$1\" --format c --split -o $'h\\xe9.h' && grep -c $'^#include "
                "\"h\\xe9.h\"$' $'h\\xe9.c'",
                TOLVANE_CLI, file});
    // The commands are joined with &&, and grep fails if no line matches. Code 0 therefore also
    // means that the .c file includes the header under its raw name.
    ASSERT_TRUE(more.waitForFinished(20000));
    EXPECT_EQ(more.exitCode(), 0) << more.readAllStandardError().toStdString();
}

}  // namespace
}  // namespace tolvane::test

// The application object exists before the first test and outlives the last. The tests use
// QProcess through its blocking waits, so no event loop is run.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
