#include "link/board_wait.h"

namespace tolvane {

WaitEnd BoardWait::waitForBoard() {
    return waitUntil([this] { return transfer_.BoardAck; });
}

}  // namespace tolvane
