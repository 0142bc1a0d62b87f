#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/constants.h"
#include "model/sequence_data.h"

namespace tolvane {

// Teach mode: while it records, the sliders' moves are watched, and each
// pause longer than the threshold becomes a step with the pose held in it
// and the time since the step before (since the start for the first),
// snapped to the board's 20 ms and kept within what the store holds.
class PoseRecorder {
public:
    using Pose = std::array<std::int32_t, kChannels>;
    static constexpr double kDefaultPauseMs = 300;

    double pauseMs() const { return pauseMs_; }
    // At least one 20 ms unit.
    void setPauseMs(double ms);

    bool recording() const { return recording_; }
    void start(double nowMs, const Pose& pose);
    // The sliders show this pose from nowMs on.
    void moved(double nowMs, const Pose& pose);
    // The steps recorded, the pose held at the end among them when it was
    // reached after the last step; recording is over.
    std::vector<StepRows> stop(double nowMs);

    // Milliseconds on a steady clock; tests set their own.
    std::function<double()> clock = [] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };

private:
    void keep(double atMs);

    double pauseMs_ = kDefaultPauseMs;
    bool recording_ = false;
    Pose pose_{};
    // When the pose last changed and when the last step was kept.
    double movedAt_ = 0;
    double lastStepAt_ = 0;
    // The pose changed since the last step.
    bool pending_ = false;
    std::vector<StepRows> steps_;
};

}  // namespace tolvane
