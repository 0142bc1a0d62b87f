/*
 * A captioned control that adds nothing of its own to the base but a distinct type.
 */
#pragma once

#include "controls/control.h"

namespace tolvane {

class Frame : public CaptionedControl {
public:
    using CaptionedControl::CaptionedControl;
};

}  // namespace tolvane
