/*
 * Exercises editing a sequence through its chart: presses turned into drags, lanes, scrubbing,
 * recording slider moves as steps, and moving several steps at once. The tests load a
 * SequenceStore into a Form1 built on fakes, act on it, and read back the buffer, store, list,
 * sliders and Undo caption. The drag tests use ChartGeometry and ChartDrag directly and need the
 * form only for its timeline. The fixture near the end makes one edit in two windows, by the chart
 * and by the list's commands, and demands the same outcome. Many expected numbers follow from
 * storeOf's formula, so changing it breaks tests far away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "chart/chart_drag.h"
#include "chart/chart_texts.h"
#include "editor/pose_recorder.h"
#include "fakes/form_fixture.h"

namespace tolvane::test {
namespace {

// Step j of sequence 0 with channel c at 20 c + 10 + j and `durations[j]`;
// `others` steps in each of the other sequences.
SequenceStore storeOf(const std::vector<int>& durations, int others = 0) {
    // The step number is part of the pose, so one position is enough to tell which step a line
    // held before an edit.
    SequenceStore store;
    store.SeqStepCount[0] = static_cast<std::int16_t>(durations.size());
    for (std::size_t j = 0; j < durations.size(); ++j) {
        // The cast wraps in long sequences: channel 11 is at 230 + j, so step 25 is at 255 and
        // step 26 at 0. Tests with a full list must look at a channel and step below the wrap, or
        // expect the wrapped value.
        for (int c = 0; c < kChannels; ++c)
            store.SeqData[0].Positions[j][c] = static_cast<std::uint8_t>(20 * c + 10 + j);
        store.SeqData[0].Durations[j] = static_cast<std::int16_t>(durations[j]);
    }
    // Sequence 0 is the one under test. The others get a step count and durations but no
    // positions, which is enough to make the store as large as a test needs.
    for (int s = 1; s < kSequences; ++s) {
        store.SeqStepCount[s] = static_cast<std::int16_t>(others);
        for (int j = 0; j < others; ++j) store.SeqData[s].Durations[j] = 100;
    }
    return store;
}

// Presses are classified first, then the resulting drags are asked for rows at later pointer
// places. A drag is const here: levelAt and durationAt compute from the press and the pointer
// given, so the calls can come in any order.
TEST(ChartDragTest, APressTakesAnEdgeALevelOrAColumn) {
    FakePlatform fakes;
    Form1 form(fakes.platform);
    form.replaceStore(storeOf({250, 250, 250, 250}));
    // One pixel per millisecond and per position: position p at y = 255 - p.
    const ChartTimeline& t = form.chart().timeline();
    // The four steps last 1000 ms on 1000 px, so the right edges lie at x = 250, 500, 750 and
    // 1000.
    const ChartGeometry g(t, {0, 0, 1000, 255});
    std::array<bool, kChannels> all{};
    all.fill(true);
    // The same press is tried with channel 2 shown and hidden, which proves that the kind depends
    // on what is visible and not just on the data.
    std::array<bool, kChannels> without2 = all;
    without2[2] = false;
    using K = ChartDrag::Kind;
    struct Case {
        double x, y;
        bool channel2Shown;
        K kind;
        int step;
        int channel;
    };
    // An edge is taken from either side, 249 and 253 both belonging to the one at 250, and the
    // last can be taken from just outside the plot, at 1003. At y = 195 the lines of channel 2 (y
    // = 205) and channel 3 (y = 185) are equally far and out of reach, so the press falls to the
    // column. Below the plot or well to its right there is nothing to take.
    const Case cases[] = {
        {249, 100, true, K::Duration, 0, -1}, {253, 100, true, K::Duration, 0, -1},
        {998, 100, true, K::Duration, 3, -1}, {1003, 100, true, K::Duration, 3, -1},
        {100, 205, true, K::Level, 0, 2},  // channel 2 of step 0 is at 50
        {100, 201, true, K::Level, 0, 2},     {100, 195, true, K::Column, 0, -1},  // 10 px from both
        {300, 204, true, K::Level, 1, 2},     // step 1 is one position higher
        {100, 205, false, K::Column, 0, -1},  // a hidden line cannot be taken
        {100, 300, true, K::None, -1, -1},    {1200, 100, true, K::None, -1, -1},
    };
    for (const Case& c : cases) {
        const ChartDrag d = ChartDrag::press(g, t, c.channel2Shown ? all : without2, c.x, c.y);
        EXPECT_EQ(d.kind(), c.kind) << c.x << "," << c.y;
        EXPECT_EQ(d.step(), c.step) << c.x << "," << c.y;
        // The channel matters for a level drag alone. The -1 in the other rows is a filler that is
        // not compared.
        if (c.kind == K::Level) {
            EXPECT_EQ(d.channel(), c.channel) << c.x << "," << c.y;
        }
    }

    // The level keeps where it was taken against the pointer: taken 4 px above it, it
    // stays 4 px above; with Shift every shown channel moves as far, none past 255.
    const ChartDrag level = ChartDrag::press(g, t, without2, 100, 205 - 4 + 20);  // channel 1 at 30
    ASSERT_EQ(level.kind(), K::Level);
    ASSERT_EQ(level.channel(), 1);
    // With the line at y = 225 and the press at 221, the line lies 4 px below the pointer. A
    // pointer at 120 therefore puts it at 124, position 131, which is 101 above the 30 it began
    // at.
    StepRows one = level.levelAt(g, 120, false);
    EXPECT_EQ(one[1], 255 - 124);
    // The result is the complete step, not a difference: untouched channels and the duration come
    // back as they were, ready to be stored.
    EXPECT_EQ(one[0], 10);
    EXPECT_EQ(one[kDurationRow], 250);
    StepRows all1 = level.levelAt(g, 120, true);
    EXPECT_EQ(all1[0], 10 + 101);
    EXPECT_EQ(all1[2], 50) << "hidden, so it stays";
    EXPECT_EQ(all1[7], 150 + 101);
    // Channel 11 would reach 230 + 101 = 331. It is limited on its own, so it does not hold back
    // the channels that still have room.
    EXPECT_EQ(all1[11], 255);
    // A pointer outside the plot still gives a valid position, since the drag goes on when the
    // pointer leaves the chart.
    EXPECT_EQ(level.levelAt(g, -500, false)[1], 255);
    EXPECT_EQ(level.levelAt(g, 900, false)[1], 0);

    struct Edge {
        double x;
        bool exact;
        int duration;
    };
    // Step 1 starts at 250 ms.
    const ChartDrag edge = ChartDrag::press(g, t, all, 500, 10);
    // The duration is measured from the step's start at 250 ms to the pointer. These asserts must
    // hold first, as a drag of another kind or step would make the table meaningless.
    ASSERT_EQ(edge.kind(), K::Duration);
    ASSERT_EQ(edge.step(), 1);
    // Unless exact, the time is rounded to whole 20 ms: x = 520 gives 270, halfway between 260 and
    // 280, and goes up. Hence the pointer back at 500 gives 260 and not the original 250. The
    // shortest result is 20 in both modes. The longest is 32767, what a 16-bit duration holds, or
    // 32760, the last multiple of 20 below it.
    for (const Edge& e :
         {Edge{520, false, 280}, Edge{520, true, 270}, Edge{509, false, 260}, Edge{250, false, 20},
          Edge{100, true, 20}, Edge{1e6, false, 32760}, Edge{1e6, true, 32767}, Edge{500, false, 260}})
        EXPECT_EQ(edge.durationAt(g, e.x, e.exact)[kDurationRow], e.duration) << e.x << " " << e.exact;
    // Zoomed in, the same drag is finer in pixels.
    const ChartGeometry zoomed(t, {0, 0, 1000, 255}, {4, 250});
    // At zoom 4 from 250 ms the plot spans 250 ms, so x = 1000 is the edge at 500 ms.
    const ChartDrag fine = ChartDrag::press(zoomed, t, all, 1000, 10);
    ASSERT_EQ(fine.kind(), K::Duration);
    EXPECT_EQ(fine.step(), 1);
    // 40 px further is only 10 ms here, so 250 becomes 260. durationAt has to be given the
    // geometry of the current view, as pixels mean nothing without it.
    EXPECT_EQ(fine.durationAt(zoomed, 1040, true)[kDurationRow], 260);

    // 256 columns of 4 px: an edge takes only its last pixel or so, the rest is the levels'.
    form.replaceStore(storeOf(std::vector<int>(kSteps, 100)));
    // The timeline is fetched and the geometry built anew after the replacement, because the
    // columns are laid out from the steps.
    const ChartTimeline& many = form.chart().timeline();
    const ChartGeometry narrow(many, {0, 0, 1024, 255});
    // Step 100 spans x = 400 to 404, and its channel 2 is at 50 + 100 = 150, still below the wrap.
    // Pressing right on that line makes the level the natural choice wherever the edge does not
    // claim the press.
    const double yLevel = narrow.yOf(20 * 2 + 10 + 100);
    EXPECT_EQ(ChartDrag::press(narrow, many, all, 401.5, yLevel).kind(), K::Level);
    EXPECT_EQ(ChartDrag::press(narrow, many, all, 402.5, yLevel).kind(), K::Level);
    // Half a pixel from the edge at 404 the edge wins although the pointer is exactly on a line,
    // so edges are tried before levels. With the reach of 3 px seen in wide columns, a 4 px column
    // would leave no room to take a level.
    EXPECT_EQ(ChartDrag::press(narrow, many, all, 403.5, yLevel).kind(), K::Duration);
}

// Lanes change only how y maps to a channel and position. Columns and edges along x are the same
// as in the shared plot, so the drag code needs no separate path for the caller.
TEST(ChartDragTest, InLanesEachShownChannelHasABandOfItsOwn) {
    FakePlatform fakes;
    Form1 form(fakes.platform);
    form.replaceStore(storeOf({250, 250, 250, 250}));
    const ChartTimeline& t = form.chart().timeline();
    std::array<bool, kChannels> shown{};
    for (int c : {1, 4, 7, 10}) shown[c] = true;
    // Four lanes of 100 px, each 96 px high and 4 px apart.
    ChartGeometry g(t, {0, 0, 1000, 400});
    // Lanes follow the order of the shown channels, here 1, 4, 7 and 10 from the top, and setLanes
    // has to be called before yOf or laneAt are asked about a channel.
    g.setLanes(shown);
    ASSERT_TRUE(g.lanes());
    EXPECT_EQ(g.laneCount(), 4);
    struct Lane {
        double y;
        int channel;
    };
    // The 4 px gap under a lane belongs to the lane above it, so y = 99 is still channel 1 and no
    // place between the lanes is dead. The bottom edge at 400 counts as inside; beyond it, or
    // above the top, there is no lane.
    for (const Lane& l : {Lane{0, 1}, Lane{99, 1}, Lane{100, 4}, Lane{250, 7}, Lane{399, 10}, Lane{400, 10},
                          Lane{401, -1}, Lane{-1, -1}})
        EXPECT_EQ(g.laneAt(l.y), l.channel) << l.y;
    EXPECT_DOUBLE_EQ(g.laneArea(4).top, 100);
    EXPECT_DOUBLE_EQ(g.laneArea(4).height, 96);
    EXPECT_DOUBLE_EQ(g.laneArea(0).height, 0) << "a hidden channel has no lane";
    // Channel 7 has the third lane, from 200 to 296: the full range of positions is squeezed into
    // 96 px.
    EXPECT_DOUBLE_EQ(g.yOf(255, 7), 200);
    EXPECT_DOUBLE_EQ(g.yOf(0, 7), 296);
    // Several positions share a pixel at this height, so the round trip holds only because y stays
    // fractional and the rounding comes last, in positionAt.
    for (int p : {0, 17, 128, 255}) EXPECT_EQ(g.positionAt(g.yOf(p, 10), 10), p);
    // Channel 10 is named explicitly, so a y far above its lane gives its highest position and
    // does not slip into another channel's lane.
    EXPECT_EQ(g.positionAt(-50, 10), 255);

    // A press takes the level in the lane under it, however near another's line is.
    const double y4 = g.yOf(20 * 4 + 10, 4);
    // Channel 4 is at 90, which puts its line at about y = 162 in the lane from 100 to 196. Two
    // pixels below it is well within reach.
    const ChartDrag d = ChartDrag::press(g, t, shown, 100, y4 + 2);
    ASSERT_EQ(d.kind(), ChartDrag::Kind::Level);
    EXPECT_EQ(d.channel(), 4);
    // Dragged to the top of its lane and past it, the level stops at 255.
    EXPECT_EQ(d.levelAt(g, 100 - 2, false)[4], 255);
    // At y = 0 the pointer is in channel 1's lane, yet the drag keeps the channel it was pressed
    // on.
    EXPECT_EQ(d.levelAt(g, 0, false)[4], 255);
    // The line is 12 px away here, too far to take, and the press falls back to the column as in
    // the shared plot.
    EXPECT_EQ(ChartDrag::press(g, t, shown, 100, 150).kind(), ChartDrag::Kind::Column) << "far from the line";

    // Names where the robot has them, else the channel's number.
    std::array<std::string, kChannels> names;
    names[4] = "Left Knee";
    form.chart().setChannelNames(names);
    EXPECT_EQ(form.chart().channelLabel(4), "Ch4 Left Knee");
    EXPECT_EQ(form.chart().channelLabel(5), "Ch5");
    // Passing no names takes the old ones away, so a label cannot keep the name of a robot that is
    // gone.
    form.chart().setChannelNames({});
    EXPECT_EQ(form.chart().channelLabel(4), "Ch4");
}

// Scrubbing drives the sliders and, with a port chosen, the board, but must leave the selection,
// the data and the undo history alone.
TEST(ChartScrubTest, ThePoseHeldAtEachTimeGoesToTheSlidersOncePerStep) {
    FakePlatform fakes;
    Form1 form(fakes.platform);
    form.replaceStore(storeOf({100, 20, 300, 0}));
    form.ComboPort.choose(0);
    form.ListSequence.setListIndex(1);
    // Clearing comes after the port and selection are set up, so that the count below covers the
    // scrub and nothing before it.
    fakes.port.written.clear();
    struct Case {
        double ms;
        int step;
        double shownMs;
    };
    // The 0 ms step is held 20 ms, as the emulator holds it.
    const Case cases[] = {{0, 0, 0},     {99.9, 0, 99.9}, {100, 1, 100}, {119, 1, 119},  {120, 2, 120},
                          {419, 2, 419}, {420, 3, 420},   {439, 3, 439}, {5000, 3, 440}, {-30, 0, 0}};
    // Counts how often the step changes along the table, the times a pose has to be sent. The
    // steps run 0, 1, 2, 3 and back to 0, which makes five poses from ten calls.
    int poses = 0;
    int last = -1;
    for (const Case& c : cases) {
        // The starts are 0, 100, 120 and 420 ms and the end is 440. Times outside are pulled to
        // the nearer end, so 5000 shows the last step at 440 and -30 the first at 0.
        form.chart().scrubTo(c.ms);
        for (int ch = 0; ch < kChannels; ++ch)
            EXPECT_EQ(form.CWSlide1[ch].value(), 20 * ch + 10 + c.step) << c.ms;
        ASSERT_TRUE(form.chart().scrubMs().has_value());
        EXPECT_DOUBLE_EQ(*form.chart().scrubMs(), c.shownMs);
        poses += c.step != last;
        last = c.step;
    }
    // A frame per channel per step passed, none while the pose stays.
    EXPECT_EQ(fakes.port.written.size(), static_cast<std::size_t>(poses * kChannels * 2));
    EXPECT_EQ(form.ListSequence.ListIndex(), 1) << "the selection stays";
    // The caption still names the load, so scrubbing has added no undo level of its own.
    EXPECT_EQ(form.Undo.caption(), "Undo Load Buffer") << "nothing is edited";
    form.chart().endScrub();
    EXPECT_FALSE(form.chart().scrubMs().has_value());
    // Scrubbing again starts afresh: a slider moved since is set back to the step's pose.
    form.CWSlide1[3].setValue(5);
    // The last scrub also ended on step 0. If endScrub kept that step in mind, this call would see
    // no change of step and leave the slider at 5.
    form.chart().scrubTo(0);
    EXPECT_EQ(form.CWSlide1[3].value(), 20 * 3 + 10);
}

// Feeds the recorder times and poses by hand, without a form or a clock. A step lasts from the
// moment the previous step's pose was reached, or from the start, to the moment its own pose was
// reached; the hold that follows belongs to the next step.
TEST(PoseRecorderTest, EachPauseLongerThanTheThresholdBecomesAStep) {
    using Pose = PoseRecorder::Pose;
    // One number stands for the whole pose, so the table can describe a move by a single position.
    const auto pose = [](int p) {
        Pose out{};
        out.fill(p);
        return out;
    };
    struct Move {
        double atMs;
        int position;
    };
    struct Case {
        const char* what;
        double pauseMs;
        std::vector<Move> moves;
        double stopMs;
        // Position and duration of each step.
        std::vector<std::pair<int, int>> steps;
    };
    // In the sweep, 132 is reached at 200 and held for 700 ms, so it becomes a step of 200 ms,
    // while 130 and 131 were passed too quickly. 150 is reached at 900 and kept at the stop
    // despite its short hold, lasting 900 - 200 = 700 ms. The pose at the start is never a step
    // itself, however long it is held before the first move. A duration too long for a step is cut
    // to 32760.
    const Case cases[] = {
        {"no move, no step", 300, {}, 5000, {}},
        {"one move, kept at the stop", 300, {{1000, 140}}, 1100, {{140, 1000}}},
        {"a sweep, then a pause",
         300,
         {{100, 130}, {150, 131}, {200, 132}, {900, 150}},
         950,
         {{132, 200}, {150, 700}}},
        {"pauses shorter than the threshold make no step",
         300,
         {{100, 130}, {350, 140}, {600, 150}},
         700,
         {{150, 600}}},
        {"a longer threshold", 1000, {{100, 130}, {900, 140}, {2000, 150}}, 2100, {{140, 900}, {150, 1100}}},
        {"snapped to 20 ms", 300, {{333, 130}, {1001, 140}}, 1200, {{130, 340}, {140, 660}}},
        {"held far longer than a step can be",
         300,
         {{100, 130}, {50000, 140}},
         50001,
         {{130, 100}, {140, 32760}}},
        {"a move back to the pose held changes nothing", 300, {{100, 128}}, 200, {}},
    };
    for (const Case& c : cases) {
        PoseRecorder r;
        r.setPauseMs(c.pauseMs);
        // start gives the pose to compare with: in the last case the move to 128 equals it and
        // leaves no trace.
        r.start(0, pose(128));
        for (const Move& m : c.moves) r.moved(m.atMs, pose(m.position));
        const std::vector<StepRows> steps = r.stop(c.stopMs);
        EXPECT_FALSE(r.recording());
        std::vector<std::pair<int, int>> got;
        for (const StepRows& s : steps) {
            // Checking that the channels agree lets the comparison below look at channel 0 alone.
            for (int ch = 1; ch < kChannels; ++ch) EXPECT_EQ(s[ch], s[0]) << c.what;
            got.emplace_back(s[0], s[kDurationRow]);
        }
        EXPECT_EQ(got, c.steps) << c.what;
    }
    PoseRecorder r;
    r.setPauseMs(5);
    // The threshold has a floor of 20 ms, so a smaller request is raised to it instead of being
    // refused.
    EXPECT_EQ(r.pauseMs(), 20);
    r.moved(10, pose(1));
    EXPECT_TRUE(r.stop(20).empty()) << "not recording";
}

// Runs the recorder through the form, where three things decide whether a slider move is taught:
// the Record button, PC control, and who moved the slider.
TEST(PoseRecorderTest, RecordTeachesTheSlidersMovesWhilePcControlIsOnAsOneUndoLevel) {
    FakePlatform fakes;
    Form1 f(fakes.platform);
    f.replaceStore(storeOf({500, 500}));
    f.ListSequence.setListIndex(0);
    double now = 0;
    // With the clock in the test's hands the pauses are exact and cost no real time. It has to be
    // replaced before the first click on Record, which takes the starting time from it.
    f.recorder().clock = [&now] { return now; };
    // The sliders change one after another, so the recorder passes through half-finished poses.
    // They share one time and are held for 0 ms, too short to become steps.
    auto moveTo = [&](double at, int position) {
        now = at;
        for (auto& s : f.CWSlide1) s.setValue(position);
    };
    // PC control off: nothing is taught.
    f.Record.click();
    EXPECT_TRUE(f.Record.checked());
    EXPECT_TRUE(f.chart().recording());
    moveTo(100, 140);
    moveTo(800, 150);
    now = 900;
    f.Record.click();
    EXPECT_FALSE(f.Record.checked());
    EXPECT_EQ(f.ListSequence.ListCount(), 2);

    // The same kind of moves is repeated with a port chosen and the main switch on, so the
    // difference in outcome is due to PC control.
    f.ComboPort.choose(0);
    f.CWButtonMainOnOff.press();
    ASSERT_TRUE(f.CWButtonMainOnOff.value());
    now = 1000;
    // Recording starts at 1000: 160 is reached 200 ms later and held for 800, which makes it a
    // step, and 170 is the pose kept at the stop, with those 800 ms as its duration.
    f.Record.click();
    moveTo(1200, 160);
    moveTo(2000, 170);
    now = 2100;
    f.Record.click();
    ASSERT_EQ(f.ListSequence.ListCount(), 4);
    EXPECT_EQ(f.data.EditBuffer[1][0], 160) << "after the selected step";
    EXPECT_EQ(f.data.EditBuffer[1][kDurationRow], 200);
    EXPECT_EQ(f.data.EditBuffer[2][0], 170);
    EXPECT_EQ(f.data.EditBuffer[2][kDurationRow], 800);
    // Recording writes the store as well as the buffer, and the selection ends on the last
    // recorded step.
    EXPECT_EQ(f.data.store.SeqStepCount[0], 4);
    EXPECT_EQ(f.ListSequence.ListIndex(), 2);
    EXPECT_EQ(f.Undo.caption(), "Undo Record");
    // One click takes both steps back, which is why the list is at 2 again for the parts that
    // follow.
    f.Undo.click();
    EXPECT_EQ(f.ListSequence.ListCount(), 2);

    // The PC emulator's steps are not the user's moves.
    f.Record.click();
    f.CWButtonEmuPC.press();
    now = 3000;
    // The emulator moves the sliders on its ticks. The clock advances a second each time, so such
    // a pose would be held long enough to count if it were not ignored.
    fakes.timer.tick();
    now = 4000;
    fakes.timer.tick();
    f.CWButtonEmuPC.press();
    f.Record.click();
    EXPECT_EQ(f.ListSequence.ListCount(), 2);

    // Nor are moves made while a transfer waits for the board.
    f.Record.click();
    int passes = 0;
    // CommandErase does not return until its transfer has ended, so the moves have to come from
    // the message pump that runs while it waits. The pass counter lets them happen once.
    fakes.pump.onPump = [&] {
        if (++passes == 1) {
            EXPECT_TRUE(f.transferRunning());
            moveTo(5000, 90);
            moveTo(6000, 80);
            // Clicked from inside the pump, as nothing after the CommandErase click runs before
            // the wait is over.
            f.Command1.click();
        }
    };
    f.CommandErase.click();
    // The lambda refers to locals that are destroyed before fakes is, so it is taken out before
    // they go.
    fakes.pump.onPump = nullptr;
    EXPECT_FALSE(f.transferRunning());
    now = 7000;
    f.Record.click();
    EXPECT_EQ(f.ListSequence.ListCount(), 2);
}

// The moved lines keep their order and close up into one block. Going down, the block ends on the
// target line; going up, it begins there. The current line stays the same step, wherever that step
// lands.
TEST(ChartMoveTest, SeveralSelectedStepsDraggedOntoAnotherMoveAsOneEdit) {
    struct Case {
        const char* what;
        int current;
        std::vector<int> selected;
        int to;
        std::vector<int> order;
        std::vector<int> selectedAfter;
        int currentAfter;
    };
    const Case cases[] = {
        {"down, ending at the target", 1, {0, 1}, 4, {2, 3, 4, 0, 1, 5}, {3, 4}, 4},
        {"up, starting at the target", 5, {3, 5}, 1, {0, 3, 5, 1, 2, 4}, {1, 2}, 2},
        {"apart, down", 0, {0, 2}, 5, {1, 3, 4, 5, 0, 2}, {4, 5}, 4},
        {"a target among them moves nothing", 4, {1, 4}, 2, {0, 1, 2, 3, 4, 5}, {1, 4}, 4},
    };
    for (const Case& c : cases) {
        FakePlatform fakes;
        Form1 f(fakes.platform);
        f.replaceStore(storeOf(std::vector<int>(6, 100)));
        // A copy and not a reference, since it has to outlast the move to show that the store did
        // not change.
        const auto stored = f.data.store.SeqData[0].Positions;
        f.ListSequence.setSelection(c.current, c.selected);
        f.chart().moveSelection(c.to);
        std::vector<int> order;
        // Channel 0 of step j is at 10 + j, so subtracting 10 gives the line the step came from.
        for (int i = 0; i < 6; ++i) order.push_back(f.data.EditBuffer[i][0] - 10);
        EXPECT_EQ(order, c.order) << c.what;
        EXPECT_EQ(f.ListSequence.selectedIndices(), c.selectedAfter) << c.what;
        EXPECT_EQ(f.ListSequence.ListIndex(), c.currentAfter) << c.what;
        // As the list's drag: the buffer follows the lines, the store waits for the next transfer.
        EXPECT_EQ(f.data.store.SeqData[0].Positions, stored) << c.what;
        // A move that changes nothing leaves no undo level of its own, so clicking Undo in that
        // case would take back the load.
        if (c.order != std::vector<int>{0, 1, 2, 3, 4, 5}) {
            EXPECT_EQ(f.Undo.caption(), "Undo Move") << c.what;
            f.Undo.click();
            for (int i = 0; i < 6; ++i) EXPECT_EQ(f.data.EditBuffer[i][0], 10 + i) << c.what;
        }
    }
    // A breakpoint's marker travels with its line and its flag with it, as one line's drag moves them.
    FakePlatform fakes;
    Form1 f(fakes.platform);
    f.replaceStore(storeOf(std::vector<int>(6, 100)));
    f.ListSequence.setListIndex(1);
    f.CommandBrk.click();
    f.ListSequence.setSelection(1, {0, 1});
    f.chart().moveSelection(3);
    EXPECT_TRUE(f.ListSequence.List(3).ends_with("BREAK!"));
    EXPECT_EQ(f.data.EditBuffer[3][kBreakRow], 1);
    EXPECT_EQ(f.data.EditBuffer[1][kBreakRow], 0);
}

// The chart's edits against the step list's commands, each on a window of its own.
class ChartEditsTest : public ::testing::Test {
protected:
    // The fakes are declared first because the form is built from their platform; destruction runs
    // the other way, so the form goes while they still exist.
    struct Window {
        FakePlatform fakes;
        std::unique_ptr<Form1> form = std::make_unique<Form1>(fakes.platform);
    };
    std::unique_ptr<Window> chartWindow = std::make_unique<Window>();
    std::unique_ptr<Window> listWindow = std::make_unique<Window>();

    // Brings a window to the same starting state on both sides. Breakpoints are set through the
    // list, one selected line at a time, and the selection is cleared afterwards so that no case
    // depends on which breakpoint came last.
    static void prepare(Window& w, const SequenceStore& store, const std::vector<int>& breaks) {
        w.form->replaceStore(store);
        for (int b : breaks) {
            w.form->ListSequence.setListIndex(b);
            w.form->CommandBrk.click();
        }
        w.form->ListSequence.setListIndex(-1);
        // The sliders show a pose of their own, for the commands that add it.
        for (int c = 0; c < kChannels; ++c) w.form->CWSlide1[c].setValue(200 - c);
        w.form->CWNumEditTimeStep.setValue(660);
        // Drops what loading the store may have said, so that expectSame sees only the messages of
        // the edit.
        w.fakes.messages.takeTexts();
    }
    // Compares what the user and the board would see of two windows, leaving out the sliders.
    // takeTexts empties the fake, so a second call on the same windows compares only the messages
    // that came after the first.
    static void expectSame(Window& a, Window& b, const char* what) {
        Form1& x = *a.form;
        Form1& y = *b.form;
        EXPECT_EQ(x.ListSequence.lines(), y.ListSequence.lines()) << what;
        EXPECT_EQ(x.ListSequence.ListIndex(), y.ListSequence.ListIndex()) << what;
        EXPECT_EQ(x.data.store.SeqStepCount, y.data.store.SeqStepCount) << what;
        // What lies past a sequence's steps is no part of it.
        EXPECT_EQ(stepsOf(x), stepsOf(y)) << what;
        EXPECT_EQ(x.data.SeqOffset, y.data.SeqOffset) << what;
        EXPECT_EQ(x.data.TotalBytes, y.data.TotalBytes) << what;
        for (Label Form1::*label : {&Form1::LabelByte, &Form1::LabelStep, &Form1::LabelOffset})
            EXPECT_EQ((x.*label).caption(), (y.*label).caption()) << what;
        // "Replace" stores twice, as "Add" and as "Remove", and so warns twice
        // over the flash budget; the drag stores once and warns once.
        auto once = [](std::vector<std::string> texts) {
            // Only neighbouring repeats are merged. A different message in between, or the same
            // ones in another order, still makes the comparison fail.
            texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
            return texts;
        };
        EXPECT_EQ(once(a.fakes.messages.takeTexts()), once(b.fakes.messages.takeTexts())) << what;
        EXPECT_EQ(x.window.caption(), y.window.caption()) << what << ": the unsaved mark";
    }
    // Turns store and buffer into lines of text, so that a failed comparison prints the step that
    // differs. The store is read up to the step count and the buffer up to the list's length.
    static std::vector<std::string> stepsOf(Form1& f) {
        std::vector<std::string> out;
        for (int s = 0; s < kSequences; ++s)
            for (int j = 0; j < f.data.store.SeqStepCount[s]; ++j) {
                std::string step = std::to_string(s) + ":";
                for (int c = 0; c < kChannels; ++c)
                    step += " " + std::to_string(f.data.store.SeqData[s].Positions[j][c]);
                out.push_back(step + " " + std::to_string(f.data.store.SeqData[s].Durations[j]));
            }
        for (int j = 0; j < f.ListSequence.ListCount(); ++j) {
            std::string step = "buffer:";
            // All buffer rows are taken, the breakpoint row included, which the store's part above
            // does not show.
            for (int r = 0; r < kBufferRows; ++r) step += " " + std::to_string(f.data.EditBuffer[j][r]);
            out.push_back(step);
        }
        return out;
    }
    // "Replace" after putting the rows on the sliders and in the step-time box.
    static void replaceFromSliders(Form1& f, int step, const StepRows& rows) {
        // CommandReplace takes the step from the selection, the pose from the sliders and the time
        // from the box, so all three must be in place before the click.
        f.ListSequence.setListIndex(step);
        for (int c = 0; c < kChannels; ++c) f.CWSlide1[c].setValue(rows[c]);
        f.CWNumEditTimeStep.setValue(rows[kDurationRow]);
        f.CommandReplace.click();
    }
};

// Ties the chart to the list: a change to what a list command does must reach the matching gesture
// too, or a case here fails.
TEST_F(ChartEditsTest, EachGestureLeavesWhatItsStepListCommandLeaves) {
    // Builds the complete rows a drag would hand over: the step's pose as storeOf made it, with
    // the named channels replaced. Channels that are not named have to match the store, or the
    // case would change more than it says.
    const auto moved = [](int step, std::initializer_list<std::pair<int, int>> positions, int duration) {
        StepRows rows{};
        for (int c = 0; c < kChannels; ++c) rows[c] = 20 * c + 10 + step;
        for (auto [c, p] : positions) rows[c] = p;
        rows[kDurationRow] = duration;
        return rows;
    };
    // chart and list make the same edit by the two paths. An empty undoName marks an edit whose
    // undo is not checked.
    struct Case {
        const char* what;
        SequenceStore store;
        std::vector<int> breaks;
        std::function<void(Form1&)> chart;
        std::function<void(Form1&)> list;
        const char* undoName;
    };
    const SequenceStore four = storeOf({500, 500, 500, 500});
    // 16 sequences of 108 steps pass the flash's 24064 bytes.
    const SequenceStore full = storeOf(std::vector<int>(108, 500), 108);
    const Case cases[] = {
        {"a level",
         four,
         {},
         [&](Form1& f) {
             // The name passed to setStep is also the one expected in the Undo caption.
             f.chart().setStep(kChangePositionEdit, 1, moved(1, {{3, 200}}, 500));
         },
         [&](Form1& f) {
             replaceFromSliders(f, 1, moved(1, {{3, 200}}, 500));
         },
         kChangePositionEdit},
        {"every level, breakpoints cleared",
         four,
         {0, 2},
         [&](Form1& f) {
             // 0 and 255 are the ends of the position range.
             f.chart().setStep(kChangePositionsEdit, 2, moved(2, {{0, 0}, {5, 255}}, 500));
         },
         [&](Form1& f) {
             replaceFromSliders(f, 2, moved(2, {{0, 0}, {5, 255}}, 500));
         },
         kChangePositionsEdit},
        {"a duration",
         four,
         {3},
         [&](Form1& f) { f.chart().setStep(kChangeDurationEdit, 0, moved(0, {}, 740)); },
         [&](Form1& f) { replaceFromSliders(f, 0, moved(0, {}, 740)); },
         kChangeDurationEdit},
        {"the longest duration",
         four,
         {},
         [&](Form1& f) { f.chart().setStep(kChangeDurationEdit, 3, moved(3, {}, 32767)); },
         [&](Form1& f) { replaceFromSliders(f, 3, moved(3, {}, 32767)); },
         kChangeDurationEdit},
        {"over the flash budget",
         full,
         {},
         [&](Form1& f) { f.chart().setStep(kChangeDurationEdit, 5, moved(5, {}, 1000)); },
         [&](Form1& f) { replaceFromSliders(f, 5, moved(5, {}, 1000)); },
         kChangeDurationEdit},
        {"insert before the first",
         four,
         {1},
         [](Form1& f) { f.chart().insertStep(0, false); },
         [](Form1& f) {
             // With no line selected Add puts its step first, which is what inserting before step
             // 0 means on the chart.
             f.ListSequence.setListIndex(-1);
             f.CommandAdd.click();
         },
         "Add"},
        {"insert after",
         four,
         {},
         [](Form1& f) { f.chart().insertStep(2, true); },
         [](Form1& f) {
             // With a line selected Add puts its step behind it, so this is the partner of
             // inserting after step 2.
             f.ListSequence.setListIndex(2);
             f.CommandAdd.click();
         },
         "Add"},
        {"remove",
         four,
         {2},
         [](Form1& f) { f.chart().removeStep(3); },
         [](Form1& f) {
             f.ListSequence.setListIndex(3);
             f.CommandRem.click();
         },
         "Remove"},
        {"set a break",
         four,
         {},
         [](Form1& f) { f.chart().setResetBreak(1); },
         [](Form1& f) {
             f.ListSequence.setListIndex(1);
             f.CommandBrk.click();
         },
         ""},
        {"move a column",
         four,
         {1},
         [](Form1& f) { f.chart().moveStep(0, 2); },
         [](Form1& f) {
             f.ListSequence.setListIndex(0);
             // A drag on the list is a press, a change of line with the button down, and a
             // release. Without the press the second setListIndex would be an ordinary selection.
             f.ListSequence.mouseDown();
             f.ListSequence.setListIndex(2);
             f.ListSequence.mouseUp();
         },
         "Move"},
    };
    for (const Case& c : cases) {
        // New windows for each case, so that no steps, undo levels or messages of the case before
        // are left over.
        chartWindow = std::make_unique<Window>();
        listWindow = std::make_unique<Window>();
        Window& chartSide = *chartWindow;
        Window& listSide = *listWindow;
        prepare(chartSide, c.store, c.breaks);
        prepare(listSide, c.store, c.breaks);
        // Taken after prepare, so that it includes the breakpoint markers Undo has to bring back.
        const std::vector<std::string> before = chartSide.form->ListSequence.lines();
        c.chart(*chartSide.form);
        c.list(*listSide.form);
        // Only the sliders differ: the chart's drags leave them alone.
        expectSame(chartSide, listSide, c.what);
        if (*c.undoName) {
            EXPECT_EQ(chartSide.form->Undo.caption(), std::string("Undo ") + c.undoName) << c.what;
            chartSide.form->Undo.click();
            EXPECT_EQ(chartSide.form->ListSequence.lines(), before) << c.what;
            chartSide.form->Redo.click();
            // The list's side goes through Undo and Redo as well, so that both windows have the
            // same history behind them when they are compared again.
            listSide.form->Undo.click();
            listSide.form->Redo.click();
            expectSame(chartSide, listSide, c.what);
        }
    }
}

// A change to an existing step needs no free line, so it must not run into the limit that stops
// adding. The second half checks that an open dialog blocks the chart's commands until it is
// closed.
TEST_F(ChartEditsTest, AFullListStillTakesADragThatAddsNoStep) {
    Window& chartSide = *chartWindow;
    prepare(chartSide, storeOf(std::vector<int>(kSteps, 100)), {});
    Form1& f = *chartSide.form;
    StepRows rows{};
    // The same pose storeOf gave step 7, so the one change is channel 3, from 77 to 9.
    for (int c = 0; c < kChannels; ++c) rows[c] = 20 * c + 10 + 7;
    rows[3] = 9;
    rows[kDurationRow] = 100;
    f.chart().setStep(kChangePositionEdit, 7, rows);
    EXPECT_TRUE(chartSide.fakes.messages.takeTexts().empty());
    EXPECT_EQ(f.data.EditBuffer[7][3], 9);
    // Unlike moveSelection, setStep writes the store at once, with no further command.
    EXPECT_EQ(f.data.store.SeqData[0].Positions[7][3], 9);
    EXPECT_EQ(f.ListSequence.ListCount(), kSteps);
    // While the interpolation dialog holds the window, the chart neither selects nor edits.
    f.ListSequence.setListIndex(3);
    f.CommandRem.click();
    f.ListSequence.setListIndex(3);
    f.CommandInterpolate.click();
    ASSERT_NE(f.dialogInterp(), nullptr);
    const std::vector<std::string> before = f.ListSequence.lines();
    // A value other than the one shown, so that an edit getting through would be seen in the
    // lines.
    rows[3] = 77;
    f.chart().setStep(kChangePositionEdit, 7, rows);
    f.chart().clickStep(5);
    f.chart().selectStep(6, SequenceChart::Pick::Range);
    f.chart().insertStep(1, true);
    f.chart().removeStep(1);
    f.chart().moveStep(0, 4);
    f.chart().setResetBreak(2);
    f.chart().run(f.chart().commands.del);
    EXPECT_EQ(f.ListSequence.lines(), before);
    EXPECT_EQ(f.ListSequence.ListIndex(), 3);
    EXPECT_EQ(f.data.EditBuffer[6][3], 9) << "step 7 before the removal";
    f.dialogInterp()->CancelButton.click();
    // The click refused a moment ago works once the dialog is gone, so the block does not outlast
    // it.
    f.chart().clickStep(5);
    EXPECT_EQ(f.ListSequence.ListIndex(), 5);
}

}  // namespace
}  // namespace tolvane::test
