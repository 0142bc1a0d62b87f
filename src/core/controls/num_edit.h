#pragma once

#include <algorithm>
#include <string>

#include "controls/control.h"

namespace tolvane {

// A numeric box with arrows; its value never leaves its range.
class NumEdit : public Control {
public:
    NumEdit(double minimum, double maximum, double increment, double value, std::string suffix = {})
        : min_(minimum),
          max_(maximum),
          increment_(increment),
          suffix_(std::move(suffix)),
          value_(std::clamp(value, minimum, maximum)) {}

    double value() const { return value_; }
    void setValue(double value) {
        value = std::clamp(value, min_, max_);
        if (value == value_) return;
        value_ = value;
        notify();
    }
    void stepUp() { setValue(value_ + increment_); }

    double minimum() const { return min_; }
    double maximum() const { return max_; }
    double increment() const { return increment_; }
    // Shown after the number, as in a format of ." ms".
    const std::string& suffix() const { return suffix_; }

private:
    double min_;
    double max_;
    double increment_;
    std::string suffix_;
    double value_;
};

}  // namespace tolvane
