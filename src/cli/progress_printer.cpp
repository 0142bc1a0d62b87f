#include "cli/progress_printer.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QStringList>
#include <algorithm>

namespace tolvane::cli {

namespace {
constexpr int kMaxBar = 30;
constexpr int kMinBar = 5;
constexpr int kWantedBar = 10;
constexpr int kFallbackWidth = 80;
// The rate is a guess until a second has gone by.
constexpr auto kRateAfter = std::chrono::seconds(1);

QString clockText(long long seconds) {
    const long long h = seconds / 3600;
    const long long m = seconds / 60 % 60;
    const long long s = seconds % 60;
    const QString ms =
        QStringLiteral("%1:%2").arg(m, h > 0 ? 2 : 1, 10, QChar('0')).arg(s, 2, 10, QChar('0'));
    return h > 0 ? QStringLiteral("%1:%2").arg(h).arg(ms) : ms;
}
}  // namespace

int ProgressPrinter::terminalWidth() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 0;
}

void ProgressPrinter::begin(const QString& label) {
    label_ = label;
    active_ = true;
    lastShown_ = -1;
    total_ = 0;
    startedDone_ = -1;
    drawnLength_ = 0;
}

void ProgressPrinter::update(long long done, long long total) {
    if (!active_ || total <= 0) return;
    total_ = total;
    done = std::clamp(done, 0LL, total);
    if (startedDone_ < 0) {
        startedDone_ = done;
        startedAt_ = now_();
    }
    const int percent = static_cast<int>(done * 100 / total);
    // A terminal redraws at every percent, a log gets ten lines at most.
    const int step = terminal_ ? percent : percent / 10 * 10;
    if (step == lastShown_) return;
    lastShown_ = step;
    draw(done, total);
}

QString ProgressPrinter::barLine(long long done, long long total, int columns) const {
    const int percent = static_cast<int>(done * 100 / total);
    const QString percentText = QStringLiteral("%1%").arg(percent, 3);
    const QString bytes = QStringLiteral("%1/%2 B").arg(done).arg(total);
    QString rate;
    QString left;
    const auto elapsed = now_() - startedAt_;
    if (elapsed >= kRateAfter && done > startedDone_) {
        const double seconds = std::chrono::duration<double>(elapsed).count();
        const double perSecond = static_cast<double>(done - startedDone_) / seconds;
        rate = QStringLiteral("%1 B/s").arg(static_cast<long long>(perSecond));
        left =
            clockText(static_cast<long long>(static_cast<double>(total - done) / perSecond + 0.5)) + " left";
    }
    // What matters most stays longest: the label and percent, then the bar, the time left, the rate, the
    // bytes.
    QStringList extras;
    for (const QString& piece : {left, rate, bytes})
        if (!piece.isEmpty()) extras << piece;
    for (;;) {
        const QString tail = extras.isEmpty() ? QString() : "  " + extras.join("  ");
        const int fixed = static_cast<int>(label_.size() + 1 + percentText.size() + tail.size());
        // One column short of the edge, so that no terminal wraps the line.
        const int room = columns - 1 - fixed - 3;
        // The time left is worth a narrow bar; the rate and the bytes are not.
        if (room >= kWantedBar || (extras.size() == 1 && room >= kMinBar) || extras.isEmpty()) {
            const int bar = std::clamp(room, 0, kMaxBar);
            QString line = label_ + ' ';
            if (bar >= kMinBar) {
                const int filled = static_cast<int>(done * bar / total);
                line += '[' + QString(filled, '#') + QString(bar - filled, '.') + "] ";
            }
            return (line + percentText + tail).left(std::max(columns - 1, 0));
        }
        extras.removeLast();
    }
}

void ProgressPrinter::draw(long long done, long long total) {
    if (terminal_) {
        const int columns = width_ ? width_() : 0;
        const int width = columns > 0 ? columns : kFallbackWidth;
        QString line = barLine(done, total, width);
        // Blank what is left of a longer line before, as far as the terminal reaches.
        const int shown = static_cast<int>(line.size());
        line += QString(std::max(std::min(drawnLength_, width - 1) - shown, 0), ' ');
        drawnLength_ = shown;
        out_ << '\r' << line << Qt::flush;
    } else {
        const int percent = static_cast<int>(done * 100 / total);
        out_ << label_ << ": " << percent << "% (" << done << '/' << total << " bytes)\n" << Qt::flush;
    }
}

void ProgressPrinter::end(bool finished) {
    if (!active_) return;
    active_ = false;
    if (finished && total_ > 0 && lastShown_ != 100) draw(total_, total_);
    if (terminal_ && lastShown_ >= 0) out_ << '\n' << Qt::flush;
}

}  // namespace tolvane::cli
