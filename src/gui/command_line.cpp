/*
 * Turns the argument list into a CommandLine value. Nothing is printed and the process is not
 * ended here: a run that should stop gets an exitCode plus text in out or err, so a caller looks
 * at exitCode before it uses the other fields.
 */
#include "gui/command_line.h"

#include <QCommandLineParser>

#include "qt/comm_port_map.h"

namespace tolvane::gui {

namespace {

// "N=DEVICE", with N a port of the list and a device path that is not empty.
bool parsePortBinding(const QString& value, std::map<int, QString>& ports) {
    // The first '=' splits the value, so a device path may hold more of them: "2=/dev/a=b" binds
    // port 2 to "/dev/a=b".
    const qsizetype equals = value.indexOf('=');
    if (equals < 0) return false;
    bool number = false;
    const int n = value.left(equals).toInt(&number);
    const QString device = value.mid(equals + 1);
    if (!number || n < 1 || n > kCommPorts || device.isEmpty()) return false;
    // A port given twice keeps the later device.
    ports[n] = device;
    return true;
}

}  // namespace

CommandLine CommandLine::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Composes servo motion sequences and drives a twelve-channel servo board over a serial line.");
    // Not addHelpOption(): its --help-all would need QCommandLineParser::process() to be handled.
    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption port(
        "port",
        QStringLiteral("Opens DEVICE as CommN (N from 1 to %1) for this run, e.g. a pseudo-terminal. "
                       "May be given once for each port.")
            .arg(kCommPorts),
        "N=DEVICE");
    parser.addOption(port);
    const QCommandLineOption simulate(
        "simulate",
        "Makes Comm1 a simulated board inside the program, shown in the window \"Board\", "
        "so the tool can be tried without hardware.");
    parser.addOption(simulate);
    parser.addPositionalArgument("FILE", "Loads this sequence file at start, as \"Load Buffer\" does.",
                                 "[FILE]");

    CommandLine line;
    // Returns a copy of the line with the error filled in, so each failing check can end parse()
    // in one statement.
    auto fail = [&line](const QString& why) {
        line.err = QStringLiteral("tolvane: %1\nTry 'tolvane --help'.\n").arg(why);
        line.exitCode = kUsageError;
        return line;
    };
    // An unknown option or a missing value fails here, before help is looked at, so --help beside
    // a bad option yields the error.
    if (!parser.parse(arguments)) return fail(parser.errorText());
    if (parser.isSet(help)) {
        line.out = parser.helpText();
        line.exitCode = 0;
        return line;
    }
    if (parser.isSet(version)) {
        line.out = QStringLiteral("Tolvane %1\n").arg(kVersion);
        line.exitCode = 0;
        return line;
    }
    const QStringList files = parser.positionalArguments();
    // One file at most; the message names the second, at index 1.
    if (files.size() > 1) return fail(QStringLiteral("unexpected argument '%1'").arg(files.at(1)));
    if (!files.isEmpty()) line.file = files.constFirst();
    line.simulate = parser.isSet(simulate);
    // The first bad binding ends the loop with a usage error.
    for (const QString& value : parser.values(port))
        if (!parsePortBinding(value, line.ports))
            return fail(QStringLiteral("bad --port value '%1': expected N=DEVICE with N from 1 to %2")
                            .arg(value)
                            .arg(kCommPorts));
    return line;
}

}  // namespace tolvane::gui
