#include "files/file_access.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <random>
#include <string>

namespace tolvane {

namespace fs = std::filesystem;

namespace {

std::string systemError(int code) { return code == EPIPE ? kReaderGone : std::strerror(code); }

FileResult failed(int code) { return {false, systemError(code)}; }

using Milliseconds = std::chrono::milliseconds;

// With a stall limit, only as much as a pipe takes without blocking goes at a
// time, each after poll() said there is room.
FileResult writeBounded(int fd, std::string_view bytes, Milliseconds stallLimit) {
    while (!bytes.empty()) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(stallLimit.count()));
        // A signal while waiting (SIGTERM to a window) ends the write, so its handling is not held up.
        if (ready < 0) return failed(errno);
        if (ready == 0)
            return {false, "what reads it took nothing for " +
                               std::to_string((stallLimit.count() + 999) / 1000) + " s"};
        const ssize_t n = ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), PIPE_BUF));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return failed(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {true, {}};
}

bool writeAll(int fd, std::string_view bytes, int& code) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            code = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A device or FIFO takes the bytes as they are; opening never waits for a reader.
FileResult writeDirectly(const fs::path& path, std::string_view bytes,
                         std::optional<Milliseconds> stallLimit) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A FIFO that nobody reads would take nothing.
    if (fd < 0 && errno == ENXIO) return {false, "no program reads from it"};
    if (fd < 0) return failed(errno);
    if (!stallLimit) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    const FileResult written = writeStream(fd, bytes, stallLimit);
    ::close(fd);
    return written;
}

constexpr int kNotedDescriptors = 1024;
bool descriptorsNoted = false;
std::bitset<kNotedDescriptors> inheritedDescriptors;

// The descriptor a name such as /dev/fd/3 or /proc/self/fd/1 stands for.
std::optional<int> descriptorNamed(const fs::path& path) {
    const std::string name = path.lexically_normal().string();
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), own}) {
        if (!name.starts_with(folder)) continue;
        const std::string digits = name.substr(folder.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(digits);
    }
    return std::nullopt;
}

// One of the program's own open files is written where and as it is open (>> appends).
FileResult writeDescriptor(int fd, std::string_view bytes, std::optional<Milliseconds> stallLimit) {
    // The program's own (the port's among them) are not there for the user: as if closed.
    if (descriptorsNoted && (fd >= kNotedDescriptors || !inheritedDescriptors[fd])) return failed(EBADF);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return failed(errno);
    if ((flags & O_ACCMODE) == O_RDONLY) return failed(EBADF);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failed(errno);
    if (S_ISDIR(st.st_mode)) return failed(EISDIR);
    return writeStream(fd, bytes, stallLimit);
}

// Written over in place, for a file whose hard links must keep sharing it:
// the new content is complete before the first byte changes.
FileResult writeInPlace(const fs::path& target, std::string_view bytes,
                        const std::function<void(bool)>& mustFinish) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return failed(errno);
    // Room for the whole content before the first byte changes: a disk that filled
    // halfway would leave the file neither the old nor the new one.
    struct stat before {};
    if (::fstat(fd, &before) != 0 ||
        (::fallocate(fd, 0, 0, static_cast<off_t>(bytes.size())) != 0 && errno != EOPNOTSUPP)) {
        const int code = errno;
        [[maybe_unused]] const int kept = ::ftruncate(fd, before.st_size);
        ::close(fd);
        return failed(code);
    }
    if (mustFinish) mustFinish(true);
    int code = 0;
    bool ok = writeAll(fd, bytes, code);
    if (ok && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        ok = false;
        code = errno;
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        code = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (mustFinish) mustFinish(false);
    return ok ? FileResult{true, {}} : failed(code);
}

// A new file beside the target, of a name nobody uses.
int createTemporary(const fs::path& target, mode_t mode, fs::path& created, int& code) {
    std::random_device seed;
    std::mt19937 random(seed());
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix = ".";
        for (int i = 0; i < 6; ++i) suffix += digits[random() % 36];
        fs::path candidate = target;
        candidate += suffix;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            created = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            code = errno;
            return -1;
        }
    }
    code = EEXIST;
    return -1;
}

FileResult replaceRegular(const fs::path& target, const struct stat* existing, std::string_view bytes,
                          const std::function<void(bool)>& mustFinish) {
    fs::path temporary;
    int code = 0;
    if (mustFinish) mustFinish(true);
    // A new file gets what the umask allows; a replaced one no more than it had until it is whole.
    const int fd = createTemporary(target, existing ? 0600 : 0666, temporary, code);
    if (fd < 0) {
        if (mustFinish) mustFinish(false);
        return failed(code);
    }
    bool ok = writeAll(fd, bytes, code);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        code = errno;
    }
    if (ok && existing) {
        // Only root can give a file away; for anyone else the owner is theirs already.
        if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
            [[maybe_unused]] const int owned = ::fchown(fd, existing->st_uid, existing->st_gid);
        }
        if (::fchmod(fd, existing->st_mode & 07777) != 0) {
            ok = false;
            code = errno;
        }
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) ::unlink(temporary.c_str());
    if (mustFinish) mustFinish(false);
    return ok ? FileResult{true, {}} : failed(code);
}

FileResult writeRegular(const fs::path& target, const struct stat& existing, std::string_view bytes,
                        const std::function<void(bool)>& mustFinish) {
    // A file the user may not write is not replaced behind its back; for root,
    // whom nothing stops, a file nobody may write (chmod 444) is read-only too.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EPERM) return {false, "it is read-only"};
        return failed(errno);
    }
    if (::geteuid() == 0 && (existing.st_mode & 0222) == 0) return {false, "it is read-only"};
    if (existing.st_nlink > 1) return writeInPlace(target, bytes, mustFinish);
    return replaceRegular(target, &existing, bytes, mustFinish);
}

}  // namespace

FileResult writeStream(int fd, std::string_view bytes, std::optional<Milliseconds> stallLimit) {
    if (stallLimit) return writeBounded(fd, bytes, *stallLimit);
    int code = 0;
    return writeAll(fd, bytes, code) ? FileResult{true, {}} : failed(code);
}

void noteInheritedDescriptors() {
    // One call asks after all of them, not one each: poll marks a number that is no open file.
    static std::array<pollfd, kNotedDescriptors> asked;
    for (int fd = 0; fd < kNotedDescriptors; ++fd) asked[fd] = {fd, 0, 0};
    if (::poll(asked.data(), asked.size(), 0) >= 0) {
        for (int fd = 0; fd < kNotedDescriptors; ++fd)
            inheritedDescriptors[fd] = !(asked[fd].revents & POLLNVAL);
    } else {
        // Fewer descriptors allowed than asked after.
        for (int fd = 0; fd < kNotedDescriptors; ++fd) inheritedDescriptors[fd] = ::fcntl(fd, F_GETFD) != -1;
    }
    descriptorsNoted = true;
}

bool isStandardOutput(const fs::path& path) {
    struct stat named {};
    struct stat out {};
    if (::stat(path.c_str(), &named) != 0 || ::fstat(STDOUT_FILENO, &out) != 0) return false;
    return named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

RegularFileReader::~RegularFileReader() {
    if (fd_ >= 0 && owned_) ::close(fd_);
}

FileResult RegularFileReader::open(const fs::path& path, bool pipes) {
    // Non-blocking, so that a FIFO without a writer cannot hold the open.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return failed(errno);
    return accept(pipes);
}

FileResult RegularFileReader::openStandardInput() {
    fd_ = STDIN_FILENO;
    owned_ = false;
    return accept(true);
}

FileResult RegularFileReader::accept(bool pipes) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return failed(errno);
    if (S_ISDIR(st.st_mode)) return failed(EISDIR);
    if (!S_ISREG(st.st_mode) && !(pipes && S_ISFIFO(st.st_mode))) return {false, "not a regular file"};
    const int flags = ::fcntl(fd_, F_GETFL);
    if (owned_ && flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    return {true, {}};
}

bool RegularFileReader::readChunk(std::string& append, std::size_t most, std::size_t limit) {
    if (fd_ < 0 || !error_.empty()) return false;
    const std::size_t start = append.size();
    append.resize(start + most);
    for (;;) {
        const ssize_t n = ::read(fd_, append.data() + start, most);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // Standard input handed over non-blocking: wait for it as a blocking one would.
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        if (n < 0) error_ = systemError(errno);
        append.resize(start + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n > 0) taken_ += static_cast<std::size_t>(n);
        if (taken_ > limit) {
            error_ = "larger than " + std::to_string(limit / (1024 * 1024)) +
                     " MiB, more than any export of a full store";
            return false;
        }
        return n > 0;
    }
}

FileResult writeFileSafely(const fs::path& path, std::string_view bytes, const WriteOptions& options) {
    if (const auto fd = descriptorNamed(path)) return writeDescriptor(*fd, bytes, options.stallLimit);
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) return failed(errno);
        return replaceRegular(path, nullptr, bytes, options.mustFinish);
    }
    // A link is written through: its target is the file, the link stays as it is.
    fs::path target = path;
    for (int hops = 0; S_ISLNK(link.st_mode); ++hops) {
        std::error_code ec;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) return failed(ec.value());
        if (hops == 40) return failed(ELOOP);
        target = next.is_absolute() ? next : target.parent_path() / next;
        if (const auto fd = descriptorNamed(target)) return writeDescriptor(*fd, bytes, options.stallLimit);
        if (::lstat(target.c_str(), &link) != 0) {
            if (errno != ENOENT) return failed(errno);
            return replaceRegular(target, nullptr, bytes, options.mustFinish);
        }
    }
    if (S_ISREG(link.st_mode)) return writeRegular(target, link, bytes, options.mustFinish);
    if (S_ISCHR(link.st_mode) || S_ISFIFO(link.st_mode))
        return writeDirectly(target, bytes, options.stallLimit);
    if (S_ISDIR(link.st_mode)) return failed(EISDIR);
    return {false, "not a regular file"};
}

}  // namespace tolvane
