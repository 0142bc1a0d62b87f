#include "cli/progress_printer.h"

#include <algorithm>

namespace tolvane::cli {

namespace {
constexpr int kBarWidth = 30;
}

void ProgressPrinter::begin(const QString& label) {
    label_ = label;
    active_ = true;
    lastShown_ = -1;
    total_ = 0;
}

void ProgressPrinter::update(long long done, long long total) {
    if (!active_ || total <= 0) return;
    total_ = total;
    done = std::clamp(done, 0LL, total);
    const int percent = static_cast<int>(done * 100 / total);
    // A terminal redraws at every percent, a log gets ten lines at most.
    const int step = terminal_ ? percent : percent / 10 * 10;
    if (step == lastShown_) return;
    lastShown_ = step;
    draw(done, total);
}

void ProgressPrinter::draw(long long done, long long total) {
    const int percent = static_cast<int>(done * 100 / total);
    const QString bytes = QStringLiteral("%1/%2 bytes").arg(done).arg(total);
    if (terminal_) {
        const int filled = static_cast<int>(done * kBarWidth / total);
        out_ << '\r' << label_ << " [" << QString(filled, '#') << QString(kBarWidth - filled, '.') << "] "
             << QStringLiteral("%1%").arg(percent, 3) << "  " << bytes << Qt::flush;
    } else {
        out_ << label_ << ": " << percent << "% (" << bytes << ")\n" << Qt::flush;
    }
}

void ProgressPrinter::end(bool finished) {
    if (!active_) return;
    active_ = false;
    if (finished && total_ > 0 && lastShown_ != 100) draw(total_, total_);
    if (terminal_ && lastShown_ >= 0) out_ << '\n' << Qt::flush;
}

}  // namespace tolvane::cli
