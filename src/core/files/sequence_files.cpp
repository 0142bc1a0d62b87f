#include "files/sequence_files.h"

#include <optional>
#include <string>

#include "files/file_access.h"
#include "files/sequence_file.h"
#include "model/user_texts.h"

namespace tolvane {

namespace {

constexpr const char* kFilter = "Data Files (*.dat)|*.dat|Text Files(*.txt)|*.txt|All Files (*.*)|*.*";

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
        saved = writeFileSafely(*path, writeSequenceFile(data_.store), windowWriteOptions()).ok;
    } catch (const std::exception&) {
        saved = false;
    }
    messages_.information(texts::kSave, saved ? texts::kDataSaved : texts::kDataNotSaved);
    if (saved && onFileUsed) onFileUsed(*path);
    return saved;
}

bool SequenceFiles::LoadBuffer_Click() {
    FileDialogRequest request;
    request.filter = kFilter;
    request.hideReadOnly = true;
    // A cancel changes nothing, not even the breakpoints.
    const auto path = CommonDialog1.showOpen(request);
    if (!path) return false;
    return loadFile(*path);
}

bool SequenceFiles::loadFile(const std::string& path) {
    std::optional<SequenceStore> loaded;
    // Where it went wrong, as tolvane-cli check says it.
    std::string details;
    try {
        RegularFileReader file;
        if (const FileResult opened = file.open(path); !opened.ok) {
            details = path + ": cannot be read: " + opened.error;
        } else {
            SequenceFileError error;
            const ByteSource chunks = [&](std::string& append) { return file.readChunk(append); };
            loaded = readSequenceFile(chunks, regional_.decimalSeparator(), error);
            // A file that could not be read to its last step is no file loaded.
            if (!file.error().empty()) {
                loaded.reset();
                details = path + ": cannot be read: " + file.error();
            } else if (!loaded) {
                details = path + ":" + std::to_string(error.line) + ": expected " + error.expected;
            }
        }
    } catch (const std::exception& e) {
        loaded.reset();
        details = path + ": " + e.what();
    }
    if (!loaded) {
        messages_.informationWithDetails(texts::kLoad, texts::kFormatError, details);
        return false;
    }
    navigation_.replaceStore(*loaded);
    messages_.information(texts::kLoad, texts::kDataLoaded);
    if (onFileUsed) onFileUsed(path);
    return true;
}

}  // namespace tolvane
