/*
 * Keeps each breakpoint in two places that must agree: a flag in the edit buffer, and a marker in
 * the line's text. Toggling and resetting change both, while moveFlag and replaceLineFlags change
 * flags only and rely on the caller to move the lines.
 */
#include "emu/breakpoints.h"

#include <string>

#include "model/step_line.h"

namespace tolvane {

void Breakpoints::CommandBrk_Click() {
    const int i = ListSequence.ListIndex();
    if (i < 0 || i >= kSteps) return;
    std::int32_t& flag = data_.EditBuffer[i][kBreakRow];
    if (flag == 0) {
        ListSequence.setList(i, ListSequence.List(i) + std::string(kBreakMarker));
        flag = 1;
    } else {
        ListSequence.setList(i, removeAll(ListSequence.List(i), kBreakMarker));
        flag = 0;
    }
}

void Breakpoints::ResetBreakPoints() {
    // Clears rows beyond the last line too, so that lines added later start without a flag.
    for (auto& step : data_.EditBuffer) step[kBreakRow] = 0;
    for (int i = 0; i < ListSequence.ListCount(); ++i)
        ListSequence.setList(i, removeAll(ListSequence.List(i), kBreakMarker));
}

void Breakpoints::moveFlag(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= kSteps || to >= kSteps) return;
    const std::int32_t moved = data_.EditBuffer[from][kBreakRow];
    const int dir = from < to ? 1 : -1;
    // Shifts the flags between by one towards the gap. From 1 to 3, row 1 takes the flag of 2, row
    // 2 that of 3, and row 3 the saved one.
    for (int i = from; i != to; i += dir)
        data_.EditBuffer[i][kBreakRow] = data_.EditBuffer[i + dir][kBreakRow];
    data_.EditBuffer[to][kBreakRow] = moved;
}

void Breakpoints::replaceLineFlags(int line, int count) {
    if (line < 0 || line >= kSteps || count < 1) return;
    const int added = count - 1;
    for (int i = kSteps - 1; i >= line + count; --i)
        data_.EditBuffer[i][kBreakRow] = data_.EditBuffer[i - added][kBreakRow];
    for (int i = line; i < line + count && i < kSteps; ++i) data_.EditBuffer[i][kBreakRow] = 0;
}

}  // namespace tolvane
