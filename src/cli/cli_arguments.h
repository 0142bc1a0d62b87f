#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "qt/file_names.h"

namespace tolvane::cli {

enum ExitCode { kDone = 0, kBoardFailed = 1, kBadInput = 2, kPortFailed = 3, kOutputClosed = 4 };

// An argument's bytes as text without losing any (see qt/file_names.h).
inline QString argumentText(const char* bytes) { return gui::nameText(QByteArray(bytes)); }
inline QByteArray argumentBytes(const QString& text) { return gui::nameBytes(text); }
using gui::shownName;

// What one run of the console tool is asked to do.
struct CliArguments {
    enum class Command { Ports, Check, Program, Read, Erase, Play, Stop, Reset, Export, Import, Robot };
    enum class Format { C, Json, Csv };

    Command command = Command::Ports;
    // "-" is standard input.
    QString file;
    QString port;
    // Empty for read, export and import: standard output.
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
    // play --check: the board's table first.
    bool checkFirst = false;
    int sequence = 0;
    int timeoutSeconds = 10;

    // Set when the run ends here: --help, --version or a bad argument.
    std::optional<int> exitCode;
    QString out;
    QString err;

    // The arguments as argumentText() gives them, program first; `outputIsTerminal`
    // for what standard output is, `defaultPort` the port without --port.
    static CliArguments parse(const QStringList& arguments, bool outputIsTerminal = false,
                              const QString& defaultPort = {});
    // read, export and import without -o: the data goes to standard output.
    bool writesData() const {
        return command == Command::Read || command == Command::Export || command == Command::Import;
    }
    bool fromStandardInput() const { return file == QLatin1String("-"); }
    static QString help();
    // The help of one command, `tolvane-cli COMMAND --help`; empty for an unknown name.
    static QString help(const QString& command);
    static QStringList commandNames();
};

}  // namespace tolvane::cli
