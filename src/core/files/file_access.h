#pragma once

#include <cstddef>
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
// one) is opened: a FIFO, a device or a folder would block, never end, or
// mean nothing as a sequence file.
class RegularFileReader {
public:
    RegularFileReader() = default;
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    FileResult open(const std::filesystem::path& path);
    // Appends up to `most` further bytes; false at the end or on an error (then error() says which).
    bool readChunk(std::string& append, std::size_t most = 64 * 1024);
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

// Writes `bytes` as the file's whole content without ever leaving it half
// written: a regular file is replaced only once the new content is complete
// (keeping its permissions and owner), a link's target is what is written,
// and what is not a regular file is never replaced: a device or FIFO that
// can be opened takes the bytes directly, anything else is refused.
FileResult writeFileSafely(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tolvane
