#pragma once

#include "controls/control.h"

namespace tolvane {

class CommandButton : public CaptionedControl {
public:
    using CaptionedControl::CaptionedControl;

    // A click by the user; a disabled or hidden button cannot be clicked.
    void click() {
        if (enabled() && visible() && onClick) onClick();
    }

    std::function<void()> onClick;
};

}  // namespace tolvane
