#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/constants.h"
#include "model/sequence_data.h"
#include "sim/board_settings.h"
#include "sim/flash.h"
#include "sim/time_point.h"

namespace tolvane::sim {

// Where the servos stand after power-up and after a reset.
inline constexpr std::array<std::uint8_t, kChannels> kRestPositions = [] {
    std::array<std::uint8_t, kChannels> p{};
    p.fill(kMiddlePosition);
    return p;
}();

// The servo board as the PC meets it on the line. It keeps no clock of its own:
// every call says what time it is, so a pseudo-terminal, a port inside the
// program and a test can all drive it. Not thread-safe; one front-end owns it.
class Board {
public:
    struct Player {
        bool playing = false;
        int sequence = 0;
        // The step whose positions are held now.
        int step = 0;
    };

    explicit Board(BoardSettings settings = {});

    // A byte from the PC, written at `now`.
    void receive(std::uint8_t byte, TimePoint now);
    // The bytes for the PC that have arrived there by `now`; advances first.
    std::vector<std::uint8_t> takeOutput(TimePoint now);
    // Takes the bytes that are due and plays the player up to `now`.
    void advance(TimePoint now);
    // When the board took the last byte it has taken.
    TimePoint lastTakenAt() const { return lastTakenAt_; }
    // When the board will have taken every byte written to it so far.
    TimePoint inputDoneAt() const { return lastInputAt_; }
    // When the next byte is taken, a byte arrives at the PC or the player steps.
    std::optional<TimePoint> nextDue() const { return nextDue(true); }
    // The same, but for the bytes to take: a front-end that takes them in
    // batches (each at its own time all the same) wakes for these only.
    std::optional<TimePoint> nextDueBesidesInput() const { return nextDue(false); }
    // When the next byte written to the board is due to be taken, if one waits.
    std::optional<TimePoint> nextInputAt() const {
        return input_.empty() ? std::nullopt : std::optional(input_.front().at);
    }

    // Fills the flash as a program of these sequences would.
    void loadFlash(const SequenceStore& store);
    // Sends a byte nobody asked for.
    void sendStray(std::uint8_t byte, TimePoint now);
    // Unplugs the board: from now on it takes and sends nothing.
    void vanish();

    BoardSettings& settings() { return settings_; }
    const BoardSettings& settings() const { return settings_; }

    const std::array<std::uint8_t, kChannels>& positions() const { return positions_; }
    bool pcControl() const { return pcControl_; }
    const Player& player() const { return player_; }
    const Flash& flash() const { return flash_; }
    bool vanished() const { return vanished_; }
    // What the board was told and did, newest last, at most kLogLines lines.
    const std::deque<std::string>& log() const { return log_; }
    // Grows with every change a viewer could show.
    std::uint64_t changeCount() const { return changes_; }

    static constexpr std::size_t kLogLines = 200;
    // Silence within a frame, beyond the acknowledgement delay, that ends it.
    static constexpr std::chrono::milliseconds kFrameTimeout = board::kFrameSilence;

    // Called with every line as it enters the log.
    std::function<void(const std::string&)> onFrame;

private:
    enum class Reading { Command, Position, Sequence, ProgramHeader, ProgramImage };
    struct Timed {
        TimePoint at;
        std::uint8_t byte = 0;
    };

    std::optional<TimePoint> nextDue(bool withInput) const;
    void take(std::uint8_t byte, TimePoint at);
    void command(std::uint8_t code, TimePoint at);
    void programHeaderByte(std::uint8_t byte, TimePoint at);
    void programImageByte(std::uint8_t byte, TimePoint at);
    void sendReadReply(TimePoint at);
    void acknowledge(TimePoint at);
    void send(std::uint8_t byte, TimePoint readyAt);
    void startPlaying(int sequence, TimePoint at);
    void playStep(int step, TimePoint at);
    void drip(TimePoint now);
    bool vanishDue() const;
    std::chrono::milliseconds frameTimeout() const;
    void record(std::string line);

    BoardSettings settings_;
    Flash flash_;
    std::array<std::uint8_t, kChannels> positions_ = kRestPositions;
    bool pcControl_ = false;
    Player player_;
    TimePoint nextStepAt_;
    std::optional<TimePoint> nextDripAt_;
    bool vanished_ = false;
    std::deque<std::string> log_;
    std::uint64_t changes_ = 0;

    Reading reading_ = Reading::Command;
    int channel_ = 0;
    Flash::Header programHeader_{};
    int headerBytes_ = 0;
    int imageBytes_ = 0;
    int imageTotal_ = 0;

    std::deque<Timed> input_;
    std::deque<Timed> output_;
    TimePoint lastInputAt_ = TimePoint::min();
    TimePoint lastTakenAt_ = TimePoint::min();
    TimePoint lastOutputAt_ = TimePoint::min();
    long long bytesTaken_ = 0;
};

}  // namespace tolvane::sim
