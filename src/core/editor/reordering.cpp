/*
 * Moves step lines within the list and takes their breakpoint flags along. Both entry points place
 * the lines through moveLine(), then set the selection and read the edit buffer again from the
 * list once.
 */
#include "editor/reordering.h"

#include <string>

namespace tolvane {

void Reordering::ListSequence_MouseUp() {
    const int s = DragSource;
    const int t = ListSequence.ListIndex();
    if (s == t || s < 0 || t < 0 || s >= ListSequence.ListCount()) return;
    moveLine(s, t);
    ListSequence.setListIndex(t);
    transfer_.ListToBuffer();
}

void Reordering::moveLines(const std::vector<int>& lines, int to) {
    const int n = ListSequence.ListCount();
    if (lines.empty() || to < 0 || to >= n || lines.front() < 0 || lines.back() >= n) return;
    if (to >= lines.front() && to <= lines.back()) return;
    const int current = ListSequence.ListIndex();
    const int count = static_cast<int>(lines.size());
    std::vector<int> placed;
    int currentAt = -1;
    if (to > lines.back()) {
        for (int k = 0; k < count; ++k) {
            const int s = lines[count - 1 - k];
            moveLine(s, to - k);
            if (s == current) currentAt = to - k;
        }
        for (int k = count - 1; k >= 0; --k) placed.push_back(to - k);
    } else {
        for (int k = 0; k < count; ++k) {
            moveLine(lines[k], to + k);
            if (lines[k] == current) currentAt = to + k;
            placed.push_back(to + k);
        }
    }
    ListSequence.setSelection(currentAt >= 0 ? currentAt : placed.back(), placed);
    transfer_.ListToBuffer();
}

void Reordering::moveLine(int s, int t) {
    std::string moved = ListSequence.List(s);
    // The copy is inserted before the original is removed. From 1 to 3 it goes in at 4 and slides
    // to 3; moving up, the insertion pushes the original to s + 1.
    if (s < t) {
        ListSequence.AddItem(std::move(moved), t + 1);
        ListSequence.RemoveItem(s);
    } else {
        ListSequence.AddItem(std::move(moved), t);
        ListSequence.RemoveItem(s + 1);
    }
    breaks_.moveFlag(s, t);
}

}  // namespace tolvane
