#pragma once

#include <signal.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/board.h"

namespace tolvane::sim {

// Puts a board behind a pseudo-terminal: the PC opens the terminal side as its
// serial device, the server plays the board on the master side.
class PtyServer {
public:
    // `strayOnOpen` is sent once, when the PC first opens the device: bytes
    // written before that would only be flushed by the PC's open.
    PtyServer(Board& board, std::optional<std::uint8_t> strayOnOpen);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Opens the pair in raw mode; on failure says why in `error`.
    bool open(std::string& error);
    const std::string& devicePath() const { return devicePath_; }

    // Serves the board until `stop` turns true or the board vanishes. Signals
    // are taken only while waiting, with `waitMask` as the signal mask.
    // `note` hears when the PC opens and closes the device.
    void run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask,
             const std::function<void(const std::string&)>& note);

private:
    void serveBoard();
    void readInput();
    void flushOutput();
    void closeMaster();

    Board& board_;
    std::optional<std::uint8_t> strayOnOpen_;
    int master_ = -1;
    std::string devicePath_;
    bool pcOpen_ = false;
    bool everOpened_ = false;
    bool inputEnded_ = false;
    std::vector<std::uint8_t> pending_;
};

}  // namespace tolvane::sim
