#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::test {

// tolvane-board-sim as a child process: its device, and the frame lines it prints.
class BoardSimProcess {
public:
    explicit BoardSimProcess(const QStringList& options = {}) {
        process_.start(TOLVANE_BOARD_SIM, options);
        if (!process_.waitForStarted(5000) || !process_.waitForReadyRead(5000)) return;
        const QString first = QString::fromLocal8Bit(process_.readLine()).trimmed();
        if (first.startsWith("/dev/")) device_ = first;
    }
    ~BoardSimProcess() {
        process_.terminate();
        process_.waitForFinished(3000);
    }
    BoardSimProcess(const BoardSimProcess&) = delete;
    BoardSimProcess& operator=(const BoardSimProcess&) = delete;

    // Empty when the simulator did not start.
    const QString& device() const { return device_; }

    // The frame lines so far, each with the simulator's own time in ms.
    const std::vector<std::pair<long long, std::string>>& lines() {
        process_.waitForReadyRead(0);
        while (process_.canReadLine()) {
            const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
            const int at = line.indexOf(" ms ");
            if (at >= 0)
                lines_.emplace_back(line.left(at).toLongLong(), line.mid(at + 4).trimmed().toStdString());
        }
        return lines_;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const auto& l : lines()) out.push_back(l.second);
        return out;
    }
    // When the simulator printed this line (the first time from line `from` on), if
    // it does within `ms`; the event loop runs meanwhile, so the program's bytes go out.
    std::optional<long long> waitForLine(const std::string& line, std::size_t from = 0, int ms = 5000) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const auto& seen = lines();
            for (std::size_t i = from; i < seen.size(); ++i)
                if (seen[i].second == line) return seen[i].first;
            if (clock.elapsed() >= ms) return std::nullopt;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    void clearLines() {
        lines();
        lines_.clear();
    }

private:
    QProcess process_;
    QString device_;
    std::vector<std::pair<long long, std::string>> lines_;
};

}  // namespace tolvane::test
