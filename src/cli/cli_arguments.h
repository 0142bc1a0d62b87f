#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tolvane::cli {

enum ExitCode { kDone = 0, kBoardFailed = 1, kBadInput = 2, kPortFailed = 3 };

// What one run of the console tool is asked to do.
struct CliArguments {
    enum class Command { Ports, Check, Program, Read, Erase, Play, Stop, Reset, Export, Import, Robot };
    enum class Format { C, Json, Csv };

    Command command = Command::Ports;
    QString file;
    QString port;
    // Empty for export and import: standard output.
    QString output;
    Format format = Format::C;
    // For the C header: the prefix of its names, and whether its bytes go to a .c beside it.
    QString cName = QStringLiteral("tolvane");
    bool split = false;
    bool verify = false;
    // A robot profile to check the steps against (check, program); what program does with steps beyond it.
    QString robot;
    bool clamp = false;
    bool force = false;
    int sequence = 0;
    int timeoutSeconds = 10;

    // Set when the run ends here: --help, --version or a bad argument.
    std::optional<int> exitCode;
    QString out;
    QString err;

    // The arguments as QCoreApplication::arguments() gives them, program first.
    static CliArguments parse(const QStringList& arguments);
    static QString help();
    // The help of one command, `tolvane-cli COMMAND --help`; empty for an unknown name.
    static QString help(const QString& command);
    static QStringList commandNames();
};

}  // namespace tolvane::cli
