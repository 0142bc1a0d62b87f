#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace tolvane::gui {

// Turns SIGTERM, SIGINT and SIGHUP into a call from the event loop, where
// closing is safe; a signal handler itself may do next to nothing. SIGPIPE
// is ignored: a write into a pipe whose reader quit fails instead.
class SignalCloser {
public:
    explicit SignalCloser(std::function<void()> close);
    ~SignalCloser();
    SignalCloser(const SignalCloser&) = delete;
    SignalCloser& operator=(const SignalCloser&) = delete;

private:
    std::function<void()> close_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tolvane::gui
