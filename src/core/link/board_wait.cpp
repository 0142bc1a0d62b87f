#include "link/board_wait.h"

namespace tolvane {

WaitEnd BoardWait::waitForBoard() {
    return waitUntil([this] { return transfer_.BoardAck; });
}

WaitEnd BoardWait::waitForQuiet() {
    // The receive side drops what comes meanwhile and notes when it came.
    const WaitEnd end = waitUntil([this] { return pump_.now() - transfer_.lastNoiseAt >= kQuietTime; },
                                  [this] { return pump_.now() - transfer_.lastNoiseAt < kQuietTime; });
    if (end == WaitEnd::Reply) transfer_.draining = false;
    return end;
}

}  // namespace tolvane
