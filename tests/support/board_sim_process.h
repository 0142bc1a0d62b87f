#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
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
        // A pseudo-terminal's number comes back once it is free, and a program
        // that had it before may still hold QSerialPort's lock file named after
        // it (until that program ends or closes its port): such a device cannot
        // be opened. A simulator started while that one keeps the number gets
        // another, so that one cause is tried again, and nothing else is.
        std::vector<std::unique_ptr<QProcess>> held;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            auto sim = std::make_unique<QProcess>();
            const QString device = start(*sim, options);
            if (device.isEmpty() || !lockedElsewhere(device) || attempt == kAttempts - 1) {
                process_ = std::move(sim);
                device_ = device;
                break;
            }
            held.push_back(std::move(sim));
        }
        for (auto& p : held) stop(*p);
    }
    ~BoardSimProcess() { stop(*process_); }
    BoardSimProcess(const BoardSimProcess&) = delete;
    BoardSimProcess& operator=(const BoardSimProcess&) = delete;

    // Empty when the simulator did not start.
    const QString& device() const { return device_; }

    // The frame lines so far, each with the simulator's own time in ms.
    const std::vector<std::pair<long long, std::string>>& lines() {
        process_->waitForReadyRead(0);
        while (process_->canReadLine()) {
            const QString line = QString::fromLocal8Bit(process_->readLine()).trimmed();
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
    static constexpr int kAttempts = 5;

    static QString start(QProcess& sim, const QStringList& options) {
        sim.start(TOLVANE_BOARD_SIM, options);
        if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) return {};
        const QString first = QString::fromLocal8Bit(sim.readLine()).trimmed();
        return first.startsWith("/dev/") ? first : QString();
    }
    static void stop(QProcess& sim) {
        sim.terminate();
        sim.waitForFinished(3000);
    }

public:
    // Whether a live program holds the lock QSerialPort takes on this device.
    static bool lockedElsewhere(const QString& device) {
        const QString path = serialLockFile(device);
        if (path.isEmpty()) return false;
        // A lock whose program is gone is taken over and dropped here.
        QLockFile lock(path);
        if (lock.tryLock(0)) {
            lock.unlock();
            return false;
        }
        return lock.error() == QLockFile::LockFailedError;
    }
    // The lock file QSerialPort takes for this device: in the first lock folder it may use.
    static QString serialLockFile(const QString& device) {
        const QString name = "/LCK.." + QString(device).remove(0, 5).replace('/', '_');
        for (const char* folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp",
                                   "/var/tmp", "/var/lock/lockdev", "/run/lock"}) {
            const QFileInfo dir(QString::fromLatin1(folder));
            const QString path = dir.filePath() + name;
            if (dir.isReadable() && (QFile::exists(path) || dir.isWritable())) return path;
        }
        return {};
    }

private:
    std::unique_ptr<QProcess> process_;
    QString device_;
    std::vector<std::pair<long long, std::string>> lines_;
};

}  // namespace tolvane::test
