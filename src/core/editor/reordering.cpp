/*
 * Finishes a drag by moving the line from DragSource to the line now selected, then brings flags
 * and edit buffer into the new order.
 */
#include "editor/reordering.h"

#include <string>

namespace tolvane {

void Reordering::ListSequence_MouseUp() {
    const int s = DragSource;
    const int t = ListSequence.ListIndex();
    if (s == t || s < 0 || t < 0 || s >= ListSequence.ListCount()) return;
    std::string moved = ListSequence.List(s);
    // The copy goes in before the source is removed, so one index shifts: for 1 to 3 it is
    // inserted at 4 and falls to 3, for 3 to 1 the source has moved to 4.
    if (s < t) {
        ListSequence.AddItem(std::move(moved), t + 1);
        ListSequence.RemoveItem(s);
    } else {
        ListSequence.AddItem(std::move(moved), t);
        ListSequence.RemoveItem(s + 1);
    }
    ListSequence.setListIndex(t);
    breaks_.moveFlag(s, t);
    transfer_.ListToBuffer();
}

}  // namespace tolvane
