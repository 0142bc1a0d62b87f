/*
 * Takes back and repeats edits by swapping whole snapshots of the editor rather than by reversing
 * single changes. An edit passed to record() is run, and the snapshot from before it goes on the
 * undo stack if anything but the selection changed. undo() and redo() first keep the present state
 * on the opposite stack, then restore the popped one. Every snapshot carries the id of its state,
 * so the saved mark follows the user back and forth. Neighbouring snapshots share the sequences
 * and packed lines that are equal.
 */
#include "editor/edit_history.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tolvane {

namespace {

bool same(const StoredSequence& a, const StoredSequence& b) {
    return a.Positions == b.Positions && a.Durations == b.Durations;
}

// Steps beyond a sequence's count are compared too, so a change in an unused row also counts as an
// edit.
bool sameStore(const SequenceStore& a, const SequenceStore& b) {
    if (a.SeqStepCount != b.SeqStepCount) return false;
    for (int s = 0; s < kSequences; ++s)
        if (!same(a.SeqData[s], b.SeqData[s])) return false;
    return true;
}

}  // namespace

EditHistory::Shown EditHistory::shownNow() const {
    Shown shown;
    shown.offsets = data_.SeqOffset;
    shown.totalBytes = data_.TotalBytes;
    shown.currentSeq = data_.CurrentSeq;
    shown.selected = ui_.ListSequence.ListIndex();
    // Only whether a row has a breakpoint is kept; restore() writes any nonzero flag back as 1.
    for (int i = 0; i < kSteps; ++i) shown.breaks[i] = data_.EditBuffer[i][kBreakRow] != 0;
    return shown;
}

void EditHistory::record(const std::string& name, const std::function<void()>& edit) {
    // The outer call already holds the state before the whole edit, so a nested one adds no level
    // of its own.
    if (recording_) {
        edit();
        return;
    }
    // The destructor lowers the flag even when the edit throws; otherwise later edits would pass
    // as nested and undo would stay blocked.
    struct Recording {
        bool& flag;
        explicit Recording(bool& f) : flag(f) { flag = true; }
        ~Recording() { flag = false; }
    };
    const auto store = std::make_unique<SequenceStore>(data_.store);
    const std::vector<std::string> lines = ui_.ListSequence.lines();
    const Shown shown = shownNow();
    {
        Recording recording(recording_);
        edit();
    }
    const Shown after = shownNow();
    // Only the selection moved: no edit, nothing to take back.
    if (sameStore(*store, data_.store) && lines == ui_.ListSequence.lines() &&
        shown.offsets == after.offsets && shown.totalBytes == after.totalBytes &&
        shown.currentSeq == after.currentSeq && shown.breaks == after.breaks)
        return;
    // keep() stamps the snapshot with currentId_, so it must run before the new id is given out
    // below.
    push(undo_, {keep(*store, lines, shown), name});
    redo_.clear();
    // Ids are not reused: after edits 1 and 2, an undo returns to 1 and a new edit gets 3, so a
    // state saved as 2 is not mistaken for it.
    currentId_ = ++nextId_;
    changed();
}

void EditHistory::undo() {
    if (undo_.empty() || recording_) return;
    Level level = std::move(undo_.back());
    undo_.pop_back();
    // No limit is needed here: levels only move between the stacks, and a new edit empties redo_,
    // so both together hold at most kLevels.
    redo_.push_back({keep(data_.store, ui_.ListSequence.lines(), shownNow()), level.name});
    restore(level.state);
    changed();
}

void EditHistory::redo() {
    if (redo_.empty() || recording_) return;
    Level level = std::move(redo_.back());
    redo_.pop_back();
    push(undo_, {keep(data_.store, ui_.ListSequence.lines(), shownNow()), level.name});
    restore(level.state);
    changed();
}

void EditHistory::markSaved() {
    if (atSaved()) return;
    savedId_ = currentId_;
    changed();
}

void EditHistory::push(std::deque<Level>& levels, Level level) {
    levels.push_back(std::move(level));
    if (static_cast<int>(levels.size()) > kLevels) levels.pop_front();
}

void EditHistory::changed() {
    if (onChange) onChange();
}

// Sharing compares with the state last kept or restored, which is why both functions update
// lastSequences_ and lastLines_.
EditHistory::State EditHistory::keep(const SequenceStore& store, const std::vector<std::string>& lines,
                                     const Shown& shown) {
    State state;
    for (int s = 0; s < kSequences; ++s) {
        const auto& last = lastSequences_[s];
        state.sequences[s] = last && same(*last, store.SeqData[s])
                                 ? last
                                 : std::make_shared<const StoredSequence>(store.SeqData[s]);
    }
    state.counts = store.SeqStepCount;
    auto packed = packer_.pack(lines);
    state.lines = lastLines_ && *lastLines_ == packed
                      ? lastLines_
                      : std::make_shared<const std::string>(std::move(packed));
    state.shown = shown;
    state.id = currentId_;
    lastSequences_ = state.sequences;
    lastLines_ = state.lines;
    return state;
}

void EditHistory::restore(const State& state) {
    for (int s = 0; s < kSequences; ++s) data_.store.SeqData[s] = *state.sequences[s];
    data_.store.SeqStepCount = state.counts;
    // Put back as kept instead of calling OffsetCalc(), which would replace offsets read from a
    // board and could show the memory message.
    data_.SeqOffset = state.shown.offsets;
    data_.TotalBytes = state.shown.totalBytes;
    data_.CurrentSeq = state.shown.currentSeq;
    showLines(packer_.unpack(*state.lines));
    ui_.ListSequence.setListIndex(state.shown.selected);
    // Must follow showLines(), which shifts whole buffer rows and their break flags with them.
    for (int i = 0; i < kSteps; ++i) data_.EditBuffer[i][kBreakRow] = state.shown.breaks[i] ? 1 : 0;
    lastSequences_ = state.sequences;
    lastLines_ = state.lines;
    currentId_ = state.id;

    const int selected = ui_.ListSequence.ListIndex();
    transfer_.showDataLabels();
    ui_.LabelStep.setCaption(selected >= 0 ? kStepCaption + std::to_string(selected) : kNoStepCaption);
}

// Changes only the lines that differ, so the list's view redraws little when
// an undo takes back one line. Only their rows of the edit buffer are read
// again from them; the rows of the others still follow their lines, at their
// new places.
void EditHistory::showLines(const std::vector<std::string>& lines) {
    ListBox& list = ui_.ListSequence;
    // The view follows the selection at every change; restore() sets it once at the end.
    list.setListIndex(-1);
    if (lines.empty()) {
        if (list.ListCount() > 0) list.Clear();
        return;
    }
    const std::vector<std::string>& now = list.lines();
    const std::size_t oldCount = now.size();
    std::size_t front = 0;
    while (front < oldCount && front < lines.size() && now[front] == lines[front]) ++front;
    // The suffix stops where the prefix ended, so repeated lines are not counted twice: going from
    // A A to A gives front 1, back 0 and one line to remove.
    std::size_t back = 0;
    while (back < oldCount - front && back < lines.size() - front &&
           now[oldCount - 1 - back] == lines[lines.size() - 1 - back])
        ++back;
    const std::size_t oldMiddle = oldCount - front - back;
    const std::size_t newMiddle = lines.size() - front - back;
    const std::size_t common = std::min(oldMiddle, newMiddle);
    for (std::size_t i = 0; i < common; ++i) list.setList(static_cast<int>(front + i), lines[front + i]);
    // The index stays the same because each removal moves the next surplus line up to it.
    for (std::size_t i = common; i < oldMiddle; ++i) list.RemoveItem(static_cast<int>(front + common));
    for (std::size_t i = common; i < newMiddle; ++i)
        list.AddItem(lines[front + i], static_cast<int>(front + i));

    // Lists hold no more lines than the buffer has steps.
    auto& rows = data_.EditBuffer;
    const auto step = [&rows](std::size_t i) { return rows.begin() + static_cast<std::ptrdiff_t>(i); };
    if (oldCount <= kSteps && lines.size() <= kSteps && back > 0) {
        // The ranges may overlap, so rows going to higher places are moved last first, and rows
        // going to lower places first to last.
        if (newMiddle > oldMiddle)
            std::move_backward(step(oldCount - back), step(oldCount), step(lines.size()));
        else if (newMiddle < oldMiddle)
            std::move(step(oldCount - back), step(oldCount), step(lines.size() - back));
    }
    transfer_.linesToBuffer(static_cast<int>(front), static_cast<int>(front + newMiddle));
}

}  // namespace tolvane
