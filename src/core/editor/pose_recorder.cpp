#include "editor/pose_recorder.h"

#include <algorithm>
#include <utility>

#include "editor/step_duration.h"

namespace tolvane {

void PoseRecorder::setPauseMs(double ms) { pauseMs_ = std::max(ms, double{kDurationUnitMs}); }

void PoseRecorder::start(double nowMs, const Pose& pose) {
    recording_ = true;
    pose_ = pose;
    movedAt_ = nowMs;
    lastStepAt_ = nowMs;
    pending_ = false;
    steps_.clear();
}

void PoseRecorder::keep(double atMs) {
    StepRows rows{};
    std::copy(pose_.begin(), pose_.end(), rows.begin());
    rows[kDurationRow] = snapStepDuration(atMs - lastStepAt_, false);
    steps_.push_back(rows);
    lastStepAt_ = atMs;
    pending_ = false;
}

void PoseRecorder::moved(double nowMs, const Pose& pose) {
    if (!recording_ || pose == pose_) return;
    // The pose before this move was held long enough to be a step; it was
    // reached when the sliders last moved.
    if (pending_ && nowMs - movedAt_ >= pauseMs_) keep(movedAt_);
    pose_ = pose;
    movedAt_ = nowMs;
    pending_ = true;
}

std::vector<StepRows> PoseRecorder::stop(double nowMs) {
    if (!recording_) return {};
    (void)nowMs;
    if (pending_) keep(movedAt_);
    recording_ = false;
    return std::exchange(steps_, {});
}

}  // namespace tolvane
