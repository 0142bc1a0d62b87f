// The PC emulator's step timing with the real Qt timer and the real window,
// while two other cores are kept busy: each step's frames must leave for the
// line at its due time (the start plus the durations of the steps before it),
// and the last one must not have drifted; the widgets follow and are timed
// apart. The same again with the sequence chart open, its playhead moving at
// the screen's rate.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "board_sim_rig.h"

namespace {

using tolvane::bench::BoardSimRig;
using tolvane::bench::SteadyClock;
using tolvane::bench::verdict;
using Strings = std::vector<std::string>;

// The first two limits apply to the size of the error over all steps, the third to the final step
// alone, where accumulated drift would show.
constexpr double kMedianTargetMs = 0.3;
constexpr double kMaxTargetMs = 3.0;
constexpr double kLastTargetMs = 2.0;
constexpr int kBusyCores = 2;

// Loads other cores for as long as it lives, as other programs would.
class BusyCores {
public:
    // Each thread spins until the destructor sets the flag. The threads hold this object's
    // address, so it must stay in place while they run.
    explicit BusyCores(int n) {
        for (int i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                // Volatile keeps the compiler from dropping arithmetic whose result nobody reads.
                volatile unsigned x = 0;
                while (!stop_.load(std::memory_order_relaxed)) x = x * 1664525u + 1013904223u;
            });
    }
    ~BusyCores() {
        // The flag has to be set before the joins, or they would wait forever; a thread destroyed
        // without a join would end the program.
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// Of the calling thread: each is a time the scheduler took its core away.
long involuntarySwitches() {
    // The count runs from the thread's start, so a caller takes the difference of two calls made
    // on the same thread.
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return r.ru_nivcsw;
}

// Takes a copy because it sorts, and needs at least one value. An even count gives the mean of the
// middle two: 1, 2, 4, 8 gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Plays `steps` steps of a list with these durations (wrapping from its last
// line to its first) and reports how far from its due time each was shown.
void playAndReport(benchmark::State& state, const char* title, const std::vector<int>& durations, int steps,
                   bool chartOpen = false) {
    BoardSimRig rig({});
    if (!rig.ready()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    auto& form = *rig.form;
    const int lines = static_cast<int>(durations.size());
    tolvane::bench::fillStore(form, lines, [&](int step) { return durations[step]; });
    form.ListSequence.setListIndex(0);
    // Opened before the settling, so that creating and first drawing the chart stays out of the
    // timed run.
    if (chartOpen) form.SeqChart.click();
    BoardSimRig::settle(500);

    // shownAt: the step's frames handed to the line; drawnAt: its widgets drawn.
    std::vector<SteadyClock::time_point> tickedAt, shownAt, drawnAt;
    // Reserved in advance so that no push in the tick handler has to reallocate while steps are
    // being timed.
    tickedAt.reserve(steps);
    shownAt.reserve(steps);
    drawnAt.reserve(steps);
    int wrongLine = 0;
    QEventLoop loop;
    // The form's own handler is kept and called from the wrapper, which only adds time stamps and
    // the check of the line.
    const auto tick = rig.timer.onTick;
    rig.timer.onTick = [&] {
        tickedAt.push_back(SteadyClock::now());
        {
            // Held once more out here, so that the moment between the frames and the widgets shows.
            tolvane::HeldViews widgetsAfter;
            tick();
            shownAt.push_back(SteadyClock::now());
        }
        // Taken after widgetsAfter has left its scope, so the gap from shownAt is the widgets'
        // share of the tick.
        drawnAt.push_back(SteadyClock::now());
        if (form.ListSequence.ListIndex() != static_cast<int>(shownAt.size() - 1) % lines) ++wrongLine;
        // Step 0 is recorded at the press below, so the run ends after steps - 1 ticks. The
        // emulator is switched off here, before the loop is left.
        if (static_cast<int>(shownAt.size()) == steps) {
            form.CWButtonEmuPC.press();
            loop.quit();
        }
    };
    long long totalMs = 0;
    // Gives the guard its limit: 1000 steps of 20 ms make 20000 ms, so it fires after 25000. It
    // only ends a stalled loop; the count check further down then reports the shortfall.
    for (int k = 0; k < steps; ++k) totalMs += durations[k % lines];
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);

    SteadyClock::time_point start;
    long preempted = 0;
    {
        // The load lasts for this block only, so the threads are joined before the figures are
        // worked out. The sleep gives them time to get going before the start is taken.
        BusyCores busy(kBusyCores);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Starts as the negative of the count so far, and the count at the end is added: 40 before
        // and 43 after leave 3.
        preempted = -involuntarySwitches();
        start = SteadyClock::now();
        form.CWButtonEmuPC.press();
        // Step 0 comes from the press and not from a tick, so its entries are made here. That
        // keeps index k meaning step k in all three vectors; its widgets cannot be told apart, so
        // drawnAt repeats shownAt.
        shownAt.push_back(SteadyClock::now());
        drawnAt.push_back(shownAt.back());
        tickedAt.push_back(start);
        guard.start(static_cast<int>(totalMs + 5000));
        loop.exec();
        preempted += involuntarySwitches();
    }
    // The wrapper refers to locals that are destroyed before the rig is, so the form's own handler
    // goes back in.
    rig.timer.onTick = tick;
    const Strings shown = rig.texts();
    if (!shown.empty()) {
        state.SkipWithError(("the emulator said: " + shown.front()).c_str());
        return;
    }
    if (static_cast<int>(shownAt.size()) != steps) {
        state.SkipWithError(("only " + std::to_string(shownAt.size()) + " steps were shown").c_str());
        return;
    }

    std::vector<double> error, absError, tickLate, widgetsMs;
    double handlerMs = 0;
    // Due times add up from the start and not from when the last step was shown, so drift stays
    // visible: with 20 ms steps, step 3 is due 60 ms after the start however late step 2 was.
    SteadyClock::time_point due = start;
    SteadyClock::time_point lastDue;
    for (int k = 0; k < steps; ++k) {
        const double e = std::chrono::duration<double, std::milli>(shownAt[k] - due).count();
        error.push_back(e);
        absError.push_back(std::abs(e));
        // Step 0 had no tick, so tickLate and widgetsMs begin at step 1, and entry k - 1 belongs
        // to step k. The averages therefore need at least two steps.
        if (k > 0) {
            handlerMs += std::chrono::duration<double, std::milli>(shownAt[k] - tickedAt[k]).count();
            widgetsMs.push_back(std::chrono::duration<double, std::milli>(drawnAt[k] - shownAt[k]).count());
            tickLate.push_back(std::chrono::duration<double, std::milli>(tickedAt[k] - due).count());
        }
        // Kept before due moves on, because after the loop due is the end of the last step and not
        // its beginning.
        lastDue = due;
        due += std::chrono::milliseconds(durations[k % lines]);
    }
    // The signed median shows a lean to early or late, the absolute one the usual size: errors of
    // -0.2, 0.1 and 0.3 give 0.1 and 0.2.
    const double medianLate = median(error);
    const double medianAbs = median(absError);
    const double latest = *std::max_element(error.begin(), error.end());
    const double earliest = *std::min_element(error.begin(), error.end());
    const double maxAbs = *std::max_element(absError.begin(), absError.end());
    const double last = error.back();
    const bool medianPass = medianAbs <= kMedianTargetMs;
    const bool maxPass = maxAbs <= kMaxTargetMs;
    const bool lastPass = std::abs(last) <= kLastTargetMs;

    std::printf("\nPC emulator, %s: %d steps from a %d-line list, %d other cores busy\n", title, steps, lines,
                kBusyCores);
    std::printf("  shown vs due: median %+.3f ms, latest %+.3f ms, earliest %+.3f ms\n", medianLate, latest,
                earliest);
    std::printf("  median |error| %.3f ms (target <= %.1f) %s\n", medianAbs, kMedianTargetMs,
                verdict(medianPass));
    std::printf("  max |error| %.3f ms (target <= %.0f) %s\n", maxAbs, kMaxTargetMs, verdict(maxPass));
    std::printf("  last step (%d, due %.3f s after the start): error %+.3f ms (target within %.0f) %s\n",
                steps - 1, std::chrono::duration<double>(lastDue - start).count(), last, kLastTargetMs,
                verdict(lastPass));
    std::printf(
        "  of that, the timer's tick vs due: median %+.3f ms, latest %+.3f ms, earliest %+.3f ms;\n"
        "  the tick's handler until the frames are handed on: %.3f ms on average;\n"
        "  the widgets after them: median %.3f ms, longest %.3f ms\n",
        median(tickLate), *std::max_element(tickLate.begin(), tickLate.end()),
        *std::min_element(tickLate.begin(), tickLate.end()), handlerMs / (steps - 1), median(widgetsMs),
        *std::max_element(widgetsMs.begin(), widgetsMs.end()));
    // The hold printed is that of the step before, whose timer run led to this one. If step 0 is
    // the worst, hold and tick are printed as 0, and the handler time is that of the press.
    const auto worst = std::max_element(absError.begin(), absError.end()) - absError.begin();
    std::printf(
        "  worst: step %d (held %d ms before it): tick %+.3f ms, handler %.3f ms; "
        "the main thread was preempted %ld times in the run\n",
        static_cast<int>(worst), worst > 0 ? durations[(worst - 1) % lines] : 0,
        worst > 0 ? tickLate[worst - 1] : 0.0,
        std::chrono::duration<double, std::milli>(shownAt[worst] - tickedAt[worst]).count(), preempted);
    if (wrongLine > 0) std::printf("  %d ticks showed an unexpected line\n", wrongLine);
    std::fflush(stdout);

    state.counters["median_ms"] = medianLate;
    state.counters["median_abs_ms"] = medianAbs;
    state.counters["latest_ms"] = latest;
    state.counters["earliest_ms"] = earliest;
    state.counters["last_ms"] = last;
    state.counters["tick_median_ms"] = median(tickLate);
    // A tick on an unexpected line fails the run even when all the times are within their limits.
    state.counters["pass"] = medianPass && maxPass && lastPass && wrongLine == 0 ? 1 : 0;
    // Counts from the press to the last step shown, leaving out setup and settling: 1000 steps of
    // 20 ms come to about 19.98 s.
    state.SetIterationTime(std::chrono::duration<double>(shownAt.back() - start).count());
}

void BM_PcEmulatorEvenSteps(benchmark::State& state) {
    // More steps than the list has lines, so the wrap from the last line to the first is timed
    // too.
    for (auto _ : state) playAndReport(state, "steps of 20 ms", std::vector<int>(tolvane::kSteps, 20), 1000);
}

// A fixed sequence, so every run plays the same steps.
std::vector<int> mixedDurations() {
    std::vector<int> durations;
    unsigned x = 12345;
    for (int i = 0; i < 200; ++i) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on each run. The
        // upper bits are used because the low bits of such a generator repeat quickly. The
        // remainder is 0 to 280, giving 20 to 300 ms: the first x is 3554416254, shifted 54236,
        // remainder 3, so 23 ms.
        x = x * 1103515245u + 12345u;
        durations.push_back(20 + static_cast<int>((x >> 16) % 281));
    }
    return durations;
}

void BM_PcEmulatorMixedSteps(benchmark::State& state) {
    // 200 steps on 200 lines play each duration once, without a wrap.
    for (auto _ : state) playAndReport(state, "steps of 20 to 300 ms", mixedDurations(), 200);
}

void BM_PcEmulatorEvenStepsChartOpen(benchmark::State& state) {
    for (auto _ : state)
        playAndReport(state, "steps of 20 ms, chart open", std::vector<int>(tolvane::kSteps, 20), 1000, true);
}

void BM_PcEmulatorMixedStepsChartOpen(benchmark::State& state) {
    for (auto _ : state)
        playAndReport(state, "steps of 20 to 300 ms, chart open", mixedDurations(), 200, true);
}

// One iteration is already a whole playback, and manual time makes the reported figure the one set
// at the end of playAndReport.
BENCHMARK(BM_PcEmulatorEvenSteps)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PcEmulatorMixedSteps)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PcEmulatorEvenStepsChartOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PcEmulatorMixedStepsChartOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
