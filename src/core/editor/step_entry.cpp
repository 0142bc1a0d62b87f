#include "editor/step_entry.h"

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
    if (duration > kMaxStoredDuration) {
        messages_.information(texts::kProgram, texts::stepTooLong());
        return false;
    }
    breaks_.ResetBreakPoints();
    std::string line;
    for (int c = 0; c < kChannels; ++c) {
        line += ui_.Text1[kChannels + c].text();
        line += '\t';
    }
    line += formatNumber(duration, regional_.decimalSeparator());
    line += kMsSuffix;
    const int at = list.ListIndex() + 1;
    list.AddItem(std::move(line), at);
    transfer_.ListToBuffer();
    list.setListIndex(at);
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
