#pragma once

#include <optional>
#include <string>

namespace tolvane {

struct FileDialogRequest {
    // Pairs of a description and a pattern, all separated by "|".
    std::string filter;
    // Added to a name typed without an extension; empty for none.
    std::string defaultExtension;
    std::string proposedName;
    bool hideReadOnly = false;
};

// Open and save dialogs; an empty result is a cancel.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    virtual std::optional<std::string> showSave(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> showOpen(const FileDialogRequest& request) = 0;
};

}  // namespace tolvane
