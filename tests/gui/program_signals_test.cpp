#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>
#include <filesystem>

#include "support/temp_dir.h"

namespace tolvane::test {
namespace {

// Whether the process has its own handler for the signal yet (the SigCgt mask), or ignores it (SigIgn).
bool inMask(qint64 pid, int signal, const QByteArray& mask) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(mask + ':'))
            return (line.mid(mask.size() + 1).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}
bool catches(qint64 pid, int signal) { return inMask(pid, signal, "SigCgt"); }

TEST(ProgramSignalsTest, TermIntAndHupCloseTheWindowCleanly) {
    const TempDir config;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Where the window's place is kept: the test's, not the user's.
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.path().string()));
        program.setProcessEnvironment(env);
        program.start(TOLVANE_PROGRAM, {});
        ASSERT_TRUE(program.waitForStarted(5000));
        QElapsedTimer clock;
        clock.start();
        while (!catches(program.processId(), signal) && clock.elapsed() < 10000) QThread::msleep(10);
        ASSERT_TRUE(catches(program.processId(), signal));
        // A FIFO's reader that quits early must not end the window and its work.
        EXPECT_TRUE(inMask(program.processId(), SIGPIPE, "SigIgn"));
        ::kill(static_cast<pid_t>(program.processId()), signal);
        clock.restart();
        ASSERT_TRUE(program.waitForFinished(5000));
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
}

// An autosave slot that is a FIFO nobody writes to: the start offers nothing and
// the window still answers a signal.
TEST(ProgramSignalsTest, AnAutosaveSlotThatIsAFifoDoesNotHoldTheStart) {
    const TempDir home;
    const std::filesystem::path folder = home / "data" / "tolvane" / "Tolvane";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder / "autosave-0.dat").c_str(), 0600), 0);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    program.setProcessEnvironment(env);
    program.start(TOLVANE_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(5000));
    QElapsedTimer clock;
    clock.start();
    while (!catches(program.processId(), SIGTERM) && clock.elapsed() < 10000) QThread::msleep(10);
    // Past the first painting, where the autosave is offered.
    QThread::msleep(1000);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000)) << "held by the FIFO";
    EXPECT_EQ(program.exitCode(), 0);
}

// Help or the version lost on a full disk is no help given.
TEST(ProgramSignalsTest, HelpThatCannotBeWrittenIsNoSuccess) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        QProcess program;
        program.setStandardOutputFile("/dev/full");
        program.start(TOLVANE_PROGRAM, {option});
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), 2);
        EXPECT_TRUE(program.readAllStandardError().contains("standard output: cannot be written"));
    }
}

// Refused at its arguments, the program ends at once, while the font thread may still be reading
// the application's font database: it must end as a refusal every time, never in a crash.
TEST(ProgramSignalsTest, ARunRefusedAtItsArgumentsEndsAsARefusalEveryTime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (int run = 0; run < 25; ++run) {
        SCOPED_TRACE(run);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(TOLVANE_PROGRAM, {QStringLiteral("--no-such-option")});
        ASSERT_TRUE(program.waitForFinished(10000));
        ASSERT_EQ(program.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(program.exitCode(), 2);
    }
}

}  // namespace
}  // namespace tolvane::test
