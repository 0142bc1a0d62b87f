#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/version.h"
#include "cli/board_session.h"
#include "cli/cli_arguments.h"
#include "cli/interrupts.h"
#include "files/file_access.h"

namespace {

int interruptPipe[2] = {-1, -1};

void onInterrupt(int) {
    if (!tolvane::cli::interruptsDeferred) {
        // Nothing is under way that an ending must tidy up.
        constexpr char kText[] = "Interrupted.\n";
        [[maybe_unused]] const auto w = ::write(STDERR_FILENO, kText, sizeof kText - 1);
        ::_exit(tolvane::cli::kBoardFailed);
    }
    const char byte = 1;
    // Nothing else is safe in a signal handler; the event loop does the rest.
    [[maybe_unused]] const auto n = ::write(interruptPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char* argv[]) {
    tolvane::noteInheritedDescriptors();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tolvane-cli");
    QCoreApplication::setApplicationVersion(tolvane::kVersion);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // A reader that went away (| head) must not end a transfer halfway; the
    // writes fail instead and the transfer runs to its end.
    std::signal(SIGPIPE, SIG_IGN);

    using tolvane::cli::argumentText;
    // Names are bytes: what is not UTF-8 must reach the file system unchanged.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << argumentText(argv[i]);
    const char* portVariable = std::getenv("TOLVANE_PORT");
    const tolvane::cli::CliArguments args = tolvane::cli::CliArguments::parse(
        arguments, ::isatty(STDOUT_FILENO) != 0, portVariable ? argumentText(portVariable) : QString());
    if (args.exitCode) {
        err << args.err << Qt::flush;
        const QByteArray text = args.out.toUtf8();
        if (const tolvane::FileResult written =
                tolvane::writeStream(STDOUT_FILENO, {text.data(), std::size_t(text.size())});
            !written.ok) {
            err << "tolvane-cli: standard output: cannot be written: "
                << QString::fromStdString(written.error) << '\n';
            return written.error == tolvane::kReaderGone ? tolvane::cli::kOutputClosed
                                                         : tolvane::cli::kBadInput;
        }
        return *args.exitCode;
    }
    if (::pipe(interruptPipe) == 0) {
        ::fcntl(interruptPipe[0], F_SETFL, O_NONBLOCK);
        ::fcntl(interruptPipe[1], F_SETFL, O_NONBLOCK);
        // A closed terminal ends a run as Ctrl+C does: a transfer through its ending.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, onInterrupt);
    }
    // When standard output carries the data, progress and notes go to standard error.
    const bool dataOut = args.writesData() &&
                         (args.output.isEmpty() ||
                          tolvane::isStandardOutput(tolvane::cli::argumentBytes(args.output).toStdString()));
    tolvane::cli::BoardSession session(args, dataOut ? err : out, err,
                                       ::isatty(dataOut ? STDERR_FILENO : STDOUT_FILENO) != 0);
    QSocketNotifier interrupts(interruptPipe[0], QSocketNotifier::Read);
    QObject::connect(&interrupts, &QSocketNotifier::activated, [&] {
        char drained[16];
        while (::read(interruptPipe[0], drained, sizeof drained) > 0) {
        }
        session.interrupt();
    });
    int code = session.run();
    out.flush();
    // What 'check', 'ports' and the notes print is lost as surely as a failed -o.
    if (out.status() == QTextStream::WriteFailed) {
        pollfd reader{STDOUT_FILENO, POLLOUT, 0};
        const bool gone = ::poll(&reader, 1, 0) == 1 && (reader.revents & POLLERR);
        err << "tolvane-cli: standard output: cannot be written: "
            << (gone ? QString(tolvane::kReaderGone) : out.device()->errorString()) << '\n';
        if (code == tolvane::cli::kDone) code = gone ? tolvane::cli::kOutputClosed : tolvane::cli::kBadInput;
    }
    err.flush();
    return code;
}
