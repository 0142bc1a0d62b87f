// Whether the line keeps up: the PC emulator plays steps of 20 ms in which all
// twelve channels move (24 bytes a step, 1200 bytes/s, from a line that
// carries 872.7) against the simulated board inside the program, paced at
// 9600 bit/s 8N2, with the main window, the Board window and the chart open,
// as --simulate has them. Reported: how long after each step's start the
// board holds that step's pose (or a later one) on every channel it changed,
// how long the board goes on moving after "PC Emu" is switched off, the
// process's memory growth and its share of a core.
//
// TOLVANE_LINE_BENCH_SECONDS sets how long it plays (20 s unless set; ten
// minutes, 600, for figures to go by).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/form1.h"
#include "fakes/fake_platform.h"
#include "gui/board_window.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "qt/qt_event_pump.h"
#include "qt/qt_periodic_timer.h"
#include "qt/routing_port.h"
#include "qt/simulated_port.h"
#include "support/form_helpers.h"

namespace {

using tolvane::kChannels;
using Clock = std::chrono::steady_clock;
using Pose = std::array<int, kChannels>;

const char* verdict(bool pass) { return pass ? "PASS" : "FAIL"; }

constexpr double kLagTargetMs = 30.0;
constexpr double kDrainTargetMs = 30.0;
constexpr double kCpuTargetPercent = 10.0;
// Growth of the resident set that counts as noise (heap arenas, glyph caches).
constexpr long kMemoryNoiseKb = 512;
constexpr int kSteps = 200;
// Five seconds: every step of the list shown once, and its glyphs and caches made.
constexpr std::size_t kWarmUpSteps = 250;
constexpr int kStepMs = 20;
// Values of a channel repeat only after 256 steps, so a few steps ahead identify a frame's step.
constexpr int kLookAhead = 4;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

struct Taken {
    Clock::time_point at;
    int channel;
    int value;
};

void BM_LineKeepsUp(benchmark::State& state) {
    int seconds = 20;
    if (const char* s = std::getenv("TOLVANE_LINE_BENCH_SECONDS")) seconds = std::max(1, std::atoi(s));
    for (auto _ : state) {
        tolvane::test::FakeMessages messages;
        tolvane::test::FakeFileDialog fileDialog;
        tolvane::gui::QtSerialPort real;
        tolvane::gui::SimulatedPort simulated{1};
        tolvane::gui::RoutingPort routed{real, simulated, 1};
        tolvane::gui::QtPeriodicTimer timer;
        tolvane::gui::QtEventPump pump;
        tolvane::test::FakeRegional regional;
        tolvane::Platform platform{messages, fileDialog, routed, timer, pump, regional};
        tolvane::Form1 form{platform};
        tolvane::gui::MainWindow window{form};
        tolvane::gui::BoardWindow board{simulated};
        window.show();
        board.show();
        form.ComboPort.choose(0);
        if (!routed.portOpen()) {
            state.SkipWithError("Comm1 did not open");
            return;
        }
        tolvane::test::fillStore(form, kSteps, [](int) { return kStepMs; });
        form.ListSequence.setListIndex(0);
        form.SeqChart.click();
        form.CWButtonMainOnOff.press();

        // The records are made in memory touched before the run, so that they do not count as its growth.
        std::vector<Taken> taken(static_cast<std::size_t>(seconds) * 1000);
        std::size_t takenCount = 0;
        auto logged = simulated.board().onFrame;
        simulated.board().onFrame = [&](const std::string& line) {
            logged(line);
            int channel = 0, value = 0;
            if (std::sscanf(line.c_str(), "position ch %d = %d", &channel, &value) == 2)
                if (takenCount < taken.size())
                    taken[takenCount++] = {simulated.board().lastTakenAt(), channel, value};
        };
        auto settle = [](int ms) {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        };
        settle(500);
        takenCount = 0;

        std::vector<Clock::time_point> startedAt;
        std::vector<Pose> poses;
        auto pose = [&form] {
            Pose p{};
            for (int c = 0; c < kChannels; ++c) p[c] = form.CWSlide1[c].value();
            return p;
        };
        const int steps = seconds * 1000 / kStepMs;
        startedAt.assign(steps + 1, {});
        poses.assign(steps + 1, {});
        std::size_t played = 0;
        const std::size_t warmUpSteps = std::min<std::size_t>(kWarmUpSteps, steps / 4);
        long memoryBefore = 0;
        QEventLoop loop;
        const auto tick = timer.onTick;
        Clock::time_point stoppedAt;
        timer.onTick = [&] {
            const auto now = Clock::now();
            tick();
            // Measured once the windows have drawn every kind of step: growth after that is the program's.
            if (played == warmUpSteps) memoryBefore = residentKb();
            if (played < startedAt.size()) {
                startedAt[played] = now;
                poses[played] = pose();
                ++played;
            }
            if (static_cast<int>(played) >= steps) {
                stoppedAt = Clock::now();
                form.CWButtonEmuPC.press();
                loop.quit();
            }
        };
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);

        const double cpuBefore = cpuSeconds();
        const auto start = Clock::now();
        poses[0] = pose();
        startedAt[0] = start;
        played = 1;
        form.CWButtonEmuPC.press();
        guard.start(seconds * 1000 + 10'000);
        loop.exec();
        const double cpu = cpuSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        // Whatever was on its way reaches the board meanwhile.
        settle(1000);
        const long memoryAfter = residentKb();
        timer.onTick = tick;

        taken.resize(takenCount);
        if (static_cast<int>(played) < steps) {
            state.SkipWithError("the emulator did not play every step");
            return;
        }
        // Step k is at the board when each channel it changed has taken its value
        // or that of a step after it.
        std::vector<double> lag;
        std::size_t from = 0;
        int neverThere = 0;
        for (std::size_t k = 1; k + kLookAhead < played; ++k) {
            while (from < taken.size() && taken[from].at < startedAt[k]) ++from;
            double worst = 0;
            bool there = true;
            for (int c = 0; c < kChannels && there; ++c) {
                if (poses[k][c] == poses[k - 1][c]) continue;
                bool found = false;
                for (std::size_t i = from; i < taken.size() && !found; ++i) {
                    if (taken[i].channel != c) continue;
                    for (std::size_t j = k; j <= k + kLookAhead; ++j)
                        if (taken[i].value == poses[j][c]) {
                            worst = std::max(worst, msBetween(startedAt[k], taken[i].at));
                            found = true;
                            break;
                        }
                }
                there = found;
            }
            if (there)
                lag.push_back(worst);
            else
                ++neverThere;
        }
        double drain = 0;
        for (const Taken& t : taken)
            if (t.at > stoppedAt) drain = std::max(drain, msBetween(stoppedAt, t.at));

        const double lagMin = percentile(lag, 0), lagMedian = percentile(lag, 0.5),
                     lagMax = percentile(lag, 1);
        const double cpuPercent = cpu / wall * 100;
        const long growth = memoryAfter - memoryBefore;
        const bool lagPass = lagMax <= kLagTargetMs && neverThere == 0;
        const bool drainPass = drain <= kDrainTargetMs;
        const bool memoryPass = growth <= kMemoryNoiseKb;
        const bool cpuPass = cpuPercent <= kCpuTargetPercent;
        std::printf(
            "\nThe line keeps up: %zu steps of %d ms, all %d channels moving, against the paced board, "
            "Board window and chart open\n",
            played, kStepMs, kChannels);
        std::printf(
            "  lag from a step's start to its pose at the board: min %.1f / median %.1f / p99 %.1f / max "
            "%.1f ms (target <= %.0f) %s\n",
            lagMin, lagMedian, percentile(lag, 0.99), lagMax, kLagTargetMs, verdict(lagPass));
        if (neverThere > 0) std::printf("  %d steps never reached the board\n", neverThere);
        std::printf("  the board moved on for %.1f ms after PC Emu was switched off (target <= %.0f) %s\n",
                    drain, kDrainTargetMs, verdict(drainPass));
        std::printf(
            "  resident memory %ld KB after %zu steps, %ld KB at the end: %+ld KB (noise <= %ld) %s\n",
            memoryBefore, warmUpSteps, memoryAfter, growth, kMemoryNoiseKb, verdict(memoryPass));
        std::printf("  CPU %.1f %% of a core over %.1f s (target <= %.0f %%) %s\n", cpuPercent, wall,
                    kCpuTargetPercent, verdict(cpuPass));
        std::printf("  %zu position frames reached the board, %.0f a second\n", taken.size(),
                    static_cast<double>(taken.size()) / wall);
        std::fflush(stdout);
        state.counters["lag_median_ms"] = lagMedian;
        state.counters["lag_max_ms"] = lagMax;
        state.counters["drain_ms"] = drain;
        state.counters["memory_growth_kb"] = static_cast<double>(growth);
        state.counters["cpu_percent"] = cpuPercent;
        state.counters["pass"] = lagPass && drainPass && memoryPass && cpuPass ? 1 : 0;
        state.SetIterationTime(wall);
    }
}

BENCHMARK(BM_LineKeepsUp)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
