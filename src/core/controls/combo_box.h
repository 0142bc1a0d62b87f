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
        std::string toolTip;
    };

    void addItem(std::string text, int data) {
        items_.push_back({std::move(text), data, {}});
        notify();
    }
    int count() const { return static_cast<int>(items_.size()); }
    const Item& item(int index) const { return items_.at(index); }
    void setItemToolTip(int index, std::string toolTip) {
        if (items_.at(index).toolTip == toolTip) return;
        items_.at(index).toolTip = std::move(toolTip);
        notify();
    }
    int listIndex() const { return listIndex_; }
    // A choice by the program raises the click event when it changes the selection.
    void setListIndex(int index) {
        if (index < -1 || index >= count() || index == listIndex_) return;
        listIndex_ = index;
        notify();
        if (onClick) onClick();
    }
    // The user's choice raises the click event even for the entry already shown,
    // so a port can be chosen again after it failed or was lost.
    void choose(int index) {
        if (!enabled() || index < 0 || index >= count()) return;
        if (index != listIndex_) {
            listIndex_ = index;
            notify();
        }
        if (onClick) onClick();
    }

    // The list is about to open.
    void dropDown() {
        if (onDropDown) onDropDown();
    }

    std::function<void()> onClick;
    std::function<void()> onDropDown;

private:
    std::vector<Item> items_;
    int listIndex_ = -1;
};

}  // namespace tolvane
