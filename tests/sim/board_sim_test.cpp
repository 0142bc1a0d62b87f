/*
 * Runs the board simulator as a child process and checks it from both ends: the lines it prints
 * into a pipe and the bytes that cross its serial device. The device path is the child's first
 * output line, so it must be read before the device can be opened. After that a test sends command
 * bytes through the device and looks for the answer there or among the printed lines. Waits for
 * either end have a deadline, so a silent child gives an empty or false result instead of a hang.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "model/constants.h"

extern char** environ;

namespace tolvane::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(3);

// Clamped at zero because poll() takes a negative timeout as no limit and would wait forever once
// the deadline has passed.
int msLeft(steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

// The server program as a child, its stdout read line by line.
class BoardSimProcess {
public:
    explicit BoardSimProcess(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), TOLVANE_BOARD_SIM);
        // The pointers lead into the strings of `args`, so nothing may be added to it from here
        // on; the null pointer ends the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, TOLVANE_BOARD_SIM, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's copy of the write end still open, read() would never report end of
        // file after the child exits.
        close(out[1]);
        stdout_ = out[0];
    }
    ~BoardSimProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) close(stdout_);
    }

    // The next line, or "" when none comes in time.
    std::string line() {
        const auto deadline = steady_clock::now() + kPatience;
        for (;;) {
            // One read may bring several lines; what follows the newline stays in the buffer for
            // the next call.
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string l = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return l;
            }
            pollfd p{stdout_, POLLIN, 0};
            char chunk[256];
            if (poll(&p, 1, msLeft(deadline)) <= 0) return "";
            const ssize_t n = read(stdout_, chunk, sizeof chunk);
            if (n <= 0) return "";
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Skips lines until one ends with `text`; false if none does in time.
    bool lineEndingWith(const std::string& text) {
        for (std::string l = line(); !l.empty(); l = line())
            if (l.ends_with(text)) return true;
        return false;
    }
    // The exit status, or -1 if it does not end in time.
    int exitStatus() {
        if (pid_ <= 0) return -1;
        const auto deadline = steady_clock::now() + kPatience;
        int status = 0;
        while (steady_clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // The child is reaped now and its number may be reused, so the destructor must not
                // signal it.
                pid_ = -1;
                // Death by signal n gives 128 + n, as in a shell, so SIGTERM (15) would give 143
                // if the program did not catch it and exit by itself.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10'000);
        }
        return -1;
    }
    void signal(int sig) { kill(pid_, sig); }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string buffer_;
};

// The PC's end: the device opened raw, as a serial program opens it.
class Device {
public:
    explicit Device(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        // Without raw mode the terminal layer would act on bytes such as 3, 4 and 17 as control
        // characters, though here they are commands.
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
    }
    ~Device() {
        if (fd_ >= 0) close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }
    void send(const Bytes& bytes) {
        ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Up to `count` bytes, as many as arrive in time.
    Bytes receive(std::size_t count) {
        Bytes got;
        const auto deadline = steady_clock::now() + kPatience;
        while (got.size() < count) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, msLeft(deadline)) <= 0) break;
            std::uint8_t chunk[256];
            const ssize_t n = read(fd_, chunk, std::min(sizeof chunk, count - got.size()));
            if (n <= 0) break;
            got.insert(got.end(), chunk, chunk + n);
        }
        return got;
    }
    // Whether the line is dead: a hang-up or an error instead of data.
    bool hungUp() {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, msLeft(steady_clock::now() + kPatience)) <= 0) return false;
        std::uint8_t b;
        // poll() reports a hang-up unasked. The read must fail or meet end of file too, so data
        // still waiting does not count as a dead line.
        return (p.revents & (POLLHUP | POLLERR)) && read(fd_, &b, 1) <= 0;
    }

private:
    int fd_;
};

TEST(BoardSimProgram, ServesTheDeviceAcrossReopensAndEndsOnTerm) {
    BoardSimProcess sim({});
    const std::string path = sim.line();
    ASSERT_TRUE(path.starts_with("/dev/")) << path;
    {
        Device pc(path);
        ASSERT_TRUE(pc.isOpen());
        pc.send({7});
        EXPECT_EQ(pc.receive(1), Bytes{255});
    }
    ASSERT_TRUE(sim.lineEndingWith("device closed"));
    Device pc(path);
    pc.send({11, 200});
    EXPECT_TRUE(sim.lineEndingWith(" ms  position ch 3 = 200"));
    pc.send({6});
    // The 66 bytes are the table ahead of the image: a two-byte total and four bytes for each of
    // 16 sequences.
    EXPECT_EQ(pc.receive(66 + kFlashBytes).size(), 66u + kFlashBytes) << "the erased flash, read whole";
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.exitStatus(), 0);
}

TEST(BoardSimProgram, AVanishedBoardHangsUpTheDevice) {
    BoardSimProcess sim({"--vanish-after", "1"});
    Device pc(sim.line());
    ASSERT_TRUE(pc.isOpen());
    pc.send({7});
    EXPECT_TRUE(pc.hungUp());
    EXPECT_TRUE(sim.lineEndingWith("vanished"));
    EXPECT_EQ(sim.exitStatus(), 0);
}

}  // namespace
}  // namespace tolvane::sim
