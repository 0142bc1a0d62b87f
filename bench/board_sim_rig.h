#pragma once

// The program as a user has it: Form1 in the real window, on the real
// QSerialPort, against tolvane-board-sim on a pseudo-terminal. Message boxes
// are recorded instead of shown, so nothing waits for a click.
#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "fakes/fake_platform.h"
#include "main_window.h"
#include "qt_platform.h"

namespace tolvane::bench {

using SteadyClock = std::chrono::steady_clock;

inline double secondsBetween(SteadyClock::time_point a, SteadyClock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// CPU time of the whole process, every thread, user and system.
inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds a number of bytes takes at 9600 bit/s, 8N2.
inline double lineSeconds(long long bytes) { return static_cast<double>(bytes) * 11.0 / 9600.0; }

inline const char* verdict(bool pass) { return pass ? "PASS" : "FAIL"; }

// Every step of the first `steps` with positions that differ from step to
// step, spread over the sequences as the editor fills them.
template <typename Duration>
void fillStore(Form1& form, int steps, Duration durationOf) {
    form.data.SeqStepCount = {};
    int left = steps;
    for (int s = 0; s < kSequences && left > 0; ++s) {
        const int n = std::min(left, kSteps);
        form.data.SeqStepCount[s] = static_cast<std::int16_t>(n);
        for (int j = 0; j < n; ++j) {
            for (int c = 0; c < kChannels; ++c)
                form.data.SeqData[s].Positions[j][c] = static_cast<std::uint8_t>((s * 31 + j * 7 + c) % 256);
            form.data.SeqData[s].Durations[j] = static_cast<std::int16_t>(durationOf(s * kSteps + j));
        }
        left -= n;
    }
    form.data.CurrentSeq = 0;
    form.ListSequence.Clear();
    form.sequenceTransfer.DataToBuffer();
    form.sequenceTransfer.OffsetCalc();
}

class BoardSimRig {
public:
    explicit BoardSimRig(const QStringList& simOptions) {
        sim_.start(TOLVANE_BOARD_SIM, simOptions);
        if (!sim_.waitForStarted(5000) || !sim_.waitForReadyRead(5000)) {
            error = "the simulator did not start";
            return;
        }
        const QString device = QString::fromLocal8Bit(sim_.readLine()).trimmed();
        if (!device.startsWith("/dev/")) {
            error = "the simulator named no device: " + device.toStdString();
            return;
        }
        port.bindPort(1, device);
        form = std::make_unique<Form1>(platform);
        window = std::make_unique<gui::MainWindow>(*form);
        window->show();
        watchdog_.setSingleShot(true);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] { form->Command1.click(); });
        form->ComboPort.choose(0);
        if (!port.portOpen()) {
            error = "Comm1 did not open";
            return;
        }
        // The simulator sees the open and the window settles before anything is timed.
        settle(300);
        texts();
    }
    ~BoardSimRig() {
        window.reset();
        form.reset();
        sim_.terminate();
        sim_.waitForFinished(3000);
    }
    BoardSimRig(const BoardSimRig&) = delete;
    BoardSimRig& operator=(const BoardSimRig&) = delete;

    bool ready() const { return error.empty(); }

    static void settle(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The texts of the messages shown since the last look.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const auto& m : messages.shown) out.push_back(m.text);
        messages.shown.clear();
        return out;
    }
    // Presses "Abort" if a wait is still going on after `ms`.
    void abortAfter(int ms) { watchdog_.start(ms); }
    void disarm() { watchdog_.stop(); }
    // The simulator's frame lines so far.
    std::size_t simLineCount() {
        readSimLines();
        return simLines_.size();
    }
    // When the simulator, by its own clock in ms, reported this frame line
    // (the first time from line `from` on), if it did within `ms`.
    std::optional<long long> simLineAt(const std::string& line, std::size_t from = 0, int ms = 2000) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            readSimLines();
            for (std::size_t i = from; i < simLines_.size(); ++i)
                if (simLines_[i].second == line) return simLines_[i].first;
            if (clock.elapsed() >= ms) return std::nullopt;
            sim_.waitForReadyRead(50);
        }
    }

    std::string error;
    test::FakeMessages messages;
    test::FakeFileDialog fileDialog;
    gui::QtSerialPort port;
    gui::QtPeriodicTimer timer;
    gui::QtEventPump pump;
    test::FakeRegional regional;
    Platform platform{messages, fileDialog, port, timer, pump, regional};
    std::unique_ptr<Form1> form;
    std::unique_ptr<gui::MainWindow> window;

private:
    void readSimLines() {
        while (sim_.canReadLine()) {
            const QString l = QString::fromLocal8Bit(sim_.readLine()).trimmed();
            const int at = l.indexOf(" ms ");
            if (at >= 0)
                simLines_.emplace_back(l.left(at).toLongLong(), l.mid(at + 4).trimmed().toStdString());
        }
    }

    QProcess sim_;
    QTimer watchdog_;
    std::vector<std::pair<long long, std::string>> simLines_;
};

}  // namespace tolvane::bench
