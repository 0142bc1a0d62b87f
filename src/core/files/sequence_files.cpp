#include "files/sequence_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

#include "files/sequence_file.h"

namespace tolvane {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFilter = "Data Files (*.dat)|*.dat|Text Files(*.txt)|*.txt|All Files (*.*)|*.*";

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Creates a file of a new name beside the target, so that no other file is touched.
FilePtr createTemporary(const fs::path& target, fs::path& created) {
    std::random_device seed;
    std::mt19937 random(seed());
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix = ".";
        for (int i = 0; i < 6; ++i) suffix += digits[random() % 36];
        fs::path candidate = target;
        candidate += suffix;
        // "x" refuses a name that exists already.
        if (std::FILE* f = std::fopen(candidate.c_str(), "wbx")) {
            created = candidate;
            return FilePtr(f);
        }
        std::error_code ec;
        if (!fs::exists(candidate, ec)) return nullptr;
    }
    return nullptr;
}

// Replaces the target only once every byte is written and flushed, so a failure
// at any point leaves an existing file whole.
bool writeReplacing(const fs::path& chosen, const std::string& bytes) {
    std::error_code ec;
    fs::path target = chosen;
    // Saving through a link updates the file it points to and keeps the link.
    if (fs::is_symlink(fs::symlink_status(chosen, ec))) {
        target = fs::weakly_canonical(chosen, ec);
        if (ec) return false;
    }
    fs::path temporary;
    FilePtr file = createTemporary(target, temporary);
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    ok = std::fflush(file.get()) == 0 && ok;
    ok = std::fclose(file.release()) == 0 && ok;
    if (ok) {
        const auto status = fs::status(target, ec);
        if (fs::exists(status)) fs::permissions(temporary, status.permissions(), ec);
        ec.clear();
        fs::rename(temporary, target, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(temporary, ec);
    return ok;
}

std::optional<std::string> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad() || bytes.fail()) return std::nullopt;
    return std::move(bytes).str();
}

}  // namespace

bool SequenceFiles::SaveBuffer_Click() {
    ++saveCounter_;
    breaks_.ResetBreakPoints();
    transfer_.BufferToData();
    FileDialogRequest request;
    request.filter = kFilter;
    request.defaultExtension = ".dat";
    request.proposedName = "Sequences " + std::to_string(saveCounter_);
    const auto path = CommonDialog1.showSave(request);
    if (!path) return false;
    bool saved = false;
    try {
        saved = writeReplacing(*path, writeSequenceFile(data_.store));
    } catch (const std::exception&) {
        saved = false;
    }
    messages_.information("Save", saved ? "Data Saved!" : "Data Not Saved!");
    return saved;
}

bool SequenceFiles::LoadBuffer_Click() {
    FileDialogRequest request;
    request.filter = kFilter;
    request.hideReadOnly = true;
    // A cancel changes nothing, not even the breakpoints.
    const auto path = CommonDialog1.showOpen(request);
    if (!path) return false;
    std::optional<SequenceStore> loaded;
    try {
        if (auto bytes = readAll(*path)) loaded = readSequenceFile(*bytes, regional_.decimalSeparator());
    } catch (const std::exception&) {
        loaded.reset();
    }
    if (!loaded) {
        messages_.information("Load", "Format Error! Data Not Loaded!");
        return false;
    }
    navigation_.replaceStore(*loaded);
    messages_.information("Load", "Data Loaded!");
    return true;
}

}  // namespace tolvane
