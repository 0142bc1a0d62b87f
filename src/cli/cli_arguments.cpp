/*
 * Turns the command line into one CliArguments, without opening a file or a port or printing
 * anything. A single table describes the commands; the list of names, both help texts and the
 * parser read it, so they agree on what exists. The parser first settles help, version and the
 * command's name, then fills the result field by field and checks each option against the command.
 * It stops at the first problem. A result with exitCode set ends the run with the text in out or
 * err; one without it is a request to carry out.
 */
#include "cli/cli_arguments.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <vector>

#include "app/version.h"
#include "files/c_header.h"
#include "model/constants.h"

namespace tolvane::cli {

namespace {

using C = CliArguments::Command;

// One row of the command table. An empty argument means the command takes no positional argument,
// and empty details leave its help at the usage and summary lines.
struct CommandInfo {
    QString name;
    C command;
    // When true, parse() insists on a port, from --port or the default handed to it; when false
    // the port field stays empty.
    bool needsPort;
    // The one argument it takes, and what it is, for the usage line and the message when it is missing.
    QString argument;
    // Completes a sentence in parse(), so it has no capital and no full stop: "'check' needs FILE,
    // the sequence file to check, - for standard input".
    QString argumentMeaning;
    // Written without the program's name, which help(command) puts in front.
    QString synopsis;
    // Starts in lower case and has no full stop: the command list prints it as it is, while
    // help(command) raises the first letter and adds the stop.
    QString summary;
    // Printed unchanged after a blank line, so it must bring its own line ends, the last one
    // included.
    QString details;
};

// These shared texts are namespace-level objects that commands() copies into its table on the
// first call. That call must come after they are initialised, so don't call it from a static
// initialiser in another source file. The number filled in here is also the limit parse() checks,
// which keeps help and check in step.
const QString kPortText =
    QStringLiteral(
        "  -p, --port DEV   a device path such as /dev/ttyUSB0, or Comm1 to Comm%1 ('tolvane-cli ports');\n"
        "                   TOLVANE_PORT when not given\n")
        .arg(kCommPorts);
// The 10 is written out by hand and has to follow the initial value of timeoutSeconds in the
// header.
const QString kTimeoutText = QStringLiteral(
    "  --timeout S      give up when nothing moved the transfer on for S seconds (default 10)\n");

// For 'check' and 'program' only; 'export' words its own --robot entry, because there the profile
// supplies channel names.
const QString kRobotText =
    QStringLiteral("  --robot FILE     a robot profile (*.tolvane-robot.json): its limits are checked\n");

// The table is built once and never changed, so pointers into it stay valid until the program
// ends. Its order is the order of the command list in the help and of commandNames().
const std::vector<CommandInfo>& commands() {
    // Values stand in the order of CommandInfo's fields. Most are strings, so two swapped
    // neighbours would still compile and only show up in the help or in a message.
    static const std::vector<CommandInfo> table{
        {"ports", C::Ports, false, {}, {}, "ports", "the serial ports, with the CommN each maps to", {}},
        {"check", C::Check, false, "FILE", "the sequence file to check, - for standard input",
         "check FILE [--robot FILE]",
         QStringLiteral("read a sequence file: steps per sequence, bytes of %1").arg(kFlashBytes),
         QStringLiteral("Notes each sequence where a duration is not a whole number of %1 ms, with what the\n"
                        "board stores. With --robot, lists every step beyond the robot's limits and exits\n"
                        "with 1 when there is one. FILE may be - for standard input.\n\n")
                 .arg(kDurationUnitMs) +
             kRobotText},
        {"program", C::Program, true, "FILE", "the sequence file to program, - for standard input",
         "program FILE --port DEV [--verify] [--robot FILE [--clamp|--force]]",
         "erase the flash and program FILE; --verify reads it back",
         kPortText + "  --verify         read the flash back and compare it with what was sent\n" +
             kTimeoutText + kRobotText +
             "  --clamp          program steps beyond the robot's limits brought to the limits\n"
             "  --force          program steps beyond the robot's limits as they are\n"
             "Without --clamp or --force, a file with steps beyond the limits is not programmed.\n"},
        {"read",
         C::Read,
         true,
         {},
         {},
         "read --port DEV [-o FILE]",
         "read the board's flash into a sequence file",
         kPortText +
             "  -o, --output FILE  the sequence file to write; - or none for standard output when it is\n"
             "                   not a terminal\n" +
             kTimeoutText},
        {"erase",
         C::Erase,
         true,
         {},
         {},
         "erase --port DEV",
         "erase the board's flash",
         kPortText + kTimeoutText},
        {"play", C::Play, true, "SEQ", "the sequence to play, 0 to 15", "play SEQ --port DEV [--check]",
         "make the board play its sequence SEQ (0 to 15)",
         "Sends the play command at once; a board that lacks the sequence does nothing.\n\n" + kPortText +
             "  --check          read the board's flash first, and play only a sequence it holds\n" +
             kTimeoutText},
        {"stop", C::Stop, true, {}, {}, "stop --port DEV", "stop the board's player", kPortText},
        {"reset", C::Reset, true, {}, {}, "reset --port DEV", "reset the board", kPortText},
        {"export", C::Export, false, "FILE", "the sequence file to export, - for standard input",
         "export FILE --format c|json|csv [-o OUT] [--robot FILE]",
         "write a sequence file as a C header, JSON or CSV",
         "  --format c       a C header for firmware: tolvane_table and tolvane_image, the bytes the\n"
         "                   board stores\n"
         "  --format json    the sequences as JSON (the schema tolvane-sequences.schema.json comes with\n"
         "                   the program)\n"
         "  --format csv     one row per step: sequence,step,ch0,...,ch11,duration_ms\n"
         "  -o, --output OUT  where to write; standard output without it or with -\n"
         "  --name PREFIX    for c: names the guard, macros and arrays (PREFIX_IMAGE_BYTES,\n"
         "                   prefix_image), so two exports fit one program (default tolvane)\n"
         "  --split          for c: the bytes go to OUT.c beside the header OUT.h\n"
         "  --robot FILE     a robot profile: the C header defines TOLVANE_CH_ and a name for each\n"
         "                   named channel, the JSON lists the names as \"channels\"\n"
         "FILE may be - for standard input.\n"},
        {"import", C::Import, false, "IN", "the JSON or CSV file to import, - for standard input",
         "import IN [-o OUT]", "make a sequence file of a JSON or CSV export",
         "The format is told from the content. CSV may come from a spreadsheet: a quoted header row,\n"
         "';' between the fields, a UTF-8 byte order mark and CR LF line ends are taken. A bad file\n"
         "names the place of its first error, and nothing is written. IN may be - for standard input.\n"
         "  -o, --output OUT  the sequence file to write; standard output without it or with -\n"},
        {"robot", C::Robot, false, "FILE", "the robot profile to show", "robot FILE",
         "print a robot profile (*.tolvane-robot.json) as a table",
         "Each channel's name, the lowest and highest position it may be sent, its home and\n"
         "whether its slider runs reversed. A bad file names the place of its first error.\n"},
    };
    return table;
}

// Matches the whole name, case included: "check" is found, "Check" or "che" gives null. The caller
// doesn't own the result.
const CommandInfo* find(const QString& name) {
    for (const CommandInfo& info : commands())
        if (info.name == name) return &info;
    return nullptr;
}

// Builds a fresh result, so whatever parse() had already filled in is dropped and only the exit
// code and message remain. The text comes without a line end; the hint about --help is added here.
CliArguments usageError(const QString& text) {
    CliArguments a;
    a.exitCode = kBadInput;
    a.err = "tolvane-cli: " + text + "\nTry 'tolvane-cli --help'.\n";
    return a;
}

// The counterpart of usageError() for a run that succeeds by printing: exit code 0 and the text in
// out. The text must end its own last line.
CliArguments answer(const QString& text) {
    CliArguments a;
    a.exitCode = kDone;
    a.out = text;
    return a;
}

}  // namespace

// Only the table's commands: "help" is handled by parse() itself and is not among them.
QStringList CliArguments::commandNames() {
    QStringList names;
    for (const CommandInfo& info : commands()) names << info.name;
    return names;
}

// The command list comes from the table, but the options below it are written by hand. A new
// option has to be added here as well as in parse() and in the details of its command.
QString CliArguments::help() {
    QString text =
        "Usage: tolvane-cli COMMAND [OPTIONS]\n"
        "Programs, reads and drives a twelve-channel servo board from a terminal or a script.\n"
        "\n"
        "Commands:\n";
    for (const CommandInfo& info : commands()) {
        // A synopsis too long for its column puts what it does on the next line.
        const QString synopsis = "  " + info.synopsis;
        // The summary starts in column 46 either way. "  ports" has 7 characters and gets 39
        // spaces; a synopsis of 46 or more would leave no gap, so it is followed by a new line and
        // 46 spaces.
        text += synopsis.size() < 46 ? synopsis.leftJustified(46) : synopsis + '\n' + QString(46, ' ');
        text += info.summary + '\n';
    }
    text +=
        "\n"
        "Options:\n" +
        kPortText +
        "  -o, --output FILE  where 'read', 'export' and 'import' write; - for standard output\n"
        "  --format F       what 'export' writes: c, json or csv\n"
        "  --verify         after 'program', read the flash back and compare it with what was sent\n"
        "  --check          before 'play', read the flash and play only a sequence the board holds\n" +
        kTimeoutText +
        "  --robot FILE     for 'check' and 'program': the robot profile whose limits are checked;\n"
        "                   for 'export': whose channel names go with the sequences\n"
        "  --clamp, --force  for 'program --robot': steps beyond the limits brought to them, or as they "
        "are\n"
        "  -h, --help       this text; 'tolvane-cli help COMMAND' tells about one command\n"
        "  --version        the version\n"
        "\n"
        "A FILE of - is standard input. When standard output carries the data, progress and\n"
        "notes go to standard error.\n"
        "\n"
        "Ctrl+C ends a transfer cleanly, with exit code 1.\n"
        "\n"
        "Exit codes:\n"
        "  0  done\n"
        "  1  the board failed or did not answer, or Ctrl+C ended the transfer; for 'check --robot',\n"
        "     steps beyond the robot's limits\n"
        "  2  bad arguments or a bad file, or an output that cannot be written\n"
        "  3  the port could not be opened\n"
        "  4  the program reading the output ended before it was written (a closed pipe)\n";
    return text;
}

// A known command always yields some text, which lets parse() take an empty answer as "unknown
// command".
QString CliArguments::help(const QString& command) {
    const CommandInfo* info = find(command);
    if (!info) return {};
    // For 'stop' this gives "Usage: tolvane-cli stop --port DEV" and then "Stop the board's
    // player."
    QString text = "Usage: tolvane-cli " + info->synopsis + "\n" + info->summary.left(1).toUpper() +
                   info->summary.mid(1) + ".\n";
    if (!info->details.isEmpty()) text += "\n" + info->details;
    return text;
}

// The order of the checks matters: later ones rely on fields set by earlier ones, and the first
// failure decides the message. The first element of the arguments must be the program's name,
// since the Qt parser skips it.
CliArguments CliArguments::parse(const QStringList& arguments, bool outputIsTerminal,
                                 const QString& defaultPort) {
    QCommandLineParser parser;
    // With this mode "-port DEV" means --port DEV; by default Qt would read it as -p with the
    // value "ort".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption(QStringList{"h", "help"});
    // Only the long form: elsewhere -v means verify or verbose, and a command must never be skipped.
    const QCommandLineOption versionOption("version");
    // The value name, here DEV, is what makes an option take a value. Options declared without
    // one, such as --verify, are plain flags.
    const QCommandLineOption portOption(QStringList{"p", "port"}, "device", "DEV");
    const QCommandLineOption outputOption(QStringList{"o", "output"}, "file", "FILE");
    const QCommandLineOption formatOption("format", "format", "F");
    const QCommandLineOption verifyOption("verify");
    const QCommandLineOption checkOption("check");
    const QCommandLineOption timeoutOption("timeout", "seconds", "S");
    const QCommandLineOption robotOption("robot", "profile", "FILE");
    const QCommandLineOption clampOption("clamp");
    const QCommandLineOption forceOption("force");
    const QCommandLineOption nameOption("name", "prefix", "PREFIX");
    const QCommandLineOption splitOption("split");
    parser.addOptions({helpOption, versionOption, portOption, outputOption, formatOption, verifyOption,
                       checkOption, timeoutOption, robotOption, clampOption, forceOption, nameOption,
                       splitOption});
    // QCommandLineParser::parse() reports an unknown option or a missing value by returning false,
    // where process() would end the program itself. It runs before help is looked at, so --help
    // beside an unknown option is still an error.
    if (!parser.parse(arguments)) return usageError(shownName(parser.errorText()));

    QStringList rest = parser.positionalArguments();
    const bool helpCommand = !rest.isEmpty() && rest.first() == QLatin1String("help");
    // With the word removed, "help check" and "check --help" both leave just "check" and share the
    // code below.
    if (helpCommand) rest.removeFirst();
    if (parser.isSet(helpOption) || helpCommand) {
        if (rest.size() > 1) return usageError("too many arguments");
        if (rest.isEmpty()) return answer(help());
        if (const QString text = help(rest.first()); !text.isEmpty()) return answer(text);
        return usageError("unknown command '" + shownName(rest.first()) + "'");
    }
    // Tested after help, so --help wins when both are given.
    if (parser.isSet(versionOption)) {
        if (!rest.isEmpty()) return usageError("--version goes alone, without a command");
        return answer(QStringLiteral("tolvane-cli %1\n").arg(kVersion));
    }
    if (rest.isEmpty()) return usageError("a command is missing");
    // Taking the name off leaves only the command's own arguments in rest, which the counts below
    // depend on.
    const QString name = rest.takeFirst();
    const CommandInfo* info = find(name);
    if (!info) return usageError("unknown command '" + shownName(name) + "'");

    CliArguments a;
    a.command = info->command;
    const int positionals = info->argument.isEmpty() ? 0 : 1;
    if (rest.size() < positionals)
        return usageError("'" + name + "' needs " + info->argument + ", " + info->argumentMeaning);
    if (rest.size() > positionals) return usageError("too many arguments");

    if (positionals == 1) a.file = rest.value(0);
    // The positional argument is a number here, so it moves from file to sequence and file is
    // emptied. The ok flag is needed because toInt() returns 0 for text such as "x", and 0 is a
    // valid sequence.
    if (a.command == Command::Play) {
        bool ok = false;
        a.sequence = a.file.toInt(&ok);
        a.file.clear();
        if (!ok || a.sequence < 0 || a.sequence > 15)
            return usageError("SEQ must be a sequence from 0 to 15");
    }
    if (info->needsPort) {
        // A --port that is given wins even when its value is empty: it then leads to the error
        // below, not to the default port.
        a.port = parser.isSet(portOption) ? parser.value(portOption) : defaultPort;
        if (a.port.isEmpty()) return usageError("--port DEV is needed (or TOLVANE_PORT)");
        // Case is ignored, so "comm3" counts as Comm3. Anything of another shape, such as
        // /dev/ttyUSB0, passes unchecked here; whether it opens shows later.
        static const QRegularExpression comm("^comm([0-9]+)$", QRegularExpression::CaseInsensitiveOption);
        if (const auto m = comm.match(a.port); m.hasMatch()) {
            // A number too large for int comes back as 0, which the lower bound refuses.
            const int n = m.captured(1).toInt();
            if (n < 1 || n > kCommPorts)
                return usageError(
                    QStringLiteral("--port %1: CommN runs from Comm1 to Comm%2").arg(a.port).arg(kCommPorts));
        }
    }
    // From here on an empty output stands for standard output, and "-" is turned into that. An
    // explicitly empty name is refused first, or it would silently mean the same.
    if (parser.isSet(outputOption)) {
        a.output = parser.value(outputOption);
        if (a.output.isEmpty()) return usageError("-o needs a file name, or - for standard output");
        if (a.output == QLatin1String("-")) a.output.clear();
    }
    if (a.command == Command::Read && a.output.isEmpty() && outputIsTerminal)
        return usageError("-o FILE is needed: standard output is a terminal");
    // The format has to be settled before the --name and --split checks, which ask for Format::C.
    if (a.command == Command::Export) {
        if (!parser.isSet(formatOption)) return usageError("--format c, json or csv is needed");
        const QString format = parser.value(formatOption);
        if (format == "c")
            a.format = Format::C;
        else if (format == "json")
            a.format = Format::Json;
        else if (format == "csv")
            a.format = Format::Csv;
        else
            return usageError("--format takes c, json or csv, not '" + shownName(format) + "'");
    } else if (parser.isSet(formatOption)) {
        return usageError("--format goes with 'export' only");
    }
    // The command is tested along with the format because Format::C is also the initial value, so
    // other commands carry it too.
    if (parser.isSet(nameOption) || parser.isSet(splitOption)) {
        if (a.command != Command::Export || a.format != Format::C)
            return usageError("--name and --split go with 'export --format c' only");
        if (parser.isSet(nameOption)) a.cName = parser.value(nameOption);
        if (!isCHeaderName(a.cName.toStdString()))
            return usageError("--name takes a C name (letters, digits and _, not first a digit), not '" +
                              shownName(a.cName) + "'");
        a.split = parser.isSet(splitOption);
        // Standard output is an empty name by now and fails this test as well, so --split always
        // has a header file to stand beside. The ending is case-sensitive: "servo.h" passes,
        // "servo.H" does not.
        if (a.split && !a.output.endsWith(".h"))
            return usageError("--split needs -o OUT.h: the bytes go to OUT.c beside it");
        // The .c names the header in an #include, which has no escapes.
        static const QRegularExpression unquotable(R"(["\\\x00-\x1f])");
        // Only the part after the last slash is checked: for "gen/servo.h" that is "servo.h", so a
        // quote in a directory's name does no harm.
        if (a.split && a.output.section('/', -1).contains(unquotable))
            return usageError("--split: the header's name cannot be written in an #include");
    }
    a.verify = parser.isSet(verifyOption);
    if (a.verify && a.command != Command::Program) return usageError("--verify goes with 'program' only");
    if (parser.isSet(robotOption)) {
        if (a.command != Command::Check && a.command != Command::Program && a.command != Command::Export)
            return usageError("--robot goes with 'check', 'program' and 'export' only");
        a.robot = parser.value(robotOption);
    }
    a.clamp = parser.isSet(clampOption);
    a.force = parser.isSet(forceOption);
    // Needs a.robot from the block above. Without a profile there are no limits to clamp to or to
    // override.
    if ((a.clamp || a.force) && (a.command != Command::Program || a.robot.isEmpty()))
        return usageError(
            QStringLiteral("--%1 goes with 'program --robot FILE' only").arg(a.clamp ? "clamp" : "force"));
    // They ask for opposite treatment of the same steps, so neither could be given precedence
    // without surprising someone.
    if (a.clamp && a.force) return usageError("--clamp and --force exclude each other");
    // The --check option of 'play', not to be confused with the 'check' command, which has its own
    // Command value.
    a.checkFirst = parser.isSet(checkOption);
    if (a.checkFirst && a.command != Command::Play) return usageError("--check goes with 'play' only");
    if (parser.isSet(timeoutOption)) {
        bool ok = false;
        // Values such as "1.5", "10s" or a number too large for int clear ok. Without the option
        // the field keeps its initial value.
        a.timeoutSeconds = parser.value(timeoutOption).toInt(&ok);
        if (!ok || a.timeoutSeconds < 1)
            return usageError("--timeout takes a whole number of seconds, 1 or more");
    }
    // exitCode is still unset, which tells main() to go on and run the command.
    return a;
}

}  // namespace tolvane::cli
