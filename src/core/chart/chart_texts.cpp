/*
 * Builds the chart's texts that depend on values: channel names, captions and the details of a
 * hovered column. stepInfo puts a step together from the smaller helpers, so that times and
 * channels read the same everywhere they are used. The caller passes the decimal separator in,
 * except for speeds.
 */
#include "chart/chart_texts.h"

#include "editor/editor_controls.h"
#include "link/flash_image.h"
#include "model/numbers.h"
#include "model/step_line.h"

namespace tolvane {

std::string channelName(int channel) { return "Ch" + std::to_string(channel); }

std::string channelName(int channel, const std::string& name) {
    return name.empty() ? channelName(channel) : channelName(channel) + " " + name;
}

std::string secondsText(double ms, std::string_view decimalSeparator) {
    return formatNumber(ms / 1000.0, decimalSeparator);
}

// Always with a point, whatever the regional separator is.
std::string speedText(double speed) { return formatNumber(speed, ".") + "\u00D7"; }

std::string stepCountCaption(int steps) { return "Steps: " + std::to_string(steps); }

std::string lengthCaption(std::int64_t ms, std::string_view decimalSeparator) {
    return "Sequence Duration: " + secondsText(static_cast<double>(ms), decimalSeparator) + " s";
}

std::string boardCaption(int sequence) {
    return std::string("Real Emu plays ") + kSequenceCaption + std::to_string(sequence);
}

std::string emptyHint() { return "No Steps in this Sequence: \"Add\" puts the pose of the sliders into it."; }

std::string imageName(int sequence) { return "Sequence " + std::to_string(sequence); }

// The number is written as given, so the caller decides whether counting starts at 0 or 1. Rows
// come in a fixed order: start, duration, then the channels by index.
StepInfo stepInfo(const ChartStep& step, int number, std::string_view decimalSeparator) {
    StepInfo info;
    info.heading = kStepCaption + std::to_string(number);
    info.rows.emplace_back("Start", secondsText(static_cast<double>(step.startMs), decimalSeparator) + " s");
    std::string duration = std::to_string(step.durationMs) + std::string(kMsSuffix);
    // A time the board cannot hold exactly is played otherwise; the file keeps it as typed.
    if (const std::int32_t played = storedDuration(step.durationMs); played != step.durationMs)
        duration += " (the board plays " + std::to_string(played) + std::string(kMsSuffix) + ")";
    info.rows.emplace_back("Step Duration", duration);
    // Each channel shows its angle first and the raw position in brackets after it.
    for (int c = 0; c < kChannels; ++c)
        info.rows.emplace_back(channelName(c), angleText(step.positions[c], decimalSeparator) +
                                                   std::string(kDegreeSuffix) + "  (" +
                                                   std::to_string(step.positions[c]) + ")");
    // Left empty otherwise, which tells the caller that there is nothing to say.
    if (step.line.overLine()) info.note = overLineText(step.line);
    return info;
}

}  // namespace tolvane
