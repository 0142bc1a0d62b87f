#pragma once

#include "controls/control.h"

namespace tolvane {

// A top-level window: its title and whether it takes input.
class Window : public CaptionedControl {
public:
    using CaptionedControl::CaptionedControl;
};

}  // namespace tolvane
