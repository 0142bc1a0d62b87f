#include "qt/signal_closer.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace tolvane::gui {

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

SignalCloser::SignalCloser(std::function<void()> close) : close_(std::move(close)) {
    if (::pipe(signalPipe) != 0) return;
    for (int fd : signalPipe) ::fcntl(fd, F_SETFL, O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char drained[16];
        while (::read(signalPipe[0], drained, sizeof drained) > 0) {
        }
        if (close_) close_();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &action, nullptr);
    // A FIFO's reader that quits early must not take the window and its work with it:
    // the write fails instead, and says so.
    std::signal(SIGPIPE, SIG_IGN);
}

SignalCloser::~SignalCloser() {
    // Default handling comes back before the pipe closes, so later signals do not reach onSignal.
    for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, SIG_DFL);
    notifier_.reset();
    for (int& fd : signalPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

}  // namespace tolvane::gui
