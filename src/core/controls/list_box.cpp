#include "controls/list_box.h"

namespace tolvane {

void ListBox::AddItem(std::string text, int index) {
    if (index < 0 || index > ListCount()) index = ListCount();
    lines_.insert(lines_.begin() + index, std::move(text));
    // The selected line stays selected when lines go in before it.
    if (listIndex_ >= index) ++listIndex_;
    tell(Change::Inserted, index);
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) return;
    lines_.erase(lines_.begin() + index);
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    tell(Change::Removed, index);
}

void ListBox::setList(int index, std::string text) {
    if (index < 0 || index >= ListCount() || lines_[index] == text) return;
    lines_[index] = std::move(text);
    tell(Change::TextChanged, index);
}

void ListBox::Clear() {
    lines_.clear();
    listIndex_ = -1;
    tell(Change::Cleared, -1);
}

void ListBox::setListIndex(int index) {
    if (index < -1 || index >= ListCount() || index == listIndex_) return;
    listIndex_ = index;
    tell(Change::SelectionChanged, index);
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
        listView_(Change::SelectionChanged, listIndex_);
    }
    Control::refreshHeldView();
}

}  // namespace tolvane
