#pragma once

#include <array>

#include "controls/regional_settings.h"
#include "controls/slider.h"
#include "controls/text_box.h"
#include "link/board_link.h"
#include "model/constants.h"

namespace tolvane {

// The manual panel: sliders and their boxes drive the servos.
class LiveControl {
public:
    LiveControl(std::array<Slider, kChannels>& sliders, std::array<TextBox, 2 * kChannels>& boxes,
                BoardLink& link, RegionalSettings& regional)
        : CWSlide1(sliders), Text1(boxes), link_(link), regional_(regional) {}

    void CWSlide1_ValueChanged(int Index, int Value);
    void CommandStart_Click();
    void CommandStop_Click();

private:
    std::array<Slider, kChannels>& CWSlide1;
    std::array<TextBox, 2 * kChannels>& Text1;
    BoardLink& link_;
    RegionalSettings& regional_;
};

}  // namespace tolvane
