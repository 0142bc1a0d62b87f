#pragma once

#include <cstdint>

namespace tolvane {

// The receive event as the program relies on it: raised again while enough
// bytes wait and the handler keeps taking some. A handler that waits pumps
// events itself, so a nested call leaves the raising to the outer one; a
// handler that takes nothing is not raised again for the same bytes.
class ReceiveEvents {
public:
    void noteRead() { ++reads_; }

    // The threshold is read again after every event: a handler may change it.
    template <typename Threshold, typename Waiting, typename Raise>
    void raise(Threshold threshold, Waiting waiting, Raise raiseOnce) {
        if (raising_) return;
        raising_ = true;
        while (threshold() > 0 && waiting() >= threshold()) {
            const std::uint64_t before = reads_;
            raiseOnce();
            if (reads_ == before) break;
        }
        raising_ = false;
    }

private:
    bool raising_ = false;
    std::uint64_t reads_ = 0;
};

}  // namespace tolvane
