#pragma once

#include "controls/control.h"

namespace tolvane {

// A top-level window: its title and whether it takes input. A window that
// marks unsaved work shows it in its title while there is some.
class Window : public CaptionedControl {
public:
    enum class Marks { Nothing, UnsavedWork };

    explicit Window(std::string caption = {}, Marks marks = Marks::Nothing)
        : CaptionedControl(std::move(caption)), marks_(marks) {}

    bool marksUnsavedWork() const { return marks_ == Marks::UnsavedWork; }
    bool modified() const { return modified_; }
    void setModified(bool modified) {
        if (modified == modified_) return;
        modified_ = modified;
        notify();
    }

private:
    Marks marks_;
    bool modified_ = false;
};

}  // namespace tolvane
