#pragma once

#include <optional>
#include <string>

namespace tolvane {

// Where unsaved work is kept for the next start, one file per running program.
class AutosaveStore {
public:
    virtual ~AutosaveStore() = default;
    // Named in the question that offers the work again.
    virtual std::string location() const = 0;
    // What an earlier run left there; nothing when it left nothing.
    virtual std::optional<std::string> read() = 0;
    // Replaces the content whole or not at all; false when it could not.
    virtual bool write(const std::string& bytes) = 0;
    virtual void remove() = 0;
};

}  // namespace tolvane
