#pragma once

#include <csignal>

namespace tolvane::cli {

// Set while a transfer runs: then Ctrl+C, SIGTERM and SIGHUP end it through the event
// loop as "Abort" does; at any other moment they end the program at once.
inline volatile std::sig_atomic_t interruptsDeferred = 0;

}  // namespace tolvane::cli
