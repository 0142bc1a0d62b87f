#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/control.h"

namespace tolvane {

// A list with a current line (ListIndex) and, around it, a selection of
// several lines that follows them as lines go in and out. The view hears of
// each change line by line, so a command over a full list does not redraw it
// for every line.
class ListBox : public Control {
public:
    enum class Change { Inserted, Removed, TextChanged, Cleared, SelectionChanged };

    int ListCount() const { return static_cast<int>(lines_.size()); }
    int ListIndex() const { return listIndex_; }
    const std::string& List(int index) const { return lines_.at(index); }
    const std::vector<std::string>& lines() const { return lines_; }

    // Inserts before index; an index at or past the end appends.
    void AddItem(std::string text, int index);
    void RemoveItem(int index);
    void setList(int index, std::string text);
    void Clear();
    // Makes index the current line and the only one selected; -1 clears the
    // selection; other values out of range are ignored.
    void setListIndex(int index);

    // The selected lines in order; the current line is always among them.
    std::vector<int> selectedIndices() const;
    int selectedCount() const;
    bool Selected(int index) const;
    // Selects `lines` and makes `current` the current line (selected too);
    // indices out of range are left out. A current of -1 clears the selection.
    void setSelection(int current, const std::vector<int>& lines);

    // The user's mouse on the list; the view selects the line under the
    // pointer before it reports the press and while the button is held.
    void mouseDown() {
        if (onMouseDown) onMouseDown();
    }
    void mouseUp() {
        if (onMouseUp) onMouseUp();
    }
    void dblClick() {
        if (onDblClick) onDblClick();
    }

    std::function<void()> onMouseDown;
    std::function<void()> onMouseUp;
    std::function<void()> onDblClick;

    void setListView(std::function<void(Change, int index)> view) { listView_ = std::move(view); }
    // Other views of the same lines (the chart) hear of every change too; the
    // number returned takes the observer off again.
    int addObserver(std::function<void(Change, int index)> observer);
    void removeObserver(int id);

protected:
    void refreshHeldView() override;

private:
    void tell(Change change, int index);
    void clearAlso();

    std::vector<std::string> lines_;
    int listIndex_ = -1;
    // The selected lines besides the current one, one flag per line.
    std::vector<char> alsoSelected_;
    int alsoCount_ = 0;
    std::function<void(Change, int)> listView_;
    // The view has yet to hear of a move of the selection.
    bool heldSelection_ = false;
    std::vector<std::pair<int, std::function<void(Change, int)>>> observers_;
    int nextObserver_ = 0;
};

}  // namespace tolvane
