/*
 * Keeps lines, one current line and flags for further selected lines in step, and reports each
 * actual change through one function. Each edit first brings text, flags, count and current index
 * into agreement, then tells the view and after it the observers, so both read a finished state.
 * While views are held, selection moves reach the view once at the end, but observers at once.
 */
#include "controls/list_box.h"

#include <algorithm>

namespace tolvane {

void ListBox::AddItem(std::string text, int index) {
    if (index < 0 || index > ListCount()) index = ListCount();
    lines_.insert(lines_.begin() + index, std::move(text));
    // One flag per line, in the same order; a new line starts unselected.
    alsoSelected_.insert(alsoSelected_.begin() + index, 0);
    // The selected line stays selected when lines go in before it.
    if (listIndex_ >= index) ++listIndex_;
    tell(Change::Inserted, index);
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) return;
    lines_.erase(lines_.begin() + index);
    // Must come before the erase, which would put the next line's flag at this index.
    alsoCount_ -= alsoSelected_[index];
    alsoSelected_.erase(alsoSelected_.begin() + index);
    if (listIndex_ == index) {
        // Without a current line nothing stays selected.
        listIndex_ = -1;
        clearAlso();
    } else if (listIndex_ > index) {
        --listIndex_;
    }
    // Losing the current line is reported as a removal only, with no separate selection change.
    tell(Change::Removed, index);
}

void ListBox::setList(int index, std::string text) {
    if (index < 0 || index >= ListCount() || lines_[index] == text) return;
    lines_[index] = std::move(text);
    tell(Change::TextChanged, index);
}

void ListBox::Clear() {
    lines_.clear();
    alsoSelected_.clear();
    alsoCount_ = 0;
    listIndex_ = -1;
    tell(Change::Cleared, -1);
}

void ListBox::setListIndex(int index) {
    // Choosing the current line again still counts when others are selected, as it reduces the
    // selection to that line.
    if (index < -1 || index >= ListCount() || (index == listIndex_ && alsoCount_ == 0)) return;
    listIndex_ = index;
    clearAlso();
    tell(Change::SelectionChanged, index);
}

void ListBox::clearAlso() {
    if (alsoCount_ == 0) return;
    std::fill(alsoSelected_.begin(), alsoSelected_.end(), 0);
    alsoCount_ = 0;
}

std::vector<int> ListBox::selectedIndices() const {
    std::vector<int> out;
    if (listIndex_ < 0) return out;
    out.reserve(static_cast<std::size_t>(alsoCount_) + 1);
    for (int i = 0; i < ListCount(); ++i)
        if (i == listIndex_ || alsoSelected_[i]) out.push_back(i);
    return out;
}

int ListBox::selectedCount() const { return listIndex_ < 0 ? 0 : alsoCount_ + 1; }

bool ListBox::Selected(int index) const {
    if (index < 0 || index >= ListCount() || listIndex_ < 0) return false;
    return index == listIndex_ || alsoSelected_[index] != 0;
}

void ListBox::setSelection(int current, const std::vector<int>& lines) {
    if (current < -1 || current >= ListCount()) return;
    std::vector<char> also(lines_.size(), 0);
    int count = 0;
    if (current >= 0)
        for (int i : lines)
            if (i >= 0 && i < ListCount() && i != current && !also[i]) {
                also[i] = 1;
                ++count;
            }
    if (current == listIndex_ && also == alsoSelected_) return;
    listIndex_ = current;
    alsoSelected_ = std::move(also);
    alsoCount_ = count;
    tell(Change::SelectionChanged, current);
}

int ListBox::addObserver(std::function<void(Change, int)> observer) {
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void ListBox::removeObserver(int id) {
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void ListBox::tell(Change change, int index) {
    // Only a move of the selection waits (and is shown once however often it
    // moved): the lines themselves the view reads from the list as it is now.
    if (listView_ && HeldViews::holding() && change == Change::SelectionChanged) {
        heldSelection_ = true;
        holdView();
    } else if (listView_) {
        listView_(change, index);
    }
    for (const auto& [id, observer] : observers_) observer(change, index);
}

void ListBox::refreshHeldView() {
    if (heldSelection_ && listView_) {
        heldSelection_ = false;
        // Passes the current line as it is now: held moves to 1, 4 and 2 give one call with 2.
        listView_(Change::SelectionChanged, listIndex_);
    }
    Control::refreshHeldView();
}

}  // namespace tolvane
