#pragma once

#include <array>

#include "controls/message_boxes.h"
#include "controls/regional_settings.h"
#include "controls/slider.h"
#include "controls/text_box.h"
#include "controls/toggle.h"
#include "link/board_link.h"
#include "model/constants.h"
#include "robot/robot_profile.h"

namespace tolvane {

// The manual panel: sliders and their boxes drive the servos, the toggle
// hands the board to the PC, and the menu "Reset" resets the board.
class LiveControl {
public:
    struct Toggles {
        Toggle& CWButtonMainOnOff;
        Toggle& CWButtonRealEmu;
        Toggle& CWButtonEmuPC;
    };

    // The profile's limits bound what the user sends; its home is where "Reset" goes.
    LiveControl(std::array<Slider, kChannels>& sliders, std::array<TextBox, 2 * kChannels>& boxes,
                Toggles toggles, BoardLink& link, MessageBoxes& messages, RegionalSettings& regional,
                const RobotProfile& profile)
        : CWSlide1(sliders),
          Text1(boxes),
          toggles_(toggles),
          link_(link),
          messages_(messages),
          regional_(regional),
          profile_(profile) {}

    void CWSlide1_ValueChanged(int Index, int Value);
    void Text1_KeyPress(int Index, int& KeyAscii);
    void Text1_LostFocus(int Index);
    void CommandUpdate_Click();
    void CommandStart_Click();
    void CommandStop_Click();
    void CWButtonMainOnOff_ValueChanged(bool Value);
    void Resetting_Click();

private:
    void commitOffset(int Index);

    std::array<Slider, kChannels>& CWSlide1;
    std::array<TextBox, 2 * kChannels>& Text1;
    Toggles toggles_;
    BoardLink& link_;
    MessageBoxes& messages_;
    RegionalSettings& regional_;
    const RobotProfile& profile_;
};

}  // namespace tolvane
