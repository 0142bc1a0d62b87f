#include "cli/cli_arguments.h"

#include "app/version.h"

#include <QCommandLineParser>
#include <map>

namespace tolvane::cli {

namespace {

struct CommandInfo {
    CliArguments::Command command;
    bool needsPort;
    int positionals;
};

const std::map<QString, CommandInfo>& commands() {
    using C = CliArguments::Command;
    static const std::map<QString, CommandInfo> table{
        {"ports", {C::Ports, false, 0}}, {"check", {C::Check, false, 1}}, {"program", {C::Program, true, 1}},
        {"read", {C::Read, true, 0}},    {"erase", {C::Erase, true, 0}},  {"play", {C::Play, true, 1}},
        {"stop", {C::Stop, true, 0}},    {"reset", {C::Reset, true, 0}},
    };
    return table;
}

CliArguments usageError(const QString& text) {
    CliArguments a;
    a.exitCode = kBadInput;
    a.err = "tolvane-cli: " + text + "\nTry 'tolvane-cli --help'.\n";
    return a;
}

}  // namespace

QString CliArguments::help() {
    return QStringLiteral(
        "Usage: tolvane-cli COMMAND [OPTIONS]\n"
        "Programs, reads and drives a twelve-channel servo board from a terminal or a script.\n"
        "\n"
        "Commands:\n"
        "  ports                               the serial ports, with the CommN each maps to\n"
        "  check FILE                          read a sequence file: steps per sequence, bytes of 24064\n"
        "  program FILE --port DEV [--verify]  erase the flash, program FILE; --verify reads it back and "
        "compares\n"
        "  read --port DEV -o FILE             read the board's flash into a sequence file\n"
        "  erase --port DEV                    erase the board's flash\n"
        "  play SEQ --port DEV                 make the board play its sequence SEQ (0 to 15)\n"
        "  stop --port DEV                     stop the board's player\n"
        "  reset --port DEV                    reset the board\n"
        "\n"
        "Options:\n"
        "  --port DEV     a device path (/dev/ttyUSB0) or Comm1 to Comm8 as 'tolvane-cli ports' lists them\n"
        "  -o, --output FILE   where 'read' writes the sequences\n"
        "  --verify       after 'program', read the flash back and compare it with what was sent\n"
        "  --timeout S    give up when no byte has moved for S seconds (default 10)\n"
        "  -h, --help     this text\n"
        "  -v, --version  the version\n"
        "\n"
        "Ctrl+C ends a transfer cleanly.\n"
        "\n"
        "Exit codes:\n"
        "  0  done\n"
        "  1  the board failed or did not answer\n"
        "  2  bad arguments or a bad file\n"
        "  3  the port could not be opened\n");
}

CliArguments CliArguments::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption(QStringList{"h", "help"});
    const QCommandLineOption versionOption(QStringList{"v", "version"});
    const QCommandLineOption portOption("port", "device", "DEV");
    const QCommandLineOption outputOption(QStringList{"o", "output"}, "file", "FILE");
    const QCommandLineOption verifyOption("verify");
    const QCommandLineOption timeoutOption("timeout", "seconds", "S");
    parser.addOptions({helpOption, versionOption, portOption, outputOption, verifyOption, timeoutOption});
    if (!parser.parse(arguments)) return usageError(parser.errorText());

    CliArguments a;
    if (parser.isSet(helpOption)) {
        a.exitCode = kDone;
        a.out = help();
        return a;
    }
    if (parser.isSet(versionOption)) {
        a.exitCode = kDone;
        a.out = QStringLiteral("tolvane-cli %1\n").arg(kVersion);
        return a;
    }
    QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) return usageError("a command is missing");
    const QString name = rest.takeFirst();
    const auto found = commands().find(name);
    if (found == commands().end()) return usageError("unknown command '" + name + "'");
    const CommandInfo& info = found->second;
    a.command = info.command;
    if (rest.size() != info.positionals)
        return usageError(rest.size() < info.positionals ? "an argument is missing" : "too many arguments");

    if (a.command == Command::Check || a.command == Command::Program) a.file = rest.value(0);
    if (a.command == Command::Play) {
        bool ok = false;
        a.sequence = rest.value(0).toInt(&ok);
        if (!ok || a.sequence < 0 || a.sequence > 15)
            return usageError("SEQ must be a sequence from 0 to 15");
    }
    if (info.needsPort) {
        if (!parser.isSet(portOption)) return usageError("--port DEV is needed");
        a.port = parser.value(portOption);
    }
    if (a.command == Command::Read) {
        if (!parser.isSet(outputOption)) return usageError("-o FILE is needed");
        a.output = parser.value(outputOption);
    }
    a.verify = parser.isSet(verifyOption);
    if (a.verify && a.command != Command::Program) return usageError("--verify goes with 'program' only");
    if (parser.isSet(timeoutOption)) {
        bool ok = false;
        a.timeoutSeconds = parser.value(timeoutOption).toInt(&ok);
        if (!ok || a.timeoutSeconds < 1)
            return usageError("--timeout takes a whole number of seconds, 1 or more");
    }
    return a;
}

}  // namespace tolvane::cli
