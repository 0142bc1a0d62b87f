#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <cstdio>

#include "app/version.h"
#include "cli/board_session.h"
#include "cli/cli_arguments.h"
#include "cli/interrupts.h"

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
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tolvane-cli");
    QCoreApplication::setApplicationVersion(tolvane::kVersion);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const tolvane::cli::CliArguments args = tolvane::cli::CliArguments::parse(QCoreApplication::arguments());
    if (args.exitCode) {
        out << args.out;
        err << args.err;
        return *args.exitCode;
    }

    // A reader that went away (| head) must not end a transfer halfway; the
    // writes fail instead and the transfer runs to its end.
    std::signal(SIGPIPE, SIG_IGN);
    if (::pipe(interruptPipe) == 0) {
        ::fcntl(interruptPipe[0], F_SETFL, O_NONBLOCK);
        ::fcntl(interruptPipe[1], F_SETFL, O_NONBLOCK);
        std::signal(SIGINT, onInterrupt);
        std::signal(SIGTERM, onInterrupt);
    }
    tolvane::cli::BoardSession session(args, out, err, ::isatty(STDOUT_FILENO) != 0);
    QSocketNotifier interrupts(interruptPipe[0], QSocketNotifier::Read);
    QObject::connect(&interrupts, &QSocketNotifier::activated, [&] {
        char drained[16];
        while (::read(interruptPipe[0], drained, sizeof drained) > 0) {
        }
        session.interrupt();
    });
    const int code = session.run();
    out.flush();
    err.flush();
    return code;
}
