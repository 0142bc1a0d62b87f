/*
 * Checks what the sequence chart shows and how it follows the form: step times, the mapping
 * between pixels, milliseconds and positions, zoom, ticks and labels, the playhead, and the texts
 * beside the plot. The path runs from the list's steps to the chart's timeline, from there with a
 * plot area and a view to a ChartGeometry, and back through clicks that select in the list.
 * Geometry tests build their own plots with round scales, so the expected pixels can be worked out
 * by hand. Others act on the form's controls and count the changes reported through onChange.
 */
#include <gtest/gtest.h>

#include <optional>

#include "chart/chart_geometry.h"
#include "chart/chart_texts.h"
#include "fakes/form_fixture.h"

namespace tolvane::test {
namespace {

// Adds to FormTest the few helpers for loading a sequence and reading the chart's timeline back.
class ChartTest : public FormTest {
protected:
    SequenceChart& chart() { return f().chart(); }
    // Sequence 0 with these durations, as a load or a read-back brings them:
    // channel c of step j at 10 * j + c.
    void loadSteps(const std::vector<int>& durations) {
        SequenceStore store;
        store.SeqStepCount[0] = static_cast<std::int16_t>(durations.size());
        for (std::size_t j = 0; j < durations.size(); ++j) {
            // With 10 j + c the cast wraps from step 25, channel 6 on. Tests that check positions
            // use the first few steps, and those with long sequences look at times alone.
            for (int c = 0; c < kChannels; ++c)
                store.SeqData[0].Positions[j][c] = static_cast<std::uint8_t>(10 * j + c);
            store.SeqData[0].Durations[j] = static_cast<std::int16_t>(durations[j]);
        }
        f().replaceStore(store);
    }
    // Goes through the timeline as the drawing does, so reading it also brings it up to date after
    // an edit.
    std::vector<std::int64_t> starts() {
        std::vector<std::int64_t> out;
        for (const ChartStep& s : chart().timeline().steps()) out.push_back(s.startMs);
        return out;
    }
    // Returns indices and not flags, so that a table row can simply name the steps that have a
    // breakpoint.
    std::vector<int> breakpoints() {
        std::vector<int> out;
        const auto& steps = chart().timeline().steps();
        for (int i = 0; i < static_cast<int>(steps.size()); ++i)
            if (steps[i].breakpoint) out.push_back(i);
        return out;
    }
};

// A step's start is the sum of the times the steps before it are held, which is not always the sum
// of their durations.
TEST_F(ChartTest, EachStepStartsWhereTheOneBeforeEndsHeldAsTheEmulatorHoldsIt) {
    struct Case {
        const char* what;
        std::vector<int> durations;
        std::vector<std::int64_t> starts;
        std::int64_t total;
    };
    // In the fourth case 0 and -5 are both held 20 ms, so the starts are 0, 20, 40, 60 and the end
    // is 60 + 30 = 90. Two of the longest steps add up to 65534, more than 16 bits with a sign can
    // hold, so the sums need a wider type than the durations.
    const Case cases[] = {
        {"empty", {}, {}, 0},
        {"one step", {500}, {0}, 500},
        {"mixed", {100, 200, 300}, {0, 100, 300}, 600},
        // The emulator holds no step shorter than its shortest interval.
        {"0 ms and negative from a file", {0, -5, 20, 30}, {0, 20, 40, 60}, 90},
        {"longest a step can be", {32767, 32767}, {0, 32767}, 65534},
    };
    for (const Case& c : cases) {
        loadSteps(c.durations);
        EXPECT_EQ(starts(), c.starts) << c.what;
        EXPECT_EQ(chart().timeline().totalMs(), c.total) << c.what;
        EXPECT_EQ(chart().timeline().count(), static_cast<int>(c.durations.size())) << c.what;
    }
    loadSteps({0, 250});
    const ChartStep& first = chart().timeline().steps()[0];
    // The step keeps both numbers: the duration as stored, for showing and editing, and the time
    // it is held, for its width and the starts after it.
    EXPECT_EQ(first.durationMs, 0);
    EXPECT_EQ(first.holdMs, PcEmulator::kMinInterval);
    EXPECT_EQ(chart().timeline().steps()[1].positions[11], 21);
}

// A column owns its left edge and not its right one, so each x inside the plot has exactly one
// column.
TEST_F(ChartTest, ColumnUnderThePointer) {
    loadSteps({100, 20, 250, 20});
    const ChartTimeline& timeline = chart().timeline();
    // One pixel per millisecond from x = 50.
    const ChartGeometry geometry(timeline, {50, 10, 390, 255});
    struct Case {
        double x;
        int column;
    };
    // The edges are at 50, 150, 170, 420 and 440. 149.9 is still column 0 and 150 already column
    // 1, while 440, the end of the plot, belongs to none.
    for (const Case& c :
         {Case{0, -1}, Case{49.9, -1}, Case{50, 0}, Case{149.9, 0}, Case{150, 1}, Case{169.9, 1},
          Case{170, 2}, Case{419.9, 2}, Case{420, 3}, Case{439.9, 3}, Case{440, -1}, Case{900, -1}})
        EXPECT_EQ(geometry.columnAt(c.x), c.column) << c.x;
    EXPECT_DOUBLE_EQ(geometry.columnSpan(2).left, 170);
    EXPECT_DOUBLE_EQ(geometry.columnSpan(2).right, 420);
    // y grows downwards: 255 is at the top of the plot, at 10, and 0 at its bottom, at 265. A
    // position out of range is drawn on the border and not outside.
    EXPECT_DOUBLE_EQ(geometry.yOf(255), 10);
    EXPECT_DOUBLE_EQ(geometry.yOf(0), 265);
    EXPECT_DOUBLE_EQ(geometry.yOf(300), 10);

    // With no steps the total is 0 ms, which must not end in a division by it: the plot simply has
    // no columns, ticks or labels.
    loadSteps({});
    const ChartGeometry none(chart().timeline(), {50, 10, 390, 255});
    EXPECT_EQ(none.columnAt(60), -1);
    EXPECT_TRUE(none.timeTicksMs(60).empty());
    EXPECT_TRUE(none.labelledColumns(20).empty());
}

// At zoom 1 a pixel is 50 ms and a column 2 px wide. The view's zoom and start are limited when
// the geometry is built, so callers may pass values that do not fit.
TEST_F(ChartTest, ColumnUnderThePointerAtEveryZoom) {
    // 256 steps of 100 ms: 25.6 s on a plot 512 px wide from x = 40.
    loadSteps(std::vector<int>(kSteps, 100));
    const ChartTimeline& timeline = chart().timeline();
    struct Case {
        double zoom;
        double startMs;
        double x;
        int column;
    };
    // At zoom 2 half the time is in sight, 12800 ms, so a start of 99999 is pulled back to 12800
    // and the left column is 128. At zoom 16 a column is 32 px wide: from 1000 ms, x = 40 to 72 is
    // column 10.
    const Case cases[] = {
        {1, 0, 40, 0},          {1, 0, 41.9, 0},        {1, 0, 42, 1},        {1, 0, 551.9, 255},
        {1, 0, 552, -1},        {1, 0, 39.9, -1},       {2, 0, 44, 1},        {2, 12800, 40, 128},
        {2, 99999, 40, 128},  // a start past the end keeps the plot full
        {16, 1000, 40, 10},     {16, 1000, 71.9, 10},   {16, 1000, 72, 11},   {16, 1000, 551.9, 25},
        {256, 0, 40, 0},  // finer than 100 ms over the plot is not shown: 25.6 s / 100 ms
        {256, 25500, 551, 255}, {256, 25500, 300, 255}, {256, 25500, 39, -1},
    };
    for (const Case& c : cases) {
        const ChartGeometry g(timeline, {40, 10, 512, 255}, {c.zoom, c.startMs});
        EXPECT_EQ(g.columnAt(c.x), c.column) << c.zoom << " " << c.startMs << " " << c.x;
        // Between pixels and milliseconds both ways.
        EXPECT_NEAR(g.xOf(g.msAt(c.x)), c.x, 1e-6);
    }
    const ChartGeometry g(timeline, {40, 10, 512, 255}, {1000, 0});
    // 1000 is cut to 256, where the plot spans the 100 ms that are the least it shows. Longer
    // sequences can be zoomed further.
    EXPECT_DOUBLE_EQ(g.view().zoom, 256);
    struct Edge {
        double x;
        int step;
    };
    // Right edges within 3 px; the nearer one wins.
    const ChartGeometry fit(timeline, {40, 10, 512, 255});
    // The reach is passed in, 1.2 px here. At 45.1 the edges at 44 and 46 are both within it, and
    // 46 is nearer, so it is step 2. The last edge at 552 can also be taken from outside, but not
    // at 554.
    for (const Edge& e : {Edge{41, 0}, Edge{42, 0}, Edge{43.5, 1}, Edge{44.5, 1}, Edge{45.1, 2},
                          Edge{552, 255}, Edge{553, 255}, Edge{554, -1}})
        EXPECT_EQ(fit.edgeAt(e.x, 1.2), e.step) << e.x;
    struct Level {
        double y;
        int position;
    };
    // Rounds to the nearest position and limits the result: y = 137.5 is 127.5 and gives 128,
    // while places above and below the plot give the ends of the range.
    for (const Level& l : {Level{10, 255}, Level{265, 0}, Level{0, 255}, Level{400, 0}, Level{137.5, 128}})
        EXPECT_EQ(g.positionAt(l.y), l.position) << l.y;
}

// The view is changed by zooming, scrolling, fitting, following a step, and a load that shortens
// the sequence. After each, the start has to lie between 0 and the last place that still fills the
// plot.
TEST_F(ChartTest, ZoomKeepsTheTimeUnderThePointerAndTheSelectedStepComesIntoSight) {
    loadSteps(std::vector<int>(kSteps, 100));
    int told = 0;
    // Counts only the changes of the view, as the same callback reports the other kinds too.
    chart().onChange = [&told](SequenceChart::Change c) { told += c == SequenceChart::Change::View; };
    // 6400 ms lies a quarter into the 25.6 s. At zoom 4 the plot spans 6400, a quarter of which is
    // 1600, so the view starts at 6400 - 1600 = 4800.
    chart().zoomBy(4, 6400);
    EXPECT_DOUBLE_EQ(chart().view().zoom, 4);
    EXPECT_DOUBLE_EQ(chart().view().startMs, 4800) << "6.4 s stays a quarter in";
    // The view ran from 4800 to 11200, with its centre at 8000. Half the zoom shows 12800, so it
    // starts at 8000 - 6400.
    chart().zoomOut();
    EXPECT_DOUBLE_EQ(chart().view().zoom, 2);
    EXPECT_DOUBLE_EQ(chart().view().startMs, 1600) << "about the centre, 8 s";
    chart().scrollTo(-50);
    EXPECT_DOUBLE_EQ(chart().view().startMs, 0);
    chart().scrollTo(1e9);
    EXPECT_DOUBLE_EQ(chart().view().startMs, 12800);
    EXPECT_EQ(told, 4);
    chart().scrollTo(12800);
    EXPECT_EQ(told, 4) << "no change, nothing to tell";

    struct Case {
        double startMs;
        int step;
        double after;
    };
    chart().fit();
    chart().zoomBy(8, 0);  // 3.2 s in sight
    // 3200 ms are 32 steps. Step 40 ends at 4100, so coming in at the right edge means a start of
    // 4100 - 3200 = 900. Step 255 would begin a page at 25500, but the last full page starts at
    // 22400.
    const Case cases[] = {
        {0, 5, 0},                          // in sight already
        {0, 31, 0},                         // the last one whole in sight
        {0, 32, 3200},                      // just past: the view pages on to it
        {6400, 40, 900},                    // before: it comes in at the right edge
        {3200, 255, 22400}, {22400, 0, 0},  // round from the last to the first
    };
    for (const Case& c : cases) {
        // Each row sets its own start first, so the rows do not depend on each other.
        chart().scrollTo(c.startMs);
        chart().keepInView(c.step);
        EXPECT_DOUBLE_EQ(chart().view().startMs, c.after) << c.startMs << " " << c.step;
    }
    chart().fit();
    EXPECT_EQ(chart().view(), ChartView{});
    // Fewer steps than the view showed: it shrinks with them.
    chart().zoomBy(8, 0);
    chart().scrollTo(20000);
    // 400 ms allow a zoom of 4 at most, with 100 ms in sight, so the start can be no later than
    // 300.
    loadSteps({100, 100, 100, 100});
    EXPECT_DOUBLE_EQ(chart().view().zoom, 4);
    EXPECT_DOUBLE_EQ(chart().view().startMs, 300);
}

// The sequence lasts 5120 ms. The same rules are checked from the whole of it in view down to ten
// columns.
TEST_F(ChartTest, ColumnNumbersAndTicksThinOutWithTheZoomAndStayInSight) {
    loadSteps(std::vector<int>(kSteps, 20));
    const ChartTimeline& t = chart().timeline();
    for (double zoom : {1.0, 2.0, 5.0, 10.0, 25.6}) {
        // At zoom 1 everything is in sight and the start of 1000 is pulled back to 0; at the
        // higher zooms it stands.
        const ChartGeometry g(t, {0, 0, 1000, 100}, {zoom, 1000});
        const auto labelled = g.labelledColumns(24);
        ASSERT_FALSE(labelled.empty()) << zoom;
        // Far left of the plot, so that the first label passes the comparison with the one before
        // it.
        double last = -1e9;
        for (int i : labelled) {
            const auto span = g.columnSpan(i);
            const double centre = (span.left + span.right) / 2;
            EXPECT_GE(centre, 0) << zoom;
            EXPECT_LE(centre, 1000) << zoom;
            // A label is 24 px wide around its column's centre, so its left end must not come
            // before the right end of the last one.
            EXPECT_GE(centre - 12, last) << "never one over another at zoom " << zoom;
            last = centre + 12;
        }
        const auto ticks = g.timeTicksMs(60);
        ASSERT_FALSE(ticks.empty());
        EXPECT_GE(g.xOf(static_cast<double>(ticks.front())), 0);
        // The small allowance is for rounding in the conversion, when a tick falls exactly on the
        // right edge.
        EXPECT_LE(g.xOf(static_cast<double>(ticks.back())), 1000 + 1e-6);
    }
    // Zoomed in far enough, every column has its number.
    const ChartGeometry close(t, {0, 0, 1000, 100}, {25.6, 1000});
    // 200 ms on 1000 px make a column 100 px wide, and steps 50 to 59 are in sight.
    EXPECT_EQ(close.labelledColumns(24).size(), 10u);
}

// The spacing is the smallest of the series 1, 2, 5, 10, 20 and so on whose ticks are at least as
// many pixels apart as asked.
TEST_F(ChartTest, TimeTicksAreOneTwoOrFiveTimesAPowerOfTenAndNoCloserThanAsked) {
    struct Case {
        std::vector<int> durations;
        double width;
        std::int64_t step;
        std::size_t ticks;
    };
    // For 1 s on 400 px, 60 px are 150 ms, so the ticks come every 200 ms and there are six with
    // the one at 0. In the longest sequence 500000 ms would be just under 60 px, so the step goes
    // up to 1000000. On 10 px no spacing in the series fits within the 20 ms, and the step becomes
    // the whole length, with a tick at each end.
    const Case cases[] = {
        {{1000}, 1000, 100, 11},                           // 0 to 1 s by 0.1 s
        {std::vector<int>(256, 500), 1000, 10000, 13},     // 128 s
        {{20}, 1000, 2, 11},                               // the shortest sequence
        {{300, 300, 400}, 400, 200, 6},                    // 1 s on 400 px
        {std::vector<int>(256, 32767), 1000, 1000000, 9},  // over two hours
        {{20}, 10, 20, 2},                                 // too narrow for more than its ends
    };
    for (const Case& c : cases) {
        loadSteps(c.durations);
        const ChartGeometry geometry(chart().timeline(), {0, 0, c.width, 100});
        EXPECT_EQ(geometry.tickStepMs(60), c.step) << c.width;
        const auto ticks = geometry.timeTicksMs(60);
        EXPECT_EQ(ticks.size(), c.ticks) << c.width;
        if (!ticks.empty()) {
            EXPECT_EQ(ticks.front(), 0);
        }
    }
}

TEST_F(ChartTest, ColumnNumbersWhereTheyFit) {
    struct Case {
        const char* what;
        std::vector<int> durations;
        double width;
        std::vector<int> first;
        std::size_t count;
    };
    // 256 columns on 1000 px are about 3.9 px wide. Seven of them would make room for 24 px, but
    // the numbers go up in tens, which gives 26 from 0 to 250. In the mixed case the centres are
    // at 10, 30, 50, 70, 580, 1090, 1110 and 1130, and a number is left out where it would be less
    // than 24 px from the last one shown.
    const Case cases[] = {
        {"wide columns", {100, 100, 100, 100}, 1000, {0, 1, 2, 3}, 4},
        {"256 narrow ones", std::vector<int>(256, 20), 1000, {0, 10, 20}, 26},
        // Each would fit on average, but a short one's number would run over its neighbour's.
        {"mixed", {20, 20, 20, 20, 1000, 20, 20, 20}, 1140, {0, 2, 4, 5, 7}, 5},
    };
    for (const Case& c : cases) {
        loadSteps(c.durations);
        const ChartGeometry geometry(chart().timeline(), {0, 0, c.width, 100});
        const auto labelled = geometry.labelledColumns(24);
        // Must hold before the next line, which takes that many elements from the front of the
        // vector.
        ASSERT_GE(labelled.size(), c.first.size()) << c.what;
        EXPECT_EQ(std::vector<int>(labelled.begin(), labelled.begin() + c.first.size()), c.first) << c.what;
        EXPECT_EQ(labelled.size(), c.count) << c.what;
    }
}

// The playhead is worked out from the clock, the moment the step was shown and its duration, so it
// moves between ticks without the emulator doing anything.
TEST_F(ChartTest, PlayheadMovesThroughTheHeldStepWithTheEmulator) {
    double now = 1000;
    // The chart reads the time through this hook, so it must be set before the emulator is
    // switched on and the start of the first step noted.
    chart().clock = [&now] { return now; };
    int told = 0;
    chart().onChange = [&told](SequenceChart::Change c) { told += c == SequenceChart::Change::Playback; };
    f().ComboPort.choose(0);
    for (int d : {100, 200, 300}) addStep(128, d);
    // Step 1 gets the breakpoint, then the selection goes back to 0, where playing is to begin.
    f().ListSequence.setListIndex(1);
    f().CommandBrk.click();
    f().ListSequence.setListIndex(0);
    EXPECT_EQ(chart().playhead(now), std::nullopt) << "emulator off";

    struct Case {
        const char* what;
        // o: switch the emulator, t: a tick, c: Continue; then the clock moves on by `later`
        const char* actions;
        double later;
        std::optional<int> step;
        double fraction;
        bool moving;
    };
    // The rows follow on from one another in a single run. Continue starts step 1 afresh, so 50 of
    // its 200 ms give 0.25. 500 ms later the fraction stops at 1 and the step stays, since only a
    // tick moves on to the next. It still counts as moving there, unlike at a breakpoint.
    const Case cases[] = {
        {"switched on", "o", 0, 0, 0, true},
        {"half of step 0's 100 ms", "", 50, 0, 0.5, true},
        {"the tick shows step 1, a breakpoint: it stops there", "t", 0, 1, 0, false},
        {"stopped, it stays at the start", "", 150, 1, 0, false},
        {"Continue holds step 1 for 200 ms", "c", 50, 1, 0.25, true},
        {"a late tick leaves it at the end of the step", "", 500, 1, 1, true},
        {"step 2", "t", 150, 2, 0.5, true},
        {"switched off", "o", 0, std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        for (const char* a = c.actions; *a; ++a) {
            if (*a == 'o') f().CWButtonEmuPC.press();
            if (*a == 't') fakes.timer.tick();
            if (*a == 'c') f().CommandContinue.click();
        }
        // The clock moves after the actions, so later is the time spent in the step they led to.
        now += c.later;
        const auto head = chart().playhead(now);
        // An assert, because the expectations below read both optionals.
        ASSERT_EQ(head.has_value(), c.step.has_value()) << c.what;
        if (head) {
            EXPECT_EQ(head->step, *c.step) << c.what;
            EXPECT_DOUBLE_EQ(head->fraction, c.fraction) << c.what;
        }
        EXPECT_EQ(chart().playheadMoving(), c.moving) << c.what;
    }
    // The table has five actions: on, two ticks, Continue and off. Each has to be reported, or a
    // chart that is not redrawing would miss it.
    EXPECT_GE(told, 5);

    // The playhead must not point at a step that is gone, even with the emulator still on.
    f().CWButtonEmuPC.press();
    f().CommandClear.click();
    EXPECT_EQ(chart().playhead(now), std::nullopt) << "the list emptied while it plays";
}

// The rows build on each other, with told as the running count. Only a real change is reported,
// and a channel outside the range is ignored.
TEST_F(ChartTest, LegendShowsAndHidesChannelsOneByOne) {
    int told = 0;
    chart().onChange = [&told](SequenceChart::Change c) { told += c == SequenceChart::Change::Legend; };
    struct Case {
        int channel;
        bool shown;
        std::vector<int> hidden;
        int told;
    };
    const Case cases[] = {
        {3, false, {3}, 1}, {11, false, {3, 11}, 2}, {3, false, {3, 11}, 2},  // no change, no word
        {3, true, {11}, 3}, {-1, false, {11}, 3},    {12, false, {11}, 3},   {0, false, {0, 11}, 4},
    };
    for (const Case& c : cases) {
        chart().setChannelShown(c.channel, c.shown);
        std::vector<int> hidden;
        for (int ch = 0; ch < kChannels; ++ch)
            if (!chart().channelShown(ch)) hidden.push_back(ch);
        EXPECT_EQ(hidden, c.hidden) << c.channel;
        EXPECT_EQ(told, c.told) << c.channel;
    }
}

// The edits are made through the form's controls and the chart is told nothing directly, so a
// command that forgets to report its change fails here.
TEST_F(ChartTest, FollowsEveryChangeOfTheList) {
    int steps = 0;
    chart().onChange = [&steps](SequenceChart::Change c) { steps += c == SequenceChart::Change::Steps; };
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::int64_t> starts;
        std::vector<int> breaks;
    };
    // Each row starts from what the one before left. Replace makes step 1 longer, which moves no
    // start but clears its breakpoint. The drag turns 40, 60, 80 into 60, 80, 40, so the starts
    // become 0, 60 and 140.
    const Case cases[] = {
        {"Add", [&] { addStep(100, 200); }, {0}, {}},
        {"Add after it", [&] { addStep(110, 300); }, {0, 200}, {}},
        {"a breakpoint", [&] { f().CommandBrk.click(); }, {0, 200}, {1}},
        {"Replace with a longer step",
         [&] {
             setPose(120, 500);
             f().CommandReplace.click();
         },
         {0, 200},
         {}},
        {"Remove", [&] { f().CommandRem.click(); }, {0}, {}},
        {"the next sequence", [&] { f().CommandMoreSeq.click(); }, {}, {}},
        {"back", [&] { f().CommandLessSeq.click(); }, {0}, {}},
        {"a load",
         [&] {
             loadSteps({40, 60, 80});
         },
         {0, 40, 100},
         {}},
        {"a drag from 0 to 2",
         [&] {
             f().ListSequence.setListIndex(0);
             f().ListSequence.mouseDown();
             f().ListSequence.setListIndex(2);
             f().ListSequence.mouseUp();
         },
         {0, 60, 140},
         {}},
        {"Clear All", [&] { f().CommandClearAll.click(); }, {}, {}},
    };
    for (const Case& c : cases) {
        const int before = steps;
        c.act();
        EXPECT_GT(steps, before) << c.what;
        // Asked before starts(), because reading the timeline rebuilds it and clears the mark.
        EXPECT_TRUE(chart().stepsChanged()) << c.what;
        EXPECT_EQ(starts(), c.starts) << c.what;
        EXPECT_EQ(breakpoints(), c.breaks) << c.what;
        // False only now that the timeline has been read; it stays so until the next edit, which
        // saves rebuilding it for each drawing.
        EXPECT_FALSE(chart().stepsChanged()) << c.what;
    }
}

TEST_F(ChartTest, ClickSelectsLikeAClickOnTheLineAndDoubleClickShowsTheStep) {
    loadSteps({100, 200, 300});
    chart().clickStep(2);
    EXPECT_EQ(f().ListSequence.ListIndex(), 2);
    EXPECT_EQ(starts(), (std::vector<std::int64_t>{0, 100, 300})) << "a click moves no step";
    EXPECT_EQ(f().CWSlide1[0].value(), kMiddlePosition) << "a click shows nothing";

    // A double click also brings the pose and the duration to the sliders and the time box, so it
    // replaces what the user had set there.
    chart().doubleClickStep(1);
    EXPECT_EQ(f().ListSequence.ListIndex(), 1);
    EXPECT_EQ(f().CWSlide1[0].value(), 10);
    EXPECT_EQ(f().CWSlide1[11].value(), 21);
    EXPECT_EQ(f().CWNumEditTimeStep.value(), 200);
    EXPECT_EQ(f().LabelStep.caption(), "Step N\u00B0 1");

    // Three steps end at index 2, so 3 and -1 are both outside. They are ignored and do not clear
    // the selection.
    chart().clickStep(3);
    chart().doubleClickStep(-1);
    EXPECT_EQ(f().ListSequence.ListIndex(), 1) << "no step there";
}

// What the board plays is remembered from the moment it was started and is not read from the
// sequence on screen.
TEST_F(ChartTest, SaysWhichSequenceTheBoardPlays) {
    f().ComboPort.choose(0);
    for (int i = 0; i < 5; ++i) f().CommandMoreSeq.click();
    f().CWButtonRealEmu.press();
    EXPECT_EQ(chart().boardSequence(), std::optional<std::uint8_t>(5));
    // The window goes on to sequence 6 while the answer stays 5.
    f().CommandMoreSeq.click();
    EXPECT_EQ(chart().boardSequence(), std::optional<std::uint8_t>(5))
        << "the board goes on with what it was given";
    // The button works as a switch: the second press stops the board, and with it the answer is
    // gone.
    f().CWButtonRealEmu.press();
    EXPECT_EQ(chart().boardSequence(), std::nullopt);
    f().CWButtonRealEmu.press();
    f().Resetting.click();
    EXPECT_EQ(chart().boardSequence(), std::nullopt) << "Reset";

    // With the port closed the press starts nothing, so no sequence may be named.
    fakes.port.open = false;
    f().CWButtonRealEmu.press();
    EXPECT_EQ(chart().boardSequence(), std::nullopt) << "no connection";
    EXPECT_EQ(boardCaption(5), "Real Emu plays Sequence N\u00B0 5");
}

TEST_F(ChartTest, SaveImageAsksForANameAndTellsHowItWent) {
    struct Case {
        const char* what;
        std::optional<std::string> chosen;
        bool writes;
        std::optional<std::string> path;
        ImageFormat format;
        std::vector<std::string> said;
    };
    // The extension decides the format whatever its case. One that is not known stays in the name
    // and gets .png behind it, so /tmp/c.jpg becomes /tmp/c.jpg.png.
    const Case cases[] = {
        {"cancelled", std::nullopt, true, std::nullopt, ImageFormat::Png, {}},
        {"a PNG", "/tmp/a.png", true, "/tmp/a.png", ImageFormat::Png, {"Image Saved!"}},
        {"an SVG in capitals", "/tmp/b.SVG", true, "/tmp/b.SVG", ImageFormat::Svg, {"Image Saved!"}},
        {"another extension", "/tmp/c.jpg", true, "/tmp/c.jpg.png", ImageFormat::Png, {"Image Saved!"}},
        {"the writing failed", "/tmp/d.png", false, "/tmp/d.png", ImageFormat::Png, {"Image Not Saved!"}},
    };
    for (int i = 0; i < 3; ++i) f().CommandMoreSeq.click();
    for (const Case& c : cases) {
        std::optional<std::string> written;
        ImageFormat format = ImageFormat::Png;
        // Stands in for the real writer: it notes what it was asked for and returns the row's
        // result, from which the message is chosen.
        chart().writeImage = [&](const std::string& path, ImageFormat fmt) {
            written = path;
            format = fmt;
            return c.writes;
        };
        fakes.fileDialog.answers = {c.chosen};
        chart().saveImage();
        // After a cancel the writer is not called, so written stays empty, format keeps its
        // initial value and nothing is said.
        EXPECT_EQ(written, c.path) << c.what;
        EXPECT_EQ(format, c.format) << c.what;
        EXPECT_EQ(fakes.messages.takeTexts(), c.said) << c.what;
    }
    // The proposal depends on the sequence and not on the row, so looking at the last request is
    // enough.
    const FileDialogRequest& asked = fakes.fileDialog.requests.back().request;
    EXPECT_TRUE(fakes.fileDialog.requests.back().save);
    EXPECT_EQ(asked.proposedName, "Sequence 3");
    EXPECT_EQ(asked.defaultExtension, ".png");
    EXPECT_EQ(asked.filter, "PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg");
}

// The second click does not close the window or open another: it stays visible and onOpen is
// called again.
TEST_F(ChartTest, MenuItemOpensTheChartWindow) {
    int raised = 0;
    chart().onOpen = [&raised] { ++raised; };
    EXPECT_FALSE(chart().window.visible());
    EXPECT_EQ(chart().window.caption(), "Sequence Chart");
    f().SeqChart.click();
    f().SeqChart.click();
    EXPECT_TRUE(chart().window.visible());
    EXPECT_EQ(raised, 2) << "chosen again, it comes to the front";
}

TEST_F(ChartTest, HoverTellsTheStepsNumbersInTheUsersSeparator) {
    fakes.regional.separator = ",";
    loadSteps({1500, 20});
    const StepInfo info = stepInfo(chart().timeline().steps()[1], 1, ",");
    EXPECT_EQ(info.heading, "Step N\u00B0 1");
    ASSERT_EQ(info.rows.size(), 2u + kChannels);
    // Step 1 starts when the 1500 ms of step 0 are over. The separator is passed to stepInfo, so
    // the texts do not depend on the machine's settings.
    EXPECT_EQ(info.rows[0], (std::pair<std::string, std::string>{"Start", "1,5 s"}));
    EXPECT_EQ(info.rows[1], (std::pair<std::string, std::string>{"Step Duration", "20 ms"}));
    // Two rows come before the channels, so channel c is in row c + 2. A position is half a
    // degree, counted from 128: (10 - 128) / 2 = -59 and (21 - 128) / 2 = -53.5.
    EXPECT_EQ(info.rows[2], (std::pair<std::string, std::string>{"Ch0", "-59 \u00B0  (10)"}));
    EXPECT_EQ(info.rows[13], (std::pair<std::string, std::string>{"Ch11", "-53,5 \u00B0  (21)"}));
    EXPECT_EQ(lengthCaption(1520, ","), "Sequence Duration: 1,52 s");
}

// The file keeps 750 ms; the board plays whole units of 20 ms, and the hover says so.
TEST_F(ChartTest, HoverSaysWhatTheBoardPlaysOfATimeItCannotHold) {
    loadSteps({750, 760});
    const auto& steps = chart().timeline().steps();
    // 750 ms are 37.5 units, which round up to 38 and so to 760 ms. The remark is left out when
    // the duration is already a whole number of units.
    EXPECT_EQ(stepInfo(steps[0], 0, ".").rows[1].second, "750 ms (the board plays 760 ms)");
    EXPECT_EQ(stepInfo(steps[1], 1, ".").rows[1].second, "760 ms");
}

TEST_F(ChartTest, AStepTheLineCannotCarryIsMarkedAndItsTooltipSaysWhy) {
    loadSteps({1500, 20, 40});
    const auto& steps = chart().timeline().steps();
    EXPECT_FALSE(steps[0].line.overLine()) << "1.5 s carries a whole pose";
    // The 28 ms this pose needs are more than the step's 20, but would fit in the 40 of the next
    // one.
    EXPECT_TRUE(steps[1].line.overLine());
    EXPECT_FALSE(steps[2].line.overLine());
    EXPECT_EQ(stepInfo(steps[1], 1, ".").note, "the line carries this pose in 28 ms; the step lasts 20 ms");
    // A step the line can carry has an empty note, so the tooltip gains no line for it.
    EXPECT_EQ(stepInfo(steps[2], 2, ".").note, "");
}

}  // namespace
}  // namespace tolvane::test
