#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/chart_timeline.h"

namespace tolvane {

// The words of the chart window.
inline constexpr const char* kChartTitle = "Sequence Chart";
inline constexpr const char* kSaveImageCaption = "Save Image\u2026";
inline constexpr const char* kTimeAxisLabel = "Time (s)";
inline constexpr const char* kPositionAxisLabel = "Position";
inline constexpr const char* kAngleAxisLabel = "Angle (\u00B0)";
inline constexpr const char* kImageFilter = "PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg";
inline constexpr const char* kImageSaved = "Image Saved!";
inline constexpr const char* kImageNotSaved = "Image Not Saved!";
inline constexpr const char* kZoomInCaption = "Zoom In";
inline constexpr const char* kZoomOutCaption = "Zoom Out";
inline constexpr const char* kFitCaption = "Fit";
inline constexpr const char* kLanesCaption = "Lanes";
inline constexpr const char* kPlayCaption = "PC Emu";
inline constexpr const char* kLoopCaption = "PC Emu Loop";
inline constexpr const char* kFromSelectedCaption = "PC Emu From Selected Step";
inline constexpr const char* kSpeedName = "PC Emu Speed";
inline constexpr const char* kRecordCaption = "Record";
inline constexpr const char* kRecordPauseName = "Record: a pause this long makes a step";
inline constexpr std::array<double, 5> kPlaySpeeds{0.25, 0.5, 1, 2, 4};
// "0.25×" to "4×".
std::string speedText(double speed);
inline constexpr const char* kTimeScrollName = "Time";
// The names Undo shows for the chart's drags.
inline constexpr const char* kChangePositionEdit = "Change Position";
inline constexpr const char* kChangePositionsEdit = "Change Positions";
inline constexpr const char* kChangeDurationEdit = "Change Duration";
inline constexpr const char* kInsertBeforeCaption = "Insert Step Before";
inline constexpr const char* kInsertAfterCaption = "Insert Step After";
// The step list's and the Edit menu's own words, in the column's menu.
inline constexpr const char* kRemoveCaption = "Remove";
inline constexpr const char* kSetResetBreakCaption = "Set/Reset Break";
inline constexpr const char* kCutCaption = "Cut";
inline constexpr const char* kCopyCaption = "Copy";
inline constexpr const char* kPasteCaption = "Paste";
inline constexpr const char* kDuplicateCaption = "Duplicate";
inline constexpr const char* kDeleteCaption = "Delete";

// "Ch0" to "Ch11".
std::string channelName(int channel);
// "Ch4 jaw", or "Ch4" without a name.
std::string channelName(int channel, const std::string& name);
// Milliseconds as seconds in their shortest form: 1500 is "1.5".
std::string secondsText(double ms, std::string_view decimalSeparator);
std::string stepCountCaption(int steps);
std::string lengthCaption(std::int64_t ms, std::string_view decimalSeparator);
std::string boardCaption(int sequence);
std::string emptyHint();
std::string imageName(int sequence);

// What hovering a column tells: a heading, then pairs of a name and a value.
struct StepInfo {
    std::string heading;
    std::vector<std::pair<std::string, std::string>> rows;
    // Said under the rows when the step asks more than the line carries; empty otherwise.
    std::string note;
};
StepInfo stepInfo(const ChartStep& step, int number, std::string_view decimalSeparator);

}  // namespace tolvane
