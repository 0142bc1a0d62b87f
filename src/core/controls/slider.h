#pragma once

#include <algorithm>
#include <limits>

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

    // The part of the scale the user may move it to; the program may still
    // set any value on the scale (a stored step shown as it is).
    int bandMinimum() const { return std::max(bandMin_, min_); }
    int bandMaximum() const { return std::min(bandMax_, max_); }
    void setBand(int lowest, int highest) {
        if (lowest == bandMin_ && highest == bandMax_) return;
        bandMin_ = lowest;
        bandMax_ = highest;
        notify();
    }
    // A move by the user: kept within the band.
    void move(int value) {
        setValue(std::clamp(value, bandMinimum(), std::max(bandMinimum(), bandMaximum())));
    }
    // Drawn upside down: the top of the slider is its lowest value.
    bool reversed() const { return reversed_; }
    void setReversed(bool reversed) {
        if (reversed == reversed_) return;
        reversed_ = reversed;
        notify();
    }

    std::function<void(int)> onChange;

private:
    int min_;
    int max_;
    int value_;
    int bandMin_ = std::numeric_limits<int>::min();
    int bandMax_ = std::numeric_limits<int>::max();
    bool reversed_ = false;
};

}  // namespace tolvane
