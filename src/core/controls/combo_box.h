#pragma once

#include <string>
#include <vector>

#include "controls/control.h"

namespace tolvane {

// A drop-down list whose items carry a number.
class ComboBox : public Control {
public:
    struct Item {
        std::string text;
        int data = 0;
    };

    void addItem(std::string text, int data) {
        items_.push_back({std::move(text), data});
        notify();
    }
    int count() const { return static_cast<int>(items_.size()); }
    const Item& item(int index) const { return items_.at(index); }
    int listIndex() const { return listIndex_; }
    // A choice, by the user or the program, raises the click event.
    void setListIndex(int index) {
        if (index < -1 || index >= count() || index == listIndex_) return;
        listIndex_ = index;
        notify();
        if (onClick) onClick();
    }

    std::function<void()> onClick;

private:
    std::vector<Item> items_;
    int listIndex_ = -1;
};

}  // namespace tolvane
