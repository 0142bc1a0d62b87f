#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// What became of a file operation; on failure, what the system said.
struct FileResult {
    bool ok = false;
    std::string error;
};

// Hands a file's bytes out chunk by chunk. Only a regular file (or a link to
// one) is opened, and a pipe when `pipes` allows it: a device or a folder
// would never end or mean nothing as a sequence file.
class RegularFileReader {
public:
    // No export of a full store comes near this; a reader stops there.
    static constexpr std::size_t kLargestInput = 16 * 1024 * 1024;

    RegularFileReader() = default;
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    FileResult open(const std::filesystem::path& path, bool pipes = false);
    // Standard input, when it is a file or a pipe; it stays open afterwards.
    FileResult openStandardInput();
    // Appends up to `most` further bytes; false at the end or on an error (then error() says which).
    // More than `limit` bytes in all is an error.
    bool readChunk(std::string& append, std::size_t most = 64 * 1024, std::size_t limit = SIZE_MAX);
    const std::string& error() const { return error_; }

private:
    FileResult accept(bool pipes);

    int fd_ = -1;
    bool owned_ = true;
    std::size_t taken_ = 0;
    std::string error_;
};

// How a write may go where it cannot replace a file.
struct WriteOptions {
    // How long a FIFO or device may take no byte before the write gives up;
    // none: as long as it takes (a signal ends the program meanwhile).
    std::optional<std::chrono::milliseconds> stallLimit;
    // Told true while cutting the write short would leave a stray temporary
    // file or a file rewritten halfway, and false after: a signal meanwhile must wait.
    std::function<void(bool)> mustFinish;
};

// A window must not hang on a FIFO or device that takes nothing: such a write
// gives up after a while without progress.
inline WriteOptions windowWriteOptions() { return {std::chrono::seconds(2), {}}; }

// The error text of a write into a pipe whose reader has gone.
inline constexpr const char* kReaderGone = "the program reading it has ended";

// Writes `bytes` as the file's whole content without ever leaving it half
// written: a regular file is replaced only once the new content is complete
// (keeping its permissions and owner), a link's target is what is written,
// a file the user may not write is refused, and one with several hard links
// is written in place so that the links keep sharing it. What is not a
// regular file is never replaced: a device or FIFO that can be opened takes
// the bytes as a stream, and so does a name of one of the program's open
// files (/dev/stdout, /dev/fd/N from >(cmd)), at its own offset and mode;
// anything else is refused.
FileResult writeFileSafely(const std::filesystem::path& path, std::string_view bytes,
                           const WriteOptions& options = {});

// The bytes into an open descriptor, such as standard output.
FileResult writeStream(int fd, std::string_view bytes,
                       std::optional<std::chrono::milliseconds> stallLimit = {});

// Takes note of the descriptors open at the program's start: only those are the
// user's to name (/dev/fd/N), never one the program opened itself (its port, its
// event loop's). Without it every open descriptor counts.
void noteInheritedDescriptors();

// Whether `path` names the file standard output already is.
bool isStandardOutput(const std::filesystem::path& path);

}  // namespace tolvane
