#include "editor/step_clipboard.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/step_line.h"
#include "model/step_text.h"
#include "model/user_texts.h"

namespace tolvane {

void StepClipboard::Copy_Click() {
    const int at = ui_.ListSequence.ListIndex();
    if (at < 0 || at >= kSteps) return;
    clipboard_.setText(stepLinesText(std::span(data_.EditBuffer).subspan(at, 1)));
}

void StepClipboard::Cut_Click() {
    if (ui_.ListSequence.ListIndex() < 0) return;
    Copy_Click();
    entry_.CommandRem_Click();
}

void StepClipboard::CopySequence_Click() {
    const int n = std::min(ui_.ListSequence.ListCount(), kSteps);
    clipboard_.setText(stepLinesText(std::span(data_.EditBuffer).first(n)));
}

std::optional<std::vector<StepRows>> StepClipboard::stepsToPaste(int room) {
    StepLinesRead read = readStepLinesText(clipboard_.text(), regional_.decimalSeparator());
    switch (read.outcome) {
        case StepLinesRead::Outcome::NotStepLines:
            messages_.information(texts::kProgram, texts::kFormatError);
            return std::nullopt;
        case StepLinesRead::Outcome::DurationTooLong:
            messages_.information(texts::kProgram, texts::stepTooLong());
            return std::nullopt;
        case StepLinesRead::Outcome::Read:
            break;
    }
    if (static_cast<int>(read.steps.size()) > room) {
        messages_.information(texts::kProgram, texts::tooManyLines());
        return std::nullopt;
    }
    return std::move(read.steps);
}

void StepClipboard::insertLines(const std::vector<std::string>& lines, int at, int select) {
    ListBox& list = ui_.ListSequence;
    for (std::size_t i = 0; i < lines.size(); ++i) list.AddItem(lines[i], at + static_cast<int>(i));
    transfer_.ListToBuffer();
    list.setListIndex(select);
    transfer_.BufferToData();
    entry_.showListLabels();
}

void StepClipboard::Paste_Click() {
    ListBox& list = ui_.ListSequence;
    const auto steps = stepsToPaste(kSteps - list.ListCount());
    if (!steps) return;
    breaks_.ResetBreakPoints();
    const std::string sep = regional_.decimalSeparator();
    std::vector<std::string> lines;
    for (const StepRows& rows : *steps) lines.push_back(storedStepLine(rows, sep));
    const int at = list.ListIndex() >= 0 ? list.ListIndex() + 1 : list.ListCount();
    insertLines(lines, at, at + static_cast<int>(lines.size()) - 1);
}

void StepClipboard::Duplicate_Click() {
    ListBox& list = ui_.ListSequence;
    const int at = list.ListIndex();
    if (at < 0) return;
    if (list.ListCount() >= kSteps) {
        messages_.information(texts::kProgram, texts::tooManyLines());
        return;
    }
    breaks_.ResetBreakPoints();
    insertLines({list.List(at)}, at + 1, at + 1);
}

void StepClipboard::PasteSequence_Click() {
    const auto steps = stepsToPaste(kSteps);
    if (!steps) return;
    ListBox& list = ui_.ListSequence;
    list.Clear();
    breaks_.ResetBreakPoints();
    const std::string sep = regional_.decimalSeparator();
    std::vector<std::string> lines;
    for (const StepRows& rows : *steps) lines.push_back(storedStepLine(rows, sep));
    insertLines(lines, 0, -1);
    ui_.LabelStep.setCaption(kNoStepCaption);
}

}  // namespace tolvane
