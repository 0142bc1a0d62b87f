#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tolvane::test {

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// tolvane-cli as a script runs it; `stdoutFile` takes its standard output when given.
inline CliRun runCli(const QStringList& args, const QString& stdoutFile = {}) {
    QProcess p;
    if (!stdoutFile.isEmpty()) p.setStandardOutputFile(stdoutFile);
    p.start(TOLVANE_CLI, args);
    if (!p.waitForStarted(5000)) return {};
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace tolvane::test
