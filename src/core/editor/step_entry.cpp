/*
 * Turns positions and a duration into lines of the step list and carries each change through to
 * the sequence data. Adding, overwriting, inserting and removing share one path: breakpoints are
 * cleared, the list is changed, then ListToBuffer runs before BufferToData and the labels are
 * refreshed last. Showing a step goes the other way, from the edit buffer to the sliders, so it
 * shows what the last transfer left there.
 */
#include "editor/step_entry.h"

#include <algorithm>
#include <string>

#include "model/numbers.h"
#include "model/step_line.h"
#include "model/user_texts.h"

namespace tolvane {

bool StepEntry::addStep() {
    ListBox& list = ui_.ListSequence;
    if (list.ListCount() >= kSteps) {
        messages_.information(texts::kProgram, texts::tooManyLines());
        return false;
    }
    const double duration = ui_.CWNumEditTimeStep.value();
    if (durationRefused(duration)) return false;
    breaks_.ResetBreakPoints();
    std::array<std::string, kChannels> angles;
    for (int c = 0; c < kChannels; ++c) angles[c] = ui_.Text1[kChannels + c].text();
    // With no line selected ListIndex() is -1, so the new step goes in at 0, the top of the list.
    const int at = list.ListIndex() + 1;
    list.AddItem(poseLine(angles, duration), at);
    transfer_.ListToBuffer();
    list.setListIndex(at);
    transfer_.BufferToData();
    showListLabels();
    return true;
}

bool StepEntry::durationRefused(double duration) {
    // The limit itself still passes; only a longer duration brings up the message.
    if (duration <= kMaxStoredDuration) return false;
    messages_.information(texts::kProgram, texts::stepTooLong());
    return true;
}

std::string StepEntry::poseLine(const std::array<std::string, kChannels>& angles, double duration) const {
    std::string line;
    for (const std::string& angle : angles) {
        line += angle;
        line += '\t';
    }
    line += formatNumber(duration, regional_.decimalSeparator());
    line += kMsSuffix;
    return line;
}

void StepEntry::setStep(int at, const StepRows& rows) {
    ListBox& list = ui_.ListSequence;
    if (at < 0 || at >= list.ListCount()) return;
    if (durationRefused(rows[kDurationRow])) return;
    breaks_.ResetBreakPoints();
    const std::string sep = regional_.decimalSeparator();
    // As the angle boxes show the positions.
    std::array<std::string, kChannels> angles;
    for (int c = 0; c < kChannels; ++c) angles[c] = angleText(rows[c], sep) + std::string(kDegreeSuffix);
    list.setList(at, poseLine(angles, rows[kDurationRow]));
    transfer_.ListToBuffer();
    list.setListIndex(at);
    transfer_.BufferToData();
    showListLabels();
}

bool StepEntry::insertSteps(int at, const std::vector<StepRows>& steps) {
    ListBox& list = ui_.ListSequence;
    if (steps.empty()) return false;
    // Any position is accepted and pulled into the list; the line count itself means appending.
    at = std::clamp(at, 0, list.ListCount());
    const int room = kSteps - list.ListCount();
    // With 250 lines and ten new steps, room is 6: six go in after the message, and the selection
    // ends on at + 5.
    const int n = std::min(room, static_cast<int>(steps.size()));
    if (n < static_cast<int>(steps.size())) messages_.information(texts::kProgram, texts::tooManyLines());
    if (n == 0) return false;
    breaks_.ResetBreakPoints();
    const std::string sep = regional_.decimalSeparator();
    for (int k = 0; k < n; ++k) {
        std::array<std::string, kChannels> angles;
        for (int c = 0; c < kChannels; ++c)
            angles[c] = angleText(steps[k][c], sep) + std::string(kDegreeSuffix);
        list.AddItem(poseLine(angles, steps[k][kDurationRow]), at + k);
    }
    transfer_.ListToBuffer();
    list.setListIndex(at + n - 1);
    transfer_.BufferToData();
    showListLabels();
    return true;
}

void StepEntry::CommandRem_Click() {
    ListBox& list = ui_.ListSequence;
    if (list.ListCount() == 0) return;
    breaks_.ResetBreakPoints();
    const int at = list.ListIndex();
    if (at < 0) return;
    list.RemoveItem(at);
    // The line that moves up into the gap is selected. Removing the last of three lines (at = 2,
    // two left) selects 1, and removing the only line gives -1, no selection.
    list.setListIndex(at < list.ListCount() ? at : at - 1);
    transfer_.ListToBuffer();
    transfer_.BufferToData();
    showListLabels();
}

void StepEntry::CommandReplace_Click() {
    ListBox& list = ui_.ListSequence;
    if (list.ListIndex() < 0) return;
    if (!addStep()) return;
    list.setListIndex(list.ListIndex() - 1);
    CommandRem_Click();
}

void StepEntry::ShowStep(std::int16_t step) {
    if (step < 0 || step >= kSteps) return;
    const StepRows& rows = data_.EditBuffer[step];
    for (int c = 0; c < kChannels; ++c) ui_.CWSlide1[c].setValue(rows[c]);
    // The box keeps its range; a stored duration outside it is shown clamped.
    ui_.CWNumEditTimeStep.setValue(rows[kDurationRow]);
    ui_.LabelStep.setCaption(kStepCaption + std::to_string(step));
}

void StepEntry::ListSequence_DblClick() {
    const int at = ui_.ListSequence.ListIndex();
    if (at >= 0) ShowStep(static_cast<std::int16_t>(at));
}

void StepEntry::showListLabels() {
    ui_.LabelStep.setCaption(kStepCaption + std::to_string(ui_.ListSequence.ListIndex()));
    transfer_.showDataLabels();
}

}  // namespace tolvane
