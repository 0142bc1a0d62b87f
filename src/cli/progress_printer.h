#pragma once

#include <QString>
#include <QTextStream>
#include <chrono>
#include <functional>

namespace tolvane::cli {

// Shows how far a transfer is: on a terminal a bar redrawn in place, with the
// rate and the time left, fitted to the terminal's width as it is at each
// redraw; a plain line every tenth of the way when the output goes to a file or a pipe.
class ProgressPrinter {
public:
    using Clock = std::chrono::steady_clock;
    // The terminal's columns now; 0 when it cannot tell.
    using Width = std::function<int()>;
    using Now = std::function<Clock::time_point()>;

    ProgressPrinter(QTextStream& out, bool terminal, Width width = terminalWidth, Now now = Clock::now)
        : out_(out), terminal_(terminal), width_(std::move(width)), now_(std::move(now)) {}

    void begin(const QString& label);
    void update(long long done, long long total);
    // Ends the bar's line; a finished transfer shows it full first.
    void end(bool finished);

    static int terminalWidth();

private:
    void draw(long long done, long long total);
    QString barLine(long long done, long long total, int columns) const;

    QTextStream& out_;
    bool terminal_;
    Width width_;
    Now now_;
    QString label_;
    bool active_ = false;
    int lastShown_ = -1;
    long long total_ = 0;
    // Where the rate is measured from: the first value shown.
    Clock::time_point startedAt_{};
    long long startedDone_ = -1;
    int drawnLength_ = 0;
};

}  // namespace tolvane::cli
