#include "sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace tolvane::sim {

namespace {

// Without the PC on the line the master reports a hang-up at every poll, so
// the server looks again at this pace instead of spinning.
constexpr std::chrono::milliseconds kClosedRecheck{20};

bool makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    t.c_cflag |= CSTOPB;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

timespec toTimespec(std::chrono::nanoseconds d) {
    d = std::max(d, std::chrono::nanoseconds{0});
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(d);
    return {static_cast<std::time_t>(seconds.count()), static_cast<long>((d - seconds).count())};
}

}  // namespace

PtyServer::PtyServer(Board& board, std::optional<std::uint8_t> strayOnOpen)
    : board_(board), strayOnOpen_(strayOnOpen) {}

PtyServer::~PtyServer() { closeMaster(); }

bool PtyServer::open(std::string& error) {
    int terminal = -1;
    std::array<char, 256> name{};
    if (openpty(&master_, &terminal, name.data(), nullptr, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    const bool raw = makeRaw(master_) && makeRaw(terminal);
    const int saved = errno;
    // The server keeps no terminal side open, so the master tells when the PC
    // has the device open and when it closed it.
    ::close(terminal);
    if (!raw) {
        error = std::string("raw mode: ") + std::strerror(saved);
        closeMaster();
        return false;
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    devicePath_ = name.data();
    return true;
}

void PtyServer::run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask,
                    const std::function<void(const std::string&)>& note) {
    while (!stop && master_ >= 0) {
        serveBoard();
        if (master_ < 0) return;

        const auto due = board_.nextDue();
        std::optional<timespec> timeout;
        if (due) timeout = toTimespec(*due - Clock::now());
        if (!pcOpen_ && (!timeout || *due - Clock::now() > kClosedRecheck))
            timeout = toTimespec(kClosedRecheck);

        pollfd p{master_, static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0};
        const int ready = pcOpen_ ? ppoll(&p, 1, timeout ? &*timeout : nullptr, &waitMask)
                                  : ppoll(nullptr, 0, &*timeout, &waitMask);
        if (ready < 0 && errno != EINTR) {
            note(std::string("poll: ") + std::strerror(errno));
            return;
        }
        if (stop) return;
        if (!pcOpen_) {
            p.revents = 0;
            if (poll(&p, 1, 0) < 0) continue;
        }

        const bool hungUp = p.revents & POLLHUP;
        if (!hungUp && !pcOpen_) {
            pcOpen_ = true;
            note("device opened");
            if (strayOnOpen_ && !everOpened_) board_.sendStray(*strayOnOpen_, Clock::now());
            everOpened_ = true;
        }
        // What the PC wrote before it closed is still read and taken.
        inputEnded_ = false;
        if (p.revents & POLLIN) readInput();
        if ((hungUp || inputEnded_) && pcOpen_) {
            pcOpen_ = false;
            pending_.clear();
            // Nor does the next open find bytes that were on their way to this one.
            tcflush(master_, TCOFLUSH);
            note("device closed");
        }
    }
}

void PtyServer::serveBoard() {
    const TimePoint now = Clock::now();
    board_.advance(now);
    std::vector<std::uint8_t> out = board_.takeOutput(now);
    if (board_.vanished()) {
        // Closing the master hangs up the terminal side: the PC's port sees errors.
        closeMaster();
        return;
    }
    // With nobody on the line what the board sends is lost, as on a real wire.
    if (!pcOpen_) return;
    pending_.insert(pending_.end(), out.begin(), out.end());
    flushOutput();
}

void PtyServer::readInput() {
    std::array<std::uint8_t, 1024> buffer{};
    while (master_ >= 0) {
        const ssize_t n = ::read(master_, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // EIO: the PC closed the device and everything it wrote has been read.
            if (n == 0 || errno != EAGAIN) inputEnded_ = true;
            return;
        }
        const TimePoint now = Clock::now();
        for (ssize_t i = 0; i < n; ++i) board_.receive(buffer[i], now);
        if (board_.vanished()) return;
    }
}

void PtyServer::flushOutput() {
    std::size_t sent = 0;
    while (sent < pending_.size()) {
        const ssize_t n = ::write(master_, pending_.data() + sent, pending_.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // full: the PC reads slower than the board writes
        sent += static_cast<std::size_t>(n);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(sent));
}

void PtyServer::closeMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

}  // namespace tolvane::sim
