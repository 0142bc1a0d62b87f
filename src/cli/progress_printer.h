#pragma once

#include <QString>
#include <QTextStream>

namespace tolvane::cli {

// Shows how far a transfer is: a bar redrawn in place on a terminal, a plain
// line every tenth of the way when the output goes to a file or a pipe.
class ProgressPrinter {
public:
    ProgressPrinter(QTextStream& out, bool terminal) : out_(out), terminal_(terminal) {}

    void begin(const QString& label);
    void update(long long done, long long total);
    // Ends the bar's line; a finished transfer shows it full first.
    void end(bool finished);

private:
    void draw(long long done, long long total);

    QTextStream& out_;
    bool terminal_;
    QString label_;
    bool active_ = false;
    int lastShown_ = -1;
    long long total_ = 0;
};

}  // namespace tolvane::cli
