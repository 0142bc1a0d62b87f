#pragma once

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

// "Ch0" to "Ch11".
std::string channelName(int channel);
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
