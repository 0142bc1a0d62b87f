#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace tolvane::sim {

// How the board behaves on the line, including the faults a test or a viewer
// can switch on. The board reads these at every byte, so they can change while it runs.
struct BoardSettings {
    // Takes and sends bytes at the line's rate instead of at once.
    bool paced = false;
    // Time from the byte that completes a step of an exchange to its acknowledgement.
    std::chrono::milliseconds ackDelay{0};
    // Answers nothing where an acknowledgement is due.
    bool neverAck = false;
    // Acknowledges with this byte instead of 255.
    std::optional<std::uint8_t> wrongAck;
    // Sent once as soon as the board exists, before anything was asked.
    std::optional<std::uint8_t> strayByte;
    // A read reply breaks off after this many bytes, header included.
    std::optional<int> stopReplyAfter;
    // A read reply announces this many image bytes more than it sends.
    std::optional<int> announceExtra;
    // A stray acknowledgement inside the image: sent once the board has taken byte
    // `byte` (from 0) of block `block` (from 0), before the block is whole.
    struct EarlyAck {
        int block = 0;
        int byte = 0;
    };
    std::optional<EarlyAck> earlyAck;
    // A byte sent unasked again and again, from the start: line noise, a chatty board.
    struct Drip {
        std::uint8_t byte = 0;
        // 0: back to back, as fast as the line takes them.
        std::chrono::milliseconds every{0};
    };
    std::optional<Drip> drip;
    // After taking this many bytes in all the board vanishes.
    std::optional<int> vanishAfter;
};

}  // namespace tolvane::sim
