/*
 * Keeps the state of the chart window and turns gestures on it into operations on the step list or
 * calls of the owner's commands. An observer on the list only marks the timeline stale; timeline()
 * rebuilds it on the next read, and the view, the geometry and the playhead all read through it.
 * Changes of state go out through onChange. The selecting and editing gestures check that the list
 * is enabled and the step exists before they touch anything, while scrubbing only sends poses and
 * leaves the list alone.
 */
#include "chart/sequence_chart.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "model/user_texts.h"

namespace tolvane {

namespace {

// Only the text is folded to lower case, so `end` must be given in lower case.
bool endsWithNoCase(const std::string& text, std::string_view end) {
    if (text.size() < end.size()) return false;
    return std::equal(
        end.begin(), end.end(), text.end() - static_cast<long>(end.size()),
        [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

}  // namespace

SequenceChart::SequenceChart(ListBox& list, SequenceData& data, FileDialog& dialog, MessageBoxes& messages,
                             RegionalSettings& regional)
    : list_(list), data_(data), dialog_(dialog), messages_(messages), regional_(regional) {
    window.setVisible(false);
    observer_ = list_.addObserver([this](ListBox::Change change, int) { listChanged(change); });
}

// The observer holds this object's pointer, so it has to go first; the list must therefore outlive
// the chart.
SequenceChart::~SequenceChart() { list_.removeObserver(observer_); }

double SequenceChart::steadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SequenceChart::open() {
    window.setVisible(true);
    if (onOpen) onOpen();
}

void SequenceChart::listChanged(ListBox::Change change) {
    if (change == ListBox::Change::SelectionChanged) {
        tell(Change::Selection);
        return;
    }
    // Only marked here, because the edit buffer may still be behind the list. A listener that
    // called timeline() from within onChange would clear the mark and could keep the old rows.
    stale_ = true;
    tell(Change::Steps);
}

const ChartTimeline& SequenceChart::timeline() {
    if (stale_) {
        timeline_ = ChartTimeline(list_, data_);
        stale_ = false;
    }
    return timeline_;
}

// nowMs must come from the same clock as heldSince_. 250 ms into an interval of 1000 gives 0.25; a
// hold that is not running stands at 0, and one that has run over stays at 1.
std::optional<SequenceChart::Playhead> SequenceChart::playhead(double nowMs) {
    const int step = list_.ListIndex();
    if (!hold_.on || step < 0 || step >= timeline().count()) return std::nullopt;
    double fraction = 0;
    if (hold_.running && hold_.interval > 0)
        fraction = std::clamp((nowMs - heldSince_) / hold_.interval, 0.0, 1.0);
    return Playhead{step, fraction};
}

// The stored view is not touched when the sequence gets shorter, so it is clamped again at each
// read.
ChartView SequenceChart::view() { return view_.clamped(timeline().totalMs()); }

void SequenceChart::setView(ChartView view) {
    view = view.clamped(timeline().totalMs());
    // Compared after clamping, so that scrolling on against either end tells nobody.
    if (view == view_) return;
    view_ = view;
    tell(Change::View);
}

double SequenceChart::viewCentreMs() {
    const ChartView v = view();
    return v.startMs + v.spanMs(timeline().totalMs()) / 2;
}

void SequenceChart::zoomBy(double factor, double anchorMs) {
    const ChartView now = view();
    if (factor <= 0) return;
    ChartView next = now;
    next.zoom = now.zoom * factor;
    // Clamped first because the start depends on the zoom really reached. With 4000 ms at zoom 1,
    // factor 2 and the anchor at 1000, the start becomes 1000 - 1000 / 2 = 500, and the anchor is
    // still a quarter across. setView clamps that start, so close to the ends the anchor may
    // shift.
    next = next.clamped(timeline().totalMs());
    // The anchor stays at the same fraction of the plot.
    next.startMs = anchorMs - (anchorMs - now.startMs) * now.zoom / next.zoom;
    setView(next);
}

void SequenceChart::scrollTo(double startMs) {
    ChartView next = view();
    next.startMs = startMs;
    setView(next);
}

void SequenceChart::keepInView(int step) {
    const ChartTimeline& t = timeline();
    if (step < 0 || step >= t.count()) return;
    const ChartView now = view();
    const double span = now.spanMs(t.totalMs());
    const ChartStep& s = t.steps()[step];
    const auto start = static_cast<double>(s.startMs);
    const auto end = static_cast<double>(s.endMs());
    if (start >= now.startMs && end <= now.startMs + span) return;
    // A step running out on the right is put at the left edge, one on the left ends at the right
    // edge. With 1000 ms in sight from 2000, a step from 2800 to 3200 scrolls to 2800, and one
    // from 1500 to 1900 scrolls to 900.
    if (end - start >= span || start > now.startMs)
        scrollTo(start);
    else
        scrollTo(end - span);
}

void SequenceChart::setLanes(bool lanes) {
    if (lanes == lanes_) return;
    lanes_ = lanes;
    tell(Change::Legend);
}

// Meant to be made anew for each use: it refers to the live timeline but holds copies of the view
// and the lanes, so one kept over a change would mix the two.
ChartGeometry SequenceChart::geometry(PlotArea area) {
    ChartGeometry g(timeline(), area, view());
    if (lanes_) g.setLanes(shown_);
    return g;
}

std::string SequenceChart::channelLabel(int channel) const {
    if (channel < 0 || channel >= kChannels) return channelName(channel);
    return channelName(channel, names_[channel]);
}

bool SequenceChart::channelShown(int channel) const {
    return channel >= 0 && channel < kChannels && shown_[channel];
}

void SequenceChart::setChannelShown(int channel, bool shown) {
    if (channel < 0 || channel >= kChannels || shown_[channel] == shown) return;
    shown_[channel] = shown;
    tell(Change::Legend);
}

void SequenceChart::setChannelNames(const std::array<std::string, kChannels>& names) {
    if (names == names_) return;
    names_ = names;
    tell(Change::Legend);
}

// Makes the step the anchor for a later range, then sets the index before the press, so that the
// list gets its mouse events with this step current.
void SequenceChart::clickStep(int step) {
    if (!list_.enabled() || step < 0 || step >= list_.ListCount()) return;
    anchor_ = step;
    list_.setListIndex(step);
    list_.mouseDown();
    list_.mouseUp();
}

void SequenceChart::selectStep(int step, Pick pick) {
    if (!list_.enabled() || step < 0 || step >= list_.ListCount()) return;
    const int current = list_.ListIndex();
    // An anchor that is gone or no longer selected gives way to the current line. A range leaves a
    // valid anchor where it is: from anchor 2, picking 5 selects 2 to 5, and picking 0 next
    // selects 0 to 2.
    if (anchor_ < 0 || anchor_ >= list_.ListCount() || !list_.Selected(anchor_)) anchor_ = current;
    std::vector<int> lines;
    if (pick == Pick::Range) {
        const int from = anchor_ < 0 ? step : anchor_;
        for (int i = std::min(from, step); i <= std::max(from, step); ++i) lines.push_back(i);
        list_.setSelection(step, lines);
        return;
    }
    lines = list_.selectedIndices();
    anchor_ = step;
    // Taking a step out leaves the current line as it is, unless it is the current one that goes.
    if (list_.Selected(step)) {
        std::erase(lines, step);
        // The current line leaves last; the newest of the others takes its place.
        if (lines.empty()) return;
        list_.setSelection(step == current ? lines.back() : current, lines);
        return;
    }
    lines.push_back(step);
    list_.setSelection(step, lines);
}

void SequenceChart::doubleClickStep(int step) {
    if (!list_.enabled() || step < 0 || step >= list_.ListCount()) return;
    list_.setListIndex(step);
    list_.dblClick();
}

void SequenceChart::setStep(const std::string& name, int step, const StepRows& rows) {
    if (!list_.enabled() || step < 0 || step >= list_.ListCount() || !commands.setStep) return;
    commands.setStep(name, step, rows);
}

void SequenceChart::scrubTo(double ms) {
    const ChartTimeline& t = timeline();
    if (t.empty()) return;
    ms = std::clamp(ms, 0.0, static_cast<double>(t.totalMs()));
    if (scrub_ != ms) {
        scrub_ = ms;
        tell(Change::Scrub);
    }
    const int step = t.stepAt(ms);
    // The scrub line follows every move, but the pose goes out only when another step is reached,
    // which keeps the sliders from being set again for each pixel.
    if (step == scrubbedStep_) return;
    scrubbedStep_ = step;
    if (commands.showPose) commands.showPose(t.steps()[step].positions);
}

void SequenceChart::endScrub() {
    // Forgotten even without a scrub under way, so that the next one sends its pose even if it
    // starts on the same step.
    scrubbedStep_ = -1;
    if (!scrub_) return;
    scrub_.reset();
    tell(Change::Scrub);
}

void SequenceChart::pickForMenu(int step) {
    if (!list_.enabled() || step < 0 || step >= list_.ListCount() || list_.Selected(step)) return;
    clickStep(step);
}

// Replays a drag on the list: the press has to come while `from` is current and the release once
// `to` is.
void SequenceChart::moveStep(int from, int to) {
    const int n = list_.ListCount();
    if (!list_.enabled() || from < 0 || from >= n || to < 0 || to >= n) return;
    list_.setListIndex(from);
    list_.mouseDown();
    list_.setListIndex(to);
    list_.mouseUp();
}

void SequenceChart::moveSelection(int to) {
    if (!list_.enabled() || to < 0 || to >= list_.ListCount() || !commands.moveLines) return;
    const std::vector<int> lines = list_.selectedIndices();
    if (lines.size() <= 1) {
        moveStep(list_.ListIndex(), to);
        return;
    }
    commands.moveLines(lines, to);
}

// Before step 3 means after step 2, so the line above is selected; before step 0 that index is -1,
// which selects none.
void SequenceChart::insertStep(int step, bool after) {
    if (!list_.enabled() || step < 0 || step >= list_.ListCount() || !commands.add) return;
    // "Add" puts the step after the selected one, at the top with none selected.
    list_.setListIndex(after ? step : step - 1);
    commands.add();
}

void SequenceChart::removeStep(int step) {
    if (!list_.enabled() || step < 0 || step >= list_.ListCount() || !commands.remove) return;
    list_.setListIndex(step);
    commands.remove();
}

void SequenceChart::setResetBreak(int step) {
    if (!list_.enabled() || step < 0 || step >= list_.ListCount() || !commands.setResetBreak) return;
    list_.setListIndex(step);
    commands.setResetBreak();
}

// The case of the ending does not matter and the name stays as typed. Another ending is kept as
// part of the name: "walk.v2" becomes "walk.v2.png".
SequenceChart::ImageTarget SequenceChart::imageTarget(const std::string& chosen) {
    if (endsWithNoCase(chosen, ".svg")) return {chosen, ImageFormat::Svg};
    if (endsWithNoCase(chosen, ".png")) return {chosen, ImageFormat::Png};
    return {chosen + ".png", ImageFormat::Png};
}

void SequenceChart::saveImage() {
    FileDialogRequest request;
    request.filter = kImageFilter;
    request.defaultExtension = ".png";
    request.proposedName = imageName(data_.CurrentSeq);
    const auto chosen = dialog_.showSave(request);
    if (!chosen) return;
    const ImageTarget target = imageTarget(*chosen);
    // Without a writer set this counts as not saved, so the user gets a message in either case;
    // only a cancelled dialog ends silently.
    const bool saved = writeImage && writeImage(target.path, target.format);
    messages_.information(texts::kSave, saved ? kImageSaved : kImageNotSaved);
}

// Each report restarts the time of the hold and is passed on even if nothing in it differs, since
// the same step may be held again.
void SequenceChart::followEmulator(const PcEmulator::Hold& hold) {
    hold_ = hold;
    heldSince_ = clock();
    tell(Change::Playback);
}

void SequenceChart::followBoard(std::optional<std::uint8_t> sequence) {
    if (sequence == board_) return;
    board_ = sequence;
    tell(Change::Board);
}

}  // namespace tolvane
