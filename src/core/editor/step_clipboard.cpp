/*
 * Copies, cuts, pastes and duplicates steps as text on the clipboard or as lines within the list.
 * Changes are made in the list first, then carried to the edit buffer and on to the store, in that
 * order, because the store is filled from the buffer. Pastes and duplicates are checked for room
 * before anything is touched, so a refused one leaves the steps and breakpoints as they were.
 */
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

// The text is made from the buffer's rows, not from the list's lines. With nothing selected the
// clipboard keeps its content.
void StepClipboard::Copy_Click() {
    std::vector<StepRows> rows;
    for (int i : ui_.ListSequence.selectedIndices())
        if (i < kSteps) rows.push_back(data_.EditBuffer[i]);
    if (rows.empty()) return;
    clipboard_.setText(stepLinesText(rows));
}

void StepClipboard::Cut_Click() {
    if (ui_.ListSequence.ListIndex() < 0) return;
    Copy_Click();
    Delete_Click();
}

void StepClipboard::Delete_Click() {
    ListBox& list = ui_.ListSequence;
    const std::vector<int> selected = list.selectedIndices();
    if (selected.size() <= 1) {
        entry_.CommandRem_Click();
        return;
    }
    // As "Remove" leaves it: the line after the last removed one takes the
    // place of the first, else the new last line.
    breaks_.ResetBreakPoints();
    // Removed from the last to the first, so the indices still to come remain valid.
    for (auto i = selected.rbegin(); i != selected.rend(); ++i) list.RemoveItem(*i);
    const int at = selected.front();
    list.setListIndex(at < list.ListCount() ? at : list.ListCount() - 1);
    transfer_.ListToBuffer();
    transfer_.BufferToData();
    entry_.showListLabels();
}

void StepClipboard::CopySequence_Click() {
    const int n = std::min(ui_.ListSequence.ListCount(), kSteps);
    clipboard_.setText(stepLinesText(std::span(data_.EditBuffer).first(n)));
}

// Returns nothing after telling the user why: unreadable text, a duration that is too long, or
// more steps than `room`.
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

// `select` is an index in the list after the insertion, or -1 for none. The caller makes sure that
// the lines fit.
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
    const std::vector<int> selected = list.selectedIndices();
    if (selected.empty()) return;
    const int count = static_cast<int>(selected.size());
    if (list.ListCount() + count > kSteps) {
        messages_.information(texts::kProgram, texts::tooManyLines());
        return;
    }
    breaks_.ResetBreakPoints();
    // The copies go in one block after the last selected line, and become the selection.
    std::vector<std::string> lines;
    for (int i : selected) lines.push_back(list.List(i));
    const int at = selected.back() + 1;
    insertLines(lines, at, at + count - 1);
    // insertLines() selects a single line, so the selection of several copies is set afterwards.
    if (count > 1) {
        std::vector<int> copies;
        for (int k = 0; k < count; ++k) copies.push_back(at + k);
        list.setSelection(at + count - 1, copies);
    }
}

void StepClipboard::PasteSequence_Click() {
    // The pasted steps replace the present ones, so the whole capacity counts as room, and they
    // are read before the list is cleared.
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
