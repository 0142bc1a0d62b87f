#pragma once

#include "controls/control.h"

namespace tolvane {

// A two-state button. Whoever sets a new value raises the change event, so a
// handler that sets its own toggle back runs once more and then stops.
class Toggle : public CaptionedControl {
public:
    using CaptionedControl::CaptionedControl;

    bool value() const { return value_; }
    void setValue(bool value) {
        if (value == value_) return;
        value_ = value;
        notify();
        if (onChange) onChange(value);
    }
    // A press by the user; a disabled toggle ignores it.
    void press() {
        if (enabled()) setValue(!value_);
    }

    std::function<void(bool)> onChange;

private:
    bool value_ = false;
};

}  // namespace tolvane
