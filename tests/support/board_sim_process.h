#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/flash_image.h"

namespace tolvane::test {

// A programming frame whose total contradicts its table: a table of two steps
// (positions 0 and 1, 100 ms each) and `total` image bytes.
inline std::vector<std::uint8_t> contradictingProgramFrame(int total) {
    SequenceTable table;
    table.counts[0] = 2;
    table.totalBytes = total;
    std::vector<std::uint8_t> frame = programHeader(table);
    for (std::uint8_t step : {0, 1}) {
        frame.insert(frame.end(), kChannels, step);
        frame.insert(frame.end(), {0, 5});
    }
    frame.resize(frame.size() + static_cast<std::size_t>(total) - 2 * kBytesPerStep, 1);
    return frame;
}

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
    // Sends these bytes as a PC on the line would, then closes the device again:
    // a board left in a state no program of the tool's would leave it in.
    bool sendAsPc(const std::vector<std::uint8_t>& bytes) {
        const int fd = ::open(QFile::encodeName(device_).constData(), O_RDWR | O_NOCTTY);
        if (fd < 0) return false;
        termios raw{};
        ::tcgetattr(fd, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(fd, TCSANOW, &raw);
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::tcdrain(fd);
        ::close(fd);
        return sent == bytes.size();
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
