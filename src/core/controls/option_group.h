#pragma once

#include <string>
#include <vector>

#include "controls/control.h"

namespace tolvane {

// Option buttons of one group: choosing one clears the others; all may be clear.
class OptionGroup : public Control {
public:
    explicit OptionGroup(std::vector<std::string> captions) {
        for (auto& c : captions) options_.push_back({std::move(c), false, true});
    }

    int count() const { return static_cast<int>(options_.size()); }
    const std::string& caption(int index) const { return options_.at(index).caption; }
    bool value(int index) const { return options_.at(index).value; }
    bool optionEnabled(int index) const { return options_.at(index).enabled; }

    // -1 when none is chosen.
    int chosen() const {
        for (int i = 0; i < count(); ++i)
            if (options_[i].value) return i;
        return -1;
    }
    void choose(int index) {
        for (int i = 0; i < count(); ++i) options_[i].value = i == index;
        notify();
    }
    void clear() { choose(-1); }
    void setOptionEnabled(int index, bool enabled) {
        options_.at(index).enabled = enabled;
        notify();
    }
    // A click by the user on an option.
    void click(int index) {
        if (enabled() && optionEnabled(index)) choose(index);
    }

private:
    struct Option {
        std::string caption;
        bool value;
        bool enabled;
    };
    std::vector<Option> options_;
};

}  // namespace tolvane
