/*
 * Holds an integer value with a caption; setValue() fits it to the scale, and a real change first
 * notifies, then calls onChange with the fitted value.
 */
#pragma once

#include <algorithm>

#include "controls/control.h"

namespace tolvane {

// A slider or a progress bar: a whole value kept on its scale.
class Slider : public CaptionedControl {
public:
    explicit Slider(std::string caption = {}, int minimum = 0, int maximum = 255, int value = 128)
        : CaptionedControl(std::move(caption)), min_(minimum), max_(maximum), value_(value) {}

    int value() const { return value_; }
    void setValue(int value) {
        // std::clamp needs its low bound not above the high one; with a minimum of 0 and a maximum
        // of -1, std::max makes both 0.
        value = std::clamp(value, min_, std::max(min_, max_));
        if (value == value_) return;
        value_ = value;
        notify();
        if (onChange) onChange(value);
    }
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    void setMaximum(int maximum) {
        if (maximum == max_) return;
        max_ = maximum;
        notify();
    }

    std::function<void(int)> onChange;

private:
    int min_;
    int max_;
    int value_;
};

}  // namespace tolvane
