#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "controls/list_box.h"
#include "controls/message_boxes.h"
#include "controls/periodic_timer.h"
#include "controls/toggle.h"
#include "link/board_link.h"
#include "model/sequence_data.h"

namespace tolvane {

// Plays the step list from the PC: each step shown for its duration, the
// sliders (and through them the board) following, stopping at breakpoints.
class PcEmulator {
public:
    struct Controls {
        Toggle& CWButtonEmuPC;
        Toggle& CWButtonRealEmu;
        ListBox& ListSequence;
    };

    // What the emulator needs of the editor, which it does not know.
    struct Hooks {
        // "--->": the next line, the first after the last; the servos follow.
        std::function<void()> nextStep;
        // Shows a line's step on the sliders.
        std::function<void(std::int16_t)> showStep;
    };

    PcEmulator(Controls ui, SequenceData& data, PeriodicTimer& timer, Hooks hooks, BoardLink& link,
               MessageBoxes& messages)
        : ui_(ui), data_(data), HiTimer1(timer), hooks_(std::move(hooks)), link_(link), messages_(messages) {}

    // How the walk goes; the defaults are the plain walk: every step held for
    // its duration, round from the last to the first, the selected step held
    // without being shown again.
    struct PlayOptions {
        // 0.25 to 4: each step is held for its duration divided by this.
        double speed = 1;
        // Once: the walk stops on the last step, as on a breakpoint.
        bool loop = true;
        // Switching on shows the selected step at once and plays on from it.
        bool fromSelected = false;
        bool operator==(const PlayOptions&) const = default;
    };
    static constexpr double kSlowest = 0.25;
    static constexpr double kFastest = 4;
    void setPlayOptions(PlayOptions options);
    const PlayOptions& playOptions() const { return options_; }

    void CWButtonEmuPC_ValueChanged(bool Value);
    void HiTimer1_Timer();
    void CommandContinue_Click();
    void CommandRepeat_Click();

    // A step of 0 ms (from a file or the board) would make the timer spin.
    static constexpr std::int32_t kMinInterval = 20;
    // How long a step of this duration is held.
    static std::int32_t holdFor(std::int32_t duration) { return std::max(duration, kMinInterval); }

    // What a playhead follows: told each time a step starts to be held and
    // whenever the emulator is switched, stopped or started again.
    struct Hold {
        bool on = false;
        bool running = false;
        std::int32_t interval = 0;
    };
    std::function<void(const Hold&)> onHold;

private:
    void holdCurrentStep();
    void tellHold();

    Controls ui_;
    SequenceData& data_;
    PeriodicTimer& HiTimer1;
    Hooks hooks_;
    BoardLink& link_;
    MessageBoxes& messages_;
    PlayOptions options_;
    bool goRound_ = false;
};

}  // namespace tolvane
