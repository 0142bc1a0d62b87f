/*
 * Moves the whole sequence store between the editor and a file the user picks, and reports each
 * outcome in a message box. Loading reads into a separate store first and hands it to the
 * navigation only once the read has fully succeeded, so a bad file leaves the current sequences
 * alone. onFileUsed hears of a path only after a successful save or load.
 */
#include "files/sequence_files.h"

#include <filesystem>
#include <optional>
#include <string>

#include "files/file_access.h"
#include "files/sequence_file.h"
#include "model/user_texts.h"

namespace tolvane {

namespace {

constexpr const char* kFilter = "Data Files (*.dat)|*.dat|Text Files(*.txt)|*.txt|All Files (*.*)|*.*";
constexpr const char* kMissing = "File Not Found! Data Not Loaded!";
constexpr const char* kUnreadable = "File Not Readable! Data Not Loaded!";

}  // namespace

bool SequenceFiles::SaveBuffer_Click() {
    // Counted before the dialog opens, so a cancelled save uses up its number: from 4 the dialog
    // proposes "Sequences 5", and after a cancel the next one proposes "Sequences 6".
    ++saveCounter_;
    breaks_.ResetBreakPoints();
    // Must come before the write below, which takes its content from data_.store alone.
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
    // A cancel changes nothing, not even the breakpoints.
    const auto path = chooseFileToLoad();
    if (!path) return false;
    return loadFile(*path);
}

std::optional<std::string> SequenceFiles::chooseFileToLoad() {
    FileDialogRequest request;
    request.filter = kFilter;
    request.hideReadOnly = true;
    return CommonDialog1.showOpen(request);
}

bool SequenceFiles::loadFile(const std::string& path) {
    const auto loaded = readFile(path);
    // No message here, because readFile has already shown one.
    if (!loaded) return false;
    showLoaded(*loaded, path);
    return true;
}

std::optional<SequenceStore> SequenceFiles::readFile(const std::string& path) {
    std::optional<SequenceStore> loaded;
    // Malformed is the one failure of a file that is there and can be read.
    const char* headline = "Format Error! Data Not Loaded!";
    // Where it went wrong, as tolvane-cli check says it.
    std::string details;
    try {
        RegularFileReader file;
        if (const FileResult opened = file.open(path); !opened.ok) {
            details = path + ": cannot be read: " + opened.error;
            std::error_code ec;
            // The error_code overload of status does not throw; a file that exists but would not
            // open is told apart from one that is not there.
            headline = std::filesystem::exists(std::filesystem::status(path, ec)) ? kUnreadable : kMissing;
        } else {
            SequenceFileError error;
            const ByteSource chunks = [&](std::string& append) { return file.readChunk(append); };
            loaded = readSequenceFile(chunks, regional_.decimalSeparator(), error);
            // A file that could not be read to its last step is no file loaded.
            if (!file.error().empty()) {
                loaded.reset();
                details = path + ": cannot be read: " + file.error();
                headline = kUnreadable;
            } else if (!loaded) {
                details = path + ":" + std::to_string(error.line) + ": expected " + error.expected;
            }
        }
    } catch (const std::exception& e) {
        loaded.reset();
        details = path + ": " + e.what();
    }
    // Every failure above ends in this one message; success stays silent here and is announced by
    // showLoaded.
    if (!loaded) messages_.informationWithDetails(texts::kLoad, headline, details);
    return loaded;
}

void SequenceFiles::showLoaded(const SequenceStore& store, const std::string& path) {
    navigation_.replaceStore(store);
    messages_.information(texts::kLoad, texts::kDataLoaded);
    if (onFileUsed) onFileUsed(path);
}

}  // namespace tolvane
