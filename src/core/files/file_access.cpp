#include "files/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

namespace tolvane {

namespace fs = std::filesystem;

namespace {

std::string systemError(int code) { return std::strerror(code); }

FileResult failed(int code) { return {false, systemError(code)}; }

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
FileResult writeDirectly(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A FIFO that nobody reads would take nothing.
    if (fd < 0 && errno == ENXIO) return {false, "no program reads from it"};
    if (fd < 0) return failed(errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int code = 0;
    const bool ok = writeAll(fd, bytes, code);
    ::close(fd);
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

FileResult replaceRegular(const fs::path& target, const struct stat* existing, std::string_view bytes) {
    fs::path temporary;
    int code = 0;
    // A new file gets what the umask allows; a replaced one no more than it had until it is whole.
    const int fd = createTemporary(target, existing ? 0600 : 0666, temporary, code);
    if (fd < 0) return failed(code);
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
    return ok ? FileResult{true, {}} : failed(code);
}

}  // namespace

RegularFileReader::~RegularFileReader() {
    if (fd_ >= 0) ::close(fd_);
}

FileResult RegularFileReader::open(const fs::path& path) {
    // Non-blocking, so that a FIFO without a writer cannot hold the open.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return failed(errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return failed(errno);
    if (S_ISDIR(st.st_mode)) return failed(EISDIR);
    if (!S_ISREG(st.st_mode)) return {false, "not a regular file"};
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    return {true, {}};
}

bool RegularFileReader::readChunk(std::string& append, std::size_t most) {
    if (fd_ < 0) return false;
    const std::size_t start = append.size();
    append.resize(start + most);
    for (;;) {
        const ssize_t n = ::read(fd_, append.data() + start, most);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error_ = systemError(errno);
        append.resize(start + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        return n > 0;
    }
}

FileResult writeFileSafely(const fs::path& path, std::string_view bytes) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) return failed(errno);
        return replaceRegular(path, nullptr, bytes);
    }
    // A link is written through: its target is the file, the link stays as it is.
    fs::path target = path;
    for (int hops = 0; S_ISLNK(link.st_mode); ++hops) {
        std::error_code ec;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) return failed(ec.value());
        if (hops == 40) return failed(ELOOP);
        target = next.is_absolute() ? next : target.parent_path() / next;
        if (::lstat(target.c_str(), &link) != 0) {
            if (errno != ENOENT) return failed(errno);
            return replaceRegular(target, nullptr, bytes);
        }
    }
    if (S_ISREG(link.st_mode)) return replaceRegular(target, &link, bytes);
    if (S_ISCHR(link.st_mode) || S_ISFIFO(link.st_mode)) return writeDirectly(target, bytes);
    if (S_ISDIR(link.st_mode)) return failed(EISDIR);
    return {false, "not a regular file"};
}

}  // namespace tolvane
