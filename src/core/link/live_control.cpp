#include "link/live_control.h"

#include <string>

#include "link/board_protocol.h"
#include "model/numbers.h"
#include "model/step_line.h"
#include "model/user_texts.h"
#include "robot/limit_check.h"

namespace tolvane {

namespace {
constexpr int kKeyEnter = 13;
constexpr int kKeyBackspace = 8;
constexpr int kKeyMinus = 45;
constexpr int kMinOffset = -128;
constexpr int kMaxOffset = 127;
}  // namespace

void LiveControl::CWSlide1_ValueChanged(int Index, int Value) {
    link_.sendFrame({board::positionCode(Index), static_cast<std::uint8_t>(Value)});
    const std::string sep = regional_.decimalSeparator();
    const int offset = Value - kMiddlePosition;
    Text1[Index].setText(formatNumber(offset, sep));
    Text1[Index + kChannels].setText(formatNumber(angleOf(Value), sep) + std::string(kDegreeSuffix));
}

void LiveControl::Text1_KeyPress(int Index, int& KeyAscii) {
    // The second twelve boxes only display angles, so each key is swallowed by zeroing its code.
    if (Index >= kChannels) {
        KeyAscii = 0;
        return;
    }
    if (KeyAscii == kKeyEnter) {
        commitOffset(Index);
    } else if (KeyAscii == kKeyBackspace || KeyAscii == kKeyMinus || (KeyAscii >= '0' && KeyAscii <= '9')) {
        return;
    } else {
        KeyAscii = 0;
    }
}

void LiveControl::Text1_LostFocus(int Index) {
    // Leaving a box commits it as Enter would; an angle box has the key refused and commits
    // nothing.
    int key = kKeyEnter;
    Text1_KeyPress(Index, key);
}

void LiveControl::commitOffset(int Index) {
    TextBox& box = Text1[Index];
    if (box.text().empty()) box.setText("0");
    const std::string sep = regional_.decimalSeparator();
    const auto n = parseNumber(box.text(), sep);
    if (!n) {
        // Not a number (a lone "-", "5-3", pasted text): the slider keeps its value.
        box.setText(formatNumber(CWSlide1[Index].value() - kMiddlePosition, sep));
        return;
    }
    double offset = *n;
    if (offset < kMinOffset) {
        box.setText(std::to_string(kMinOffset));
        offset = kMinOffset;
    } else if (offset > kMaxOffset) {
        box.setText(std::to_string(kMaxOffset));
        offset = kMaxOffset;
    }
    const int position = static_cast<int>(roundHalfEven(offset + kMiddlePosition));
    if (!profile_.within(Index, position)) {
        // Refused: the box shows the slider's offset again before the note,
        // so that the focus the note takes commits nothing new.
        box.setText(formatNumber(CWSlide1[Index].value() - kMiddlePosition, sep));
        messages_.information("Program",
                              offsetRefusal(profile_, Index, position > profile_.channels[Index].max));
        return;
    }
    CWSlide1[Index].setValue(position);
}

void LiveControl::CommandUpdate_Click() {
    for (int c = 0; c < kChannels; ++c) CWSlide1[c].setValue(profile_.channels[c].home);
}

void LiveControl::CommandStart_Click() { link_.sendFrame({board::kControlOnFrame}); }

void LiveControl::CommandStop_Click() {
    // Off means the robot stops now, not after the poses still waiting for the line.
    link_.discardPositions();
    link_.sendFrame({board::kControlOffFrame});
    // Quitting and closing end here, with nobody left to wait for the line.
    link_.flush();
}

void LiveControl::CWButtonMainOnOff_ValueChanged(bool Value) {
    if (!link_.PortOpen()) {
        // Setting it back off runs this handler again; the message shows once.
        if (Value) messages_.information(texts::kProgram, texts::kNoConnection);
        toggles_.CWButtonMainOnOff.setValue(false);
        return;
    }
    if (Value)
        CommandStart_Click();
    else
        CommandStop_Click();
}

void LiveControl::Resetting_Click() {
    link_.discardPositions();
    link_.sendFrame({board::kResetFrame});
    toggles_.CWButtonMainOnOff.setValue(false);
    toggles_.CWButtonRealEmu.setValue(false);
    toggles_.CWButtonEmuPC.setValue(false);
}

}  // namespace tolvane
