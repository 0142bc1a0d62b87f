#pragma once

// The program as a user has it: Form1 in the real window, on the real
// QSerialPort, against tolvane-board-sim on a pseudo-terminal. Message boxes
// are recorded instead of shown, so nothing waits for a click.
#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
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
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "support/board_sim_process.h"
#include "support/form_helpers.h"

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

using test::fillStore;

class BoardSimRig {
public:
    explicit BoardSimRig(const QStringList& simOptions) : sim_(simOptions) {
        const QString device = sim_.device();
        if (device.isEmpty()) {
            error = "the simulator did not start";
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
        // Before the simulator goes: closed after it, the port frees the pseudo-terminal's
        // number while QSerialPort's lock on it is still there.
        port.setPortOpen(false);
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
    std::vector<std::string> texts() { return messages.takeTexts(); }
    // Presses "Abort" if a wait is still going on after `ms`.
    void abortAfter(int ms) { watchdog_.start(ms); }
    void disarm() { watchdog_.stop(); }
    // The simulator's frame lines so far.
    std::size_t simLineCount() { return sim_.lines().size(); }
    // When the simulator, by its own clock in ms, reported this frame line
    // (the first time from line `from` on), if it did within `ms`.
    std::optional<long long> simLineAt(const std::string& line, std::size_t from = 0, int ms = 2000) {
        return sim_.waitForLine(line, from, ms);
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
    test::BoardSimProcess sim_;
    QTimer watchdog_;
};

}  // namespace tolvane::bench
