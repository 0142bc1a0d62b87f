// The sequence chart: a full redraw of a full sequence after an edit must fit
// in 4 ms at 1000 x 400 pixels, and a frame of the playhead must repaint only
// the strips it leaves and enters.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <chrono>
#include <cstdio>

#include "app/form1.h"
#include "fakes/fake_platform.h"
#include "gui/main_window.h"
#include "gui/sequence_chart_widget.h"
#include "gui/sequence_chart_window.h"
#include "support/form_helpers.h"

namespace {

using tolvane::Form1;
using tolvane::kSteps;

constexpr double kFullRedrawTargetMs = 4.0;
const QSize kChartSize(1000, 400);

const char* verdict(bool pass) { return pass ? "PASS" : "FAIL"; }

// 256 steps of 20 to 300 ms, every channel moving.
void fillFullSequence(Form1& form) {
    tolvane::test::fillStore(form, kSteps, [](int step) { return 20 + (step * 37) % 281; });
}

void reportFullRedraw(double meanMs) {
    std::printf(
        "\nSequence chart, full redraw of %d steps at %dx%d after an edit: %.3f ms (target <= %.0f) %s\n",
        kSteps, kChartSize.width(), kChartSize.height(), meanMs, kFullRedrawTargetMs,
        verdict(meanMs <= kFullRedrawTargetMs));
    std::fflush(stdout);
}

void BM_ChartFullRedraw(benchmark::State& state) {
    tolvane::test::FakePlatform fakes;
    Form1 form(fakes.platform);
    fillFullSequence(form);
    tolvane::gui::SequenceChartWidget chart(form.chart());
    form.chart().onChange = [&chart](tolvane::SequenceChart::Change c) { chart.chartChanged(c); };
    chart.resize(kChartSize);
    QImage screen(kChartSize, QImage::Format_ARGB32_Premultiplied);
    // Fonts and glyphs are loaded once, before anything is timed.
    chart.render(&screen);
    int line = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // An edit: a breakpoint on a line, so the chart reads all of its steps again.
        form.ListSequence.setListIndex(line++ % kSteps);
        form.CommandBrk.click();
        chart.render(&screen);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double meanMs = totalMs / static_cast<double>(state.iterations());
    reportFullRedraw(meanMs);
    state.counters["mean_ms"] = meanMs;
    state.counters["pass"] = meanMs <= kFullRedrawTargetMs ? 1 : 0;
    form.chart().onChange = nullptr;
}

// Collects what the plot is asked to paint.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            const QRegion& r = static_cast<QPaintEvent*>(e)->region();
            for (const QRect& rect : r) pixels += static_cast<long long>(rect.width()) * rect.height();
            widest = std::max(widest, r.boundingRect().width());
            ++paints;
        }
        return false;
    }
    long long pixels = 0;
    int widest = 0;
    int paints = 0;
};

// The chart window open while the PC emulator plays: each iteration is one
// frame of the playhead, the clock 16 ms on; when a step's hold is over the
// emulator's tick moves the selection on, as it would.
void BM_ChartPlayheadFrame(benchmark::State& state) {
    tolvane::test::FakePlatform fakes;
    Form1 form(fakes.platform);
    tolvane::gui::MainWindow window(form);
    fillFullSequence(form);
    double now = 0;
    form.chart().clock = [&now] { return now; };
    form.ComboPort.choose(0);
    form.SeqChart.click();
    auto* chartWindow = window.findChild<tolvane::gui::SequenceChartWindow*>("SequenceChartWindow");
    auto* plot = chartWindow->plot();
    chartWindow->resize(chartWindow->size() + (kChartSize - plot->size()));
    form.ListSequence.setListIndex(0);
    form.CWButtonEmuPC.press();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    PaintSpy spy(plot);
    double heldSince = now;
    int steps = 0;
    for (auto _ : state) {
        now += 16;
        if (now - heldSince >= fakes.timer.interval()) {
            heldSince = now;
            fakes.timer.tick();
            ++steps;
        }
        plot->chartChanged(tolvane::SequenceChart::Change::Playback);
        QCoreApplication::processEvents();
    }
    const long long whole = static_cast<long long>(plot->width()) * plot->height();
    const double perFrame = spy.paints ? static_cast<double>(spy.pixels) / spy.paints : 0;
    std::printf(
        "\nSequence chart, playhead: %lld frames over %d steps of a %d-step sequence at %dx%d\n"
        "  painted per repaint: %.0f px of %lld (%.2f %%), widest strip %d px, %d repaints\n",
        static_cast<long long>(state.iterations()), steps, kSteps, plot->width(), plot->height(), perFrame,
        whole, 100.0 * perFrame / static_cast<double>(whole), spy.widest, spy.paints);
    std::fflush(stdout);
    state.counters["px_per_repaint"] = perFrame;
    state.counters["share_of_chart"] = perFrame / static_cast<double>(whole);
    state.counters["widest_px"] = spy.widest;
    form.CWButtonEmuPC.press();
}

BENCHMARK(BM_ChartFullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPlayheadFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
