// The sequence chart: a full redraw of a full sequence after an edit must fit
// in 4 ms at 1000 x 400 pixels, and a frame of the playhead must repaint only
// the strips it leaves and enters. A frame of a drag on a full sequence (hit
// test, the step as dragged, the repaint) must fit in 8 ms, a zoom or scroll
// in 4 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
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

constexpr double kDragFrameTargetMs = 8.0;
constexpr double kViewTargetMs = 4.0;

void report(const char* what, double meanMs, double target) {
    std::printf("\nSequence chart, %s on %d steps at %dx%d: %.3f ms (target <= %.0f) %s\n", what, kSteps,
                kChartSize.width(), kChartSize.height(), meanMs, target, verdict(meanMs <= target));
    std::fflush(stdout);
}

struct ChartRig {
    tolvane::test::FakePlatform fakes;
    Form1 form{fakes.platform};
    tolvane::gui::SequenceChartWidget chart{form.chart()};
    QImage screen{kChartSize, QImage::Format_ARGB32_Premultiplied};
    ChartRig() {
        fillFullSequence(form);
        form.chart().onChange = [this](tolvane::SequenceChart::Change c) { chart.chartChanged(c); };
        chart.resize(kChartSize);
        chart.render(&screen);
    }
    ~ChartRig() { form.chart().onChange = nullptr; }
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, at, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&chart, &event);
    }
};

// One frame of a level dragged in the middle of a full sequence, then, as
// its own figure, the release that stores it as one undo level.
void BM_ChartDragFrame(benchmark::State& state) {
    ChartRig rig;
    const int step = kSteps / 2;
    const tolvane::ChartGeometry g = rig.chart.chartGeometry();
    const auto span = g.columnSpan(step);
    // A level in the middle of the column, or the column's right edge.
    const bool edge = state.range(0) == 1;
    const double x = edge ? span.right : (span.left + span.right) / 2;
    const double y = g.yOf(rig.form.data.EditBuffer[step][0]);
    rig.send(QEvent::MouseButtonPress, {x, y}, Qt::LeftButton, Qt::LeftButton);
    int frame = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double by = 1 + (frame++ % 40);
        rig.send(QEvent::MouseMove, edge ? QPointF(x + by, y) : QPointF(x, y - by), Qt::NoButton,
                 Qt::LeftButton);
        rig.chart.render(&rig.screen);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const auto start = std::chrono::steady_clock::now();
    rig.send(QEvent::MouseButtonRelease, edge ? QPointF(x + 20, y) : QPointF(x, y - 20), Qt::LeftButton,
             Qt::NoButton);
    rig.chart.render(&rig.screen);
    const double releaseMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double meanMs = totalMs / static_cast<double>(state.iterations());
    report(edge ? "drag frame of a duration" : "drag frame of a level", meanMs, kDragFrameTargetMs);
    std::printf("  its release, stored as one undo level and drawn: %.3f ms (%s)\n", releaseMs,
                rig.form.Undo.caption().c_str());
    state.counters["mean_ms"] = meanMs;
    state.counters["release_ms"] = releaseMs;
    state.counters["pass"] = meanMs <= kDragFrameTargetMs ? 1 : 0;
}

// Zoom in and out about the middle and scroll, each followed by the repaint.
void BM_ChartZoomScroll(benchmark::State& state) {
    ChartRig rig;
    tolvane::SequenceChart& chart = rig.form.chart();
    int i = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        switch (i++ % 4) {
            case 0:
                chart.zoomBy(4, chart.timeline().totalMs() / 2.0);
                break;
            case 1:
                chart.scrollTo(chart.view().startMs + 1000);
                break;
            case 2:
                chart.scrollTo(chart.view().startMs - 1000);
                break;
            default:
                chart.fit();
        }
        rig.chart.render(&rig.screen);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double meanMs = totalMs / static_cast<double>(state.iterations());
    report("zoom or scroll and repaint", meanMs, kViewTargetMs);
    state.counters["mean_ms"] = meanMs;
    state.counters["pass"] = meanMs <= kViewTargetMs ? 1 : 0;
}

// A slider's live move (the frame to the port, the boxes), with "Record" off
// and on: recording must add nothing measurable to it.
double liveMoveNs[2] = {0, 0};
void BM_LiveMoveRecording(benchmark::State& state) {
    tolvane::test::FakePlatform fakes;
    Form1 form(fakes.platform);
    form.ComboPort.choose(0);
    form.CWButtonMainOnOff.press();
    const bool recording = state.range(0) == 1;
    if (recording) form.Record.click();
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        form.CWSlide1[i % tolvane::kChannels].setValue(100 + (i / tolvane::kChannels) % 50);
        ++i;
        if (fakes.port.written.size() > 1 << 16) fakes.port.written.clear();
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    liveMoveNs[recording ? 1 : 0] = ns;
    if (recording) {
        form.Record.click();
        std::printf("\nLive move of a slider: %.0f ns without \"Record\", %.0f ns with it (%+.0f ns)\n",
                    liveMoveNs[0], liveMoveNs[1], liveMoveNs[1] - liveMoveNs[0]);
        std::fflush(stdout);
    }
    state.counters["ns_per_move"] = ns;
}

BENCHMARK(BM_ChartFullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveMoveRecording)->Arg(0)->Arg(1)->Iterations(200000);
BENCHMARK(BM_ChartDragFrame)->Arg(0)->Arg(1)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartZoomScroll)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPlayheadFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
