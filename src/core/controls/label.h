/*
 * A captioned control with a type of its own; its text changes through setCaption().
 */
#pragma once

#include "controls/control.h"

namespace tolvane {

class Label : public CaptionedControl {
public:
    using CaptionedControl::CaptionedControl;
};

}  // namespace tolvane
