/*
 * Delivers one wake-up at a steady-clock time through the event loop. On Linux a socket notifier
 * watches a timer descriptor; without a descriptor a single-shot QTimer stands in. Both end in
 * fire(), which lets a wake-up through only while armed_ is set.
 */
#include "qt/precise_wake.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace tolvane::gui {

PreciseWake::PreciseWake() {
#ifdef Q_OS_LINUX
    // steady_clock is CLOCK_MONOTONIC on Linux, so its time points arm the descriptor as they are.
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            std::uint64_t expirations = 0;
            // Re-arming clears the expiration count, so a notification left from the earlier
            // setting finds nothing to read and stops here.
            if (::read(fd_, &expirations, sizeof expirations) < 0) return;
            fire();
        });
        return;
    }
#endif
    fallback_.setSingleShot(true);
    fallback_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&fallback_, &QTimer::timeout, [this] { fire(); });
}

PreciseWake::~PreciseWake() {
    // The notifier goes first, so it never watches a closed descriptor.
    notifier_.reset();
#ifdef Q_OS_LINUX
    if (fd_ >= 0) ::close(fd_);
#endif
}

void PreciseWake::wakeAt(std::chrono::steady_clock::time_point at) {
    armed_ = true;
#ifdef Q_OS_LINUX
    if (fd_ >= 0) {
        // At least 1, since an all-zero it_value would disarm the timer.
        const auto ns = std::max<long long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count(), 1);
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        // A time already past fires at once.
        ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &when, nullptr);
        return;
    }
#endif
    // Rounded up so as not to wake early: 0.3 ms left becomes 1 ms; a past time clamps to 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(at - std::chrono::steady_clock::now());
    fallback_.start(static_cast<int>(std::clamp<long long>(left.count(), 0, INT32_MAX)));
}

void PreciseWake::cancel() {
    armed_ = false;
#ifdef Q_OS_LINUX
    if (fd_ >= 0) {
        const itimerspec off{};
        ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &off, nullptr);
        std::uint64_t expirations = 0;
        // A wake-up that came before the cancel is not delivered after it.
        [[maybe_unused]] const auto n = ::read(fd_, &expirations, sizeof expirations);
        return;
    }
#endif
    fallback_.stop();
}

void PreciseWake::fire() {
    if (!armed_) return;
    // Cleared before the call, so that onWake may set the next wake-up and leave it armed.
    armed_ = false;
    if (onWake) onWake();
}

}  // namespace tolvane::gui
